#include "mainwindow/operations/SetCommands.h"

#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/OptionChecks.h"
#include "platform/ui/Ui.h"

#include <QDir>

namespace operations {

namespace {

QString T(int n, const QVariantList& a = {}) { return modMain::LoadMessage(n, a); }

}  // namespace

void DownloadFramDumpList(OperationsLink& link, OperationsHost& host, ProgressWindow& progress, OperationGate& gate,
                          const QString& path)
{
    host.SetBusyCursor(true);
    OperationGate::ModeScope mode(gate, OperationMode::MemoryTransfer);
    progress.Load(gate.Mode());
    progress.Show(T(6019));
    progress.SetLabel(T(5445));
    host.AddStatusLine(T(5463), kAutoStart);
    const qint64 started = OleDateToSeconds(OleNow());
    link.AddLog(T(5569, {vb::NowText()}));
    link.GetRomDump2(path);
    link.AddLog(T(5570, {vb::NowText(), vb::ElapsedText(OleDateToSeconds(OleNow()) - started)}));
    progress.Unload();
    mode.End();
    host.AddStatusLine(T(5464), kAutoStart);
    host.SetBusyCursor(false);
}

SetCommands::SetCommands(OperationsLink& link, OperationsHost& host, ProgressWindow& progress, OperationGate& gate,
                         std::function<clsInstrument&()> instrument)
    : link_(link), host_(host), progress_(progress), gate_(gate), instrument_(std::move(instrument))
{
}

bool SetCommands::Transfer(const std::function<bool()>& send)
{
    progress_.Load(gate_.Mode());
    progress_.Show(T(6057));
    progress_.SetLabel(T(6001));
    link_.AddLog(T(5535, {vb::NowText()}));
    host_.AddStatusLine(T(5428), kGreen);
    const bool ok = send();
    if (ok)
        host_.AddStatusLine(T(5429), kGreen);
    else
        host_.AddStatusLine(T(5430), kRed);
    progress_.Unload();
    if (ok)
        ui::Current().MessageBox(nullptr, T(5311), T(5312), ui::Icon::Information, ui::Buttons::Ok);
    return ok;
}

bool SetCommands::Update()
{
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return false;
    clsInstrument& instrument = instrument_();
    if (const int refusal = UploadRefusal(instrument)) {
        const int title = refusal == 5361 ? 5362 : refusal == 5380 ? 5381 : 5366;
        ui::Current().MessageBox(nullptr, T(refusal), T(title), ui::Icon::Critical, ui::Buttons::Ok);
        return false;
    }
    if (ui::Current().MessageBox(nullptr, T(5309), T(5310), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    const bool exitEnabled = host_.Enabled(Control::ExitButton);
    host_.SetEnabled(Control::ExitButton, false);
    const bool ok = Transfer([&] { return link_.SetInstrument(instrument, false); });
    host_.SetEnabled(Control::ExitButton, exitEnabled);
    return ok;
}

bool SetCommands::DateTimeSet()
{
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return false;
    if (ui::Current().MessageBox(nullptr, T(5309), T(5310), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    clsInstrument& instrument = instrument_();
    const bool exitEnabled = host_.Enabled(Control::ExitButton);
    host_.SetEnabled(Control::ExitButton, false);
    const bool ok = Transfer([&] {
        // The offset is cleared only once the instrument took the time: a failed write keeps
        // the difference, so the clock warning still shows.
        const bool sent = link_.SetDateTime(OleNow());
        if (sent)
            instrument.SetSysDateOffset(0.0);
        return sent;
    });
    host_.SetEnabled(Control::ExitButton, exitEnabled);
    return ok;
}

bool SetCommands::FramDump(const QString& appFolder)
{
    if (link_.RunDensty() || gate_.Mode() == OperationMode::SpanCalibration) {
        ui::Current().MessageBox(nullptr, T(5367), T(5368), ui::Icon::Information, ui::Buttons::Ok);
        return false;
    }
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return false;
    if (ui::Current().MessageBox(nullptr, QStringLiteral("FRAM Dump List Download\r\nReady?"), QStringLiteral("DumpList"),
                                 ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    DownloadFramDumpList(link_, host_, progress_, gate_, QDir(appFolder).filePath(QStringLiteral("DumpEF.dat")));
    return true;
}

bool SetCommands::ClockTexts(int32_t linkStatus, OleDate now, OleDate sysDateOffset, OleDate& lastShown,
                             QString& pcText, QString& instrumentText)
{
    if (linkStatus == 0) {
        pcText = vb::GeneralDateText(now);
        instrumentText.clear();
        return true;
    }
    if (OleDateToSeconds(now) == OleDateToSeconds(lastShown))
        return false;
    lastShown = now;
    pcText = vb::GeneralDateText(now);
    instrumentText = vb::GeneralDateText(OleDateFromSeconds(OleDateToSeconds(now - sysDateOffset)));
    return true;
}

}  // namespace operations
