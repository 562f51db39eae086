/*
 * Runs the Set page's instrument commands over the link. Update and DateTimeSet take the gate, ask
 * the user, and send through Transfer, which surrounds the send with the progress window, status
 * lines and a result box. FramDump checks for polling or span calibration before it takes the
 * gate. The instrument comes from a callback invoked on each command, so each command uses
 * whatever instrument the window holds at that moment.
 */
#include "mainwindow/operations/SetCommands.h"

#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/OptionChecks.h"
#include "mainwindow/operations/TextNumbers.h"
#include "platform/ui/Ui.h"

#include <QDir>

namespace operations {

// Takes no gate itself; FramDump holds it throughout the call.
void DownloadFramDumpList(OperationsLink& link, OperationsHost& host, ProgressWindow& progress, OperationGate& gate,
                          const QString& path)
{
    host.SetBusyCursor(true);
    // The mode is set before Load, because the progress window takes its texts from the mode it is
    // loaded with.
    OperationGate::ModeScope mode(gate, OperationMode::MemoryTransfer);
    progress.Load(gate.Mode());
    progress.Show(Text(kTextFramDumpList));
    progress.SetLabel(Text(kTextDataDownloadNow));
    host.AddStatusLine(Text(kTextDumpListStart), kAutoStart);
    // Elapsed time is counted in whole seconds between the two OLE dates.
    const qint64 started = OleDateToSeconds(OleNow());
    link.AddLog(Text(kTextLogDumpListStarted, {vb::NowText()}));
    // The finished lines follow whatever the dump returned; no result is read here.
    link.GetRomDump2(path);
    link.AddLog(Text(kTextLogDumpListFinished, {vb::NowText(), vb::ElapsedText(OleDateToSeconds(OleNow()) - started)}));
    progress.Unload();
    // The previous mode comes back as soon as the window is unloaded, before the closing status
    // line.
    mode.End();
    host.AddStatusLine(Text(kTextDumpListFinished), kAutoStart);
    host.SetBusyCursor(false);
}

SetCommands::SetCommands(OperationsLink& link, OperationsHost& host, ProgressWindow& progress, OperationGate& gate,
                         std::function<clsInstrument&()> instrument)
    : link_(link), host_(host), progress_(progress), gate_(gate), instrument_(std::move(instrument))
{
}

bool SetCommands::Transfer(const std::function<bool()>& send)
{
    // Loads with the caller's current mode, since neither Update nor DateTimeSet sets one.
    progress_.Load(gate_.Mode());
    progress_.Show(Text(kTextUploadCaption));
    progress_.SetLabel(Text(kTextNowUploading));
    link_.AddLog(Text(kTextLogUploadStarted, {vb::NowText()}));
    host_.AddStatusLine(Text(kTextUploadStart), kGreen);
    const bool ok = send();
    if (ok)
        host_.AddStatusLine(Text(kTextUploadComplete), kGreen);
    else
        AddFailureLines(host_, Text(kTextUploadFail), LinkFailureReason(link_));
    // The progress window is gone before the success box appears. A failure gets no box, only the
    // red line and its reason, which also goes to the communication log.
    progress_.Unload();
    if (ok)
        ui::Current().MessageBox(nullptr, Text(kTextUploadCompleteBox), Text(kTextUploadTitle), ui::Icon::Information,
                                 ui::Buttons::Ok);
    return ok;
}

bool SetCommands::Update()
{
    OperationGate::Scope scope(gate_);
    // If another operation holds the gate, the command returns false without any message.
    if (!scope.Taken())
        return false;
    clsInstrument& instrument = instrument_();
    if (const int refusal = UploadRefusal(instrument)) {
        // The refusal number is also the message text; the title is picked to match it.
        const int title = refusal == kTextCheckWarningAlarm ? kTextWarningAlarmTitle
                          : refusal == kTextImproperAutoCal ? kTextAutoCalTitle
                                                            : kTextNoSensorTitle;
        ui::Current().MessageBox(nullptr, Text(refusal), Text(title), ui::Icon::Critical, ui::Buttons::Ok);
        return false;
    }
    if (ui::Current().MessageBox(nullptr, Text(kTextAskUpdate), Text(kTextUpdateTitle), ui::Icon::Question,
                                 ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    // Exit is disabled during the send, then restored to its earlier state rather than forced on.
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
    if (ui::Current().MessageBox(nullptr, Text(kTextAskUpdate), Text(kTextUpdateTitle), ui::Icon::Question,
                                 ui::Buttons::YesNo) != ui::Answer::Yes)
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
    // Checking before the gate gives a span calibration, which also holds the gate, a visible
    // refusal instead of a silent false.
    if (link_.RunDensty() || gate_.Mode() == OperationMode::SpanCalibration) {
        ui::Current().MessageBox(nullptr, Text(kTextOtherOperationRunning), Text(kTextNoEepromAccess),
                                 ui::Icon::Information, ui::Buttons::Ok);
        return false;
    }
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return false;
    if (ui::Current().MessageBox(nullptr, QStringLiteral("FRAM Dump List Download\r\nReady?"), QStringLiteral("DumpList"),
                                 ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    // The listing goes to DumpEF.dat in the application folder.
    DownloadFramDumpList(link_, host_, progress_, gate_, QDir(appFolder).filePath(QStringLiteral("DumpEF.dat")));
    return true;
}

bool SetCommands::ClockTexts(int32_t linkStatus, OleDate now, OleDate sysDateOffset, OleDate& lastShown,
                             QString& pcText, QString& instrumentText)
{
    // Status 0 is kIdle: the PC label updates every tick and the instrument label is cleared.
    if (linkStatus == 0) {
        pcText = vb::GeneralDateText(now);
        instrumentText.clear();
        return true;
    }
    // Compared in whole seconds: ticks at 10:00:00.2 and 10:00:00.7 change nothing on the second
    // tick.
    if (OleDateToSeconds(now) == OleDateToSeconds(lastShown))
        return false;
    lastShown = now;
    pcText = vb::GeneralDateText(now);
    // Instrument time is the PC time minus the stored clock offset, truncated to whole seconds.
    instrumentText = vb::GeneralDateText(OleDateFromSeconds(OleDateToSeconds(now - sysDateOffset)));
    return true;
}

}  // namespace operations
