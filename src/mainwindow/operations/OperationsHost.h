// What the commands use of the main window: the status box, the enabled state of the command
// buttons, the automatic-mode boxes, the page refreshes and the restart after a power-off.
// frmMain's adapter maps these to its widgets; tests record them.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace operations {

// Status-line colours.
inline const QColor kGreen(0, 192, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kNoData(192, 64, 64);
inline const QColor kBlue(0, 0, 255);
inline const QColor kRelayed(0, 0, 192);
inline const QColor kAutoStart(128, 32, 0);
inline const QColor kAutoResult(32, 128, 0);

// The controls whose Enabled state the commands save, change and restore.
enum class Control {
    SetPageButton,  // cmdInst(4)
    ExitButton,     // cmdInst(5)
    Down0, Down1, Down2, Down3, Down4,
    Auto0, Auto1, Auto2,
    Option0, Option1, Option2,
    Cal0, Cal1, Cal2,
    Count
};
inline Control DownButton(int i) { return static_cast<Control>(static_cast<int>(Control::Down0) + i); }
inline Control AutoBox(int i) { return static_cast<Control>(static_cast<int>(Control::Auto0) + i); }
inline Control OptionButton(int i) { return static_cast<Control>(static_cast<int>(Control::Option0) + i); }

enum class LampColor { Green, Grey, Red };

class OperationsHost {
public:
    virtual ~OperationsHost() = default;
    virtual void AddStatusLine(const QString& text, const QColor& color) = 0;
    virtual bool Enabled(Control control) const = 0;
    virtual void SetEnabled(Control control, bool enabled) = 0;
    virtual bool AutoChecked(int index) const = 0;
    virtual void SetAutoChecked(int index, bool checked) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    virtual void SetDataChanged() = 0;
    // Moves the communication log into the error-log folder.
    virtual void ArchiveSerialLog() = 0;
    // The Download, Instruments and Set pages filled again from the window's instrument.
    virtual void RefreshInstrumentPages() = 0;
    virtual void ShowDownloadStatus() = 0;
    // The window back in its start-up state after the instrument was switched off: settings
    // written and read back, defaults, display font, the Download page shown, the port reopened.
    virtual void RestartWindow() = 0;
    // Waits about `ticks` × 100 ms while events keep flowing.
    virtual void Pause(int ticks) = 0;
    // Ends the program at once (automatic termination).
    virtual void EndProgram() = 0;
    virtual void SetLamp(int lamp, LampColor color) = 0;
    virtual void SetCalLampsVisible(bool visible) = 0;
};

// Lines that stand together as one block (the completions told after a commit, a failure and
// its reasons): single-spaced, with the blank line after the block written after its
// last line. A text of the table ends with the line break that leaves a blank line before the next
// step; a line that no longer ends its block gives that break to the block's last line, which ends
// with the most breaks any of its lines had, and at least leastBreaks.
inline void AddLineBlock(OperationsHost& host, const QStringList& lines, const QColor& color,
                         qsizetype leastBreaks = 0)
{
    const QLatin1String lineBreak("\r\n");
    qsizetype breaks = leastBreaks;
    QStringList chopped = lines;
    for (QString& line : chopped) {
        qsizetype ending = 0;
        while (line.endsWith(lineBreak)) {
            line.chop(lineBreak.size());
            ++ending;
        }
        breaks = std::max(breaks, ending);
    }
    for (qsizetype i = 0; i < chopped.size(); ++i)
        host.AddStatusLine(i + 1 == chopped.size() ? chopped[i] + QString(lineBreak).repeated(breaks) : chopped[i],
                           color);
}

// A failure line and its reasons right under it, as one block. The few failure lines without the
// break that ends a step ("Calibration Fail.", "Upload Fail.") get it once they have reasons, so
// that every explained failure stands apart from the next line alike.
inline void AddFailureLines(OperationsHost& host, const QString& failure, const QStringList& reasons)
{
    AddLineBlock(host, QStringList{failure} + reasons, kRed, reasons.isEmpty() ? 0 : 1);
}

}  // namespace operations
