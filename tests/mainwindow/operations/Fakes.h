// A link, a main window and a progress window that record what the commands do.
#pragma once

#include "mainwindow/operations/OperationsHost.h"
#include "mainwindow/operations/OperationsLink.h"

#include <QColor>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <ostream>

namespace operations {
// Failed expectations name the mode by its number.
inline void PrintTo(OperationMode mode, std::ostream* os) { *os << static_cast<int>(mode); }
}  // namespace operations

namespace fakes {

struct Line {
    QString text;
    QColor color;
};

class FakeLink : public operations::OperationsLink {
public:
    bool connected = true;
    QString dumpError;  // what DumpError says
    int32_t status = operations::kConnectedIdle;
    bool cancel = false;
    QStringList log;
    QStringList calls;
    bool getInstrument = true;
    std::deque<DumpOutcome> fetches;    // how the image fetches end in turn (default Done)
    bool cancelDuringDump = false;      // the user cancels while the image is fetched
    std::function<void()> onBinDump;    // runs at every fetch
    bool cancelDuringInstrument = false;
    bool dataClear = true;
    bool setInstrument = true;
    bool setDateTime = true;
    bool zeroCal = true, spanCal = true;
    QString zeroResult = QStringLiteral("000000"), spanResult = QStringLiteral("000000");
    bool runDensty = false;
    QString lastMask;
    std::function<void(clsInstrument&)> fillInstrument;
    int readBinDumps = 0;

    bool Connected() const override { return connected; }
    int32_t Status() const override { return status; }
    void SetStatus(int32_t s) override { status = s; }
    bool Cancel() const override { return cancel; }
    void SetCancel(bool c) override { cancel = c; }
    QString ModelName() const override { return QStringLiteral("ZL-4"); }
    void AddLog(const QString& text) override { log << text; }
    bool GetInstrument(clsInstrument& instrument) override;
    bool GetInstPart(const QString& command, clsInstrument&) override { calls << command; return true; }
    bool GetLatestHistory(clsInstrument&) override { calls << QStringLiteral("SO,R,"); return true; }
    bool GetLatestBumpHistory(clsInstrument&) override { calls << QStringLiteral("BO,R,"); return true; }
    DumpOutcome FetchBinDump(const QString& path) override;
    QString DumpError() const override { return dumpError; }
    QString failureReason;  // what FailureReason says
    QString FailureReason() const override { return failureReason; }
    void ForgetFailure() override { ++failuresForgotten; }
    int failuresForgotten = 0;
    void ReadBinDump(const QString& path, const BinaryLogReader& reader) override
    {
        ++readBinDumps;
        if (reader.read)
            reader.read(path);
    }
    bool GetRomDump2(const QString& path) override
    {
        calls << QStringLiteral("EF");
        romDumpPath = path;
        QFile list(path);
        return list.open(QIODevice::WriteOnly);
    }
    QString romDumpPath;
    bool BodyDataClear() override { calls << QStringLiteral("XC,W,"); return dataClear; }
    bool BodyPowerOff() override
    {
        calls << QStringLiteral("RO,W,");
        connected = false;
        status = operations::kIdle;
        stillOnAfterPowerOff = powerOffAnswered;
        return true;
    }
    // How the instrument takes the switch-off: it acknowledges it (it stays on all the same
    // while `stillOnAfterPowerOff` holds, until a test lets the link lose it).
    bool powerOffAnswered = true;
    bool stillOnAfterPowerOff = false;
    bool PowerOffAcknowledged() const override { return powerOffAnswered; }
    bool StillOnAfterPowerOff() const override { return connected && stillOnAfterPowerOff; }
    bool SetInstrument(clsInstrument&, bool) override { calls << QStringLiteral("SET"); return setInstrument; }
    bool SetDateTime(OleDate) override { calls << QStringLiteral("HC,W,"); return setDateTime; }
    bool ZeroCal(const QString& mask) override { calls << QStringLiteral("SZ"); lastMask = mask; return zeroCal; }
    bool SpanCal(const QString& mask) override { calls << QStringLiteral("S2"); lastMask = mask; return spanCal; }
    bool ZeroStatus(int ch) const override { return zeroResult.size() == 6 && zeroResult.at(ch + 1) == QLatin1Char('0'); }
    bool SpanStatus(int ch) const override { return spanResult.size() == 6 && spanResult.at(ch + 1) == QLatin1Char('0'); }
    bool RunDensty() const override { return runDensty; }
    void SetRunDensty(bool on) override { runDensty = on; }

    int Count(const QString& call) const { return calls.count(call); }
};

class FakeHost : public operations::OperationsHost {
public:
    QList<Line> lines;
    std::array<bool, static_cast<size_t>(operations::Control::Count)> enabled{};
    std::array<bool, 3> autoChecked{};
    int dataChanged = 0, archived = 0, refreshed = 0, restarted = 0, paused = 0, ended = 0;
    bool busy = false;
    std::array<operations::LampColor, 4> lamps{};
    bool calLamps = false;

    void AddStatusLine(const QString& text, const QColor& color) override { lines.append({text, color}); }
    bool Enabled(operations::Control c) const override { return enabled[static_cast<size_t>(c)]; }
    void SetEnabled(operations::Control c, bool e) override { enabled[static_cast<size_t>(c)] = e; }
    bool AutoChecked(int i) const override { return autoChecked[static_cast<size_t>(i)]; }
    void SetAutoChecked(int i, bool c) override { autoChecked[static_cast<size_t>(i)] = c; }
    void SetBusyCursor(bool b) override { busy = b; }
    void SetDataChanged() override { ++dataChanged; }
    void ArchiveSerialLog() override { ++archived; }
    void RefreshInstrumentPages() override { ++refreshed; }
    void ShowDownloadStatus() override {}
    void RestartWindow() override { ++restarted; }
    void Pause(int ticks) override { paused += ticks; }
    void EndProgram() override { ++ended; }
    void SetLamp(int lamp, operations::LampColor c) override { lamps[static_cast<size_t>(lamp)] = c; }
    void SetCalLampsVisible(bool v) override { calLamps = v; }

    QStringList Texts() const;
    // The colour of the last line that reads `text`; invalid when none does. A failure line
    // with reasons under it is shown without its closing line break, which goes after the last
    // reason: either still reads as `text` (Texts() has them as shown).
    QColor ColorOf(const QString& text) const;
    // The index of the first line that reads `text` (as above); -1 when none does.
    qsizetype IndexOf(const QString& text) const;
};

class FakeProgress : public operations::ProgressWindow {
public:
    explicit FakeProgress(operations::OperationsLink& link) : link_(link) {}
    bool loaded = false, canceled = false;
    QStringList captions, labels;
    QList<operations::OperationMode> modesAtLoad;
    void Load(operations::OperationMode mode) override
    {
        loaded = true;
        canceled = false;
        modesAtLoad << mode;
    }
    void Show(const QString& caption) override { captions << caption; }
    void SetLabel(const QString& text) override { labels << text; }
    void Unload() override { loaded = false; }
    bool Canceled() const override { return canceled; }
    bool Loaded() const override { return loaded; }
    // The Cancel button.
    void PressCancel()
    {
        canceled = true;
        link_.SetCancel(true);
    }

private:
    operations::OperationsLink& link_;
};

}  // namespace fakes
