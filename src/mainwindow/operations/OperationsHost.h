// What the commands use of the main window: the status box, the enabled state of the command
// buttons, the automatic-mode boxes, the page refreshes and the restart after a power-off.
// frmMain's adapter maps these to its widgets; tests record them.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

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

// A failure line ends with the line break that leaves a blank line before the next step; its
// reasons go between the two, right under the line they explain, and the blank line after them.
// The few failure lines without that break ("Calibration Fail.", "Upload Fail.") get it once they
// have reasons, so that every explained failure stands apart from the next line alike.
inline void AddFailureLines(OperationsHost& host, const QString& failure, const QStringList& reasons)
{
    QString line = failure;
    QString breaks;
    while (!reasons.isEmpty() && line.endsWith(QLatin1String("\r\n"))) {
        line.chop(2);
        breaks += QLatin1String("\r\n");
    }
    if (!reasons.isEmpty() && breaks.isEmpty())
        breaks = QStringLiteral("\r\n");
    host.AddStatusLine(line, kRed);
    for (qsizetype i = 0; i < reasons.size(); ++i)
        host.AddStatusLine(i + 1 == reasons.size() ? reasons[i] + breaks : reasons[i], kRed);
}

}  // namespace operations
