// The automatic mode: the boxes that choose it and the sequence that a connection starts.
#include "mainwindow/operations/DownloadController.h"

#include "core/CommandLine.h"
#include "core/Settings.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/SetCommands.h"
#include "mainwindow/operations/TextNumbers.h"
#include "mainwindow/shell/TextNumbers.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace operations {

void DownloadController::chkAutoLoad_Click(int index)
{
    if (!AutoLoadClickGuard)
        return;
    AutoLoadClickGuard = false;
    modMain::Settings& s = modMain::CurrentSettings;
    const bool checked = host_.AutoChecked(index);
    switch (index) {
    case 0:
        if (checked) {
            if (AskYesNo(kTextAskAutoLoadOn, kTextAutoLoadOnTitle)) {
                s.AutoLoad = true;
                host_.SetEnabled(Control::Auto1, true);
                host_.SetEnabled(Control::Auto2, true);
            } else {
                s.AutoLoad = false;
                host_.SetEnabled(Control::Auto1, false);
                host_.SetEnabled(Control::Auto2, false);
                host_.SetAutoChecked(0, false);
            }
        } else {
            if (AskYesNo(kTextAskAutoLoadOff, kTextAutoLoadOffTitle)) {
                s.AutoLoad = s.AutoRemoveData = s.AutoTerminate = false;
                host_.SetAutoChecked(1, false);
                host_.SetAutoChecked(2, false);
                host_.SetEnabled(Control::Auto1, false);
                host_.SetEnabled(Control::Auto2, false);
            } else {
                s.AutoLoad = true;
                host_.SetEnabled(Control::Auto1, true);
                host_.SetEnabled(Control::Auto2, true);
                host_.SetAutoChecked(0, true);
            }
        }
        break;
    case 1:
    case 2: {
        bool& value = index == 1 ? s.AutoRemoveData : s.AutoTerminate;
        if (checked) {
            value = index == 1 ? AskYesNo(kTextAskRemoveAfterDownload, kTextAutoRemovalTitle)
                               : AskYesNo(kTextAskTerminate, kTextAutomaticTermination);
            if (!value)
                host_.SetAutoChecked(index, false);
        } else {
            value = false;
        }
        break;
    }
    default:
        break;
    }
    AutoLoadClickGuard = true;
}

void DownloadController::RunAutomaticDownload()
{
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return;
    const OleDate startedAt = OleNow();
    const QString stamp = vb::FormatDateInvariant(startedAt, QStringLiteral("yyyymmddhhnnss"));
    // The FRAM list is kept beside the memory image, in the application folder.
    const QString listPath = QFileInfo(imagePath_).dir().filePath(QStringLiteral("DumpEF.dat"));
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        host_.SetEnabled(AutoBox(i), false);
    // The Exit button stays locked while the sequence runs.
    const bool exitEnabled = host_.Enabled(Control::ExitButton);
    host_.SetEnabled(Control::ExitButton, false);
    OperationGate::ModeScope mode(gate_, OperationMode::Automatic);
    progress_.Load(gate_.Mode());
    progress_.Show(Text(kTextNowDownloading));
    host_.AddStatusLine(modMain::LoadMessageFor(kTextAutoStart, link_.ModelName()), kAutoStart);
    link_.AddLog(Text(kTextLogAutoStarted, {vb::NowText()}));

    // Why the run failed, for the line that sums it up: each failed step's red line says its
    // own reason above, the summary says it again under its own.
    QStringList why;
    const auto linkReason = [&] {
        if (const QString reason = link_.FailureReason(); !reason.isEmpty() && !progress_.Canceled())
            why << reason;
    };
    bool infoStored = true;
    ok = DownloadInstrumentInfo(&infoStored);
    if (!ok)
        linkReason();
    if (!infoStored)
        why << Text(kTextInstrumentRowsNotStored);
    if (progress_.Canceled())
        ok = false;

    // An instrument that answered the switch-off (of this sequence or of the Power Off command)
    // and is still there, its link never lost since, has refused to switch off: downloading it
    // again would switch it off again, for ever. One that went and came back is downloaded.
    clsInstrument& instrument = instrument_();
    if (ok && link_.StillOnAfterPowerOff() && !poweredOffSerial_.isEmpty()
        && instrument.SerialNo() == poweredOffSerial_) {
        poweredOffSerial_.clear();
        progress_.Unload();
        mode.End();
        FailureLine(kTextPowerOffFailed, {Text(kTextStillOnAfterPowerOff)});
        link_.AddLog(Text(kTextLogPowerOffFailed));
        link_.AddLog(Text(kTextLogAutoFailed, {vb::NowText()}));
        host_.SetEnabled(Control::ExitButton, exitEnabled);
        EnableConnectionCommands();
        host_.SetEnabled(Control::Auto0, true);
        host_.SetEnabled(Control::Auto1, host_.AutoChecked(0));
        return;
    }

    StoreReport report;
    bool fetched = false;
    bool heldBack = false;  // the removal, for logs not stored
    if (ok) {
        ok = fetched = DownloadLogData(&report);
        // An image file that could not be written says so; else the link's reason.
        if (const QString dumpError = link_.DumpError(); !fetched && !dumpError.isEmpty() && !progress_.Canceled())
            why << dumpError;
        else if (!fetched)
            linkReason();
        if (progress_.Canceled())
            ok = false;
    }
    // The logs are downloaded all the same, but instrument rows the database refused are a
    // failed step: nothing that clears the instrument's memory follows it.
    if (!infoStored)
        ok = false;
    if (ok) {
        if (modMain::ServiceMode) {
            // The FRAM list, then both files kept under their names with the time stamp.
            DownloadFramDumpList(link_, host_, progress_, gate_, listPath);
            QFile::rename(imagePath_, imagePath_ + stamp);
            QFile::rename(listPath, listPath + stamp);
        }
        if (modMain::CurrentSettings.AutoRemoveData) {
            if (!report.AllStored()) {
                // Clearing now would lose logs that are not in the database. Said as such: a bare
                // failure reads as the instrument refusing.
                const QString kept = Text(kTextLogsKeptNotStored, {LogTypeNames(report.NotHeld())});
                FailureLine(kTextDataRemovalFailed, {kept});
                link_.AddLog(Text(kTextLogDataRemoveFailed));
                link_.AddLog(kept);
                heldBack = true;
                ok = false;
            } else {
                host_.Pause(20);
                if (link_.BodyDataClear()) {
                    host_.AddStatusLine(Text(kTextDataRemovalComplete), kGreen);
                    link_.AddLog(Text(kTextLogDataRemoveFinished));
                } else {
                    const QStringList reasons = LinkFailureReason();
                    why << reasons;
                    FailureLine(kTextDataRemovalFailed, reasons);
                    link_.AddLog(Text(kTextLogDataRemoveFailed));
                    ok = false;
                }
            }
        }
    }
    if (progress_.Canceled())
        ok = false;
    if (link_.Status() == kFailed)
        ok = false;
    // Rows the database refused: the run failed, although the transfer went well.
    if (report.AnyFailed())
        ok = false;
    if (report.AnyFailed() || heldBack)
        why << Text(kTextTypesNotStored, {LogTypeNames(report.NotHeld())});
    if (link_.Status() == kFailed && why.isEmpty())
        linkReason();

    host_.Pause(20);
    PowerOffAndRestart();
    // A memory image that did not arrive (and was not cancelled) is worth another run: the
    // instrument is downloaded again on its next connection, even when it stayed on through
    // the switch-off.
    if (!fetched && !progress_.Canceled())
        poweredOffSerial_.clear();

    if (ok) {
        host_.AddStatusLine(Text(kTextAutoComplete), kAutoResult);
        link_.AddLog(Text(kTextLogAutoComplete, {vb::NowText()}));
    } else {
        why.removeDuplicates();
        FailureLine(kTextAutoFailed, why);
        link_.AddLog(Text(kTextLogAutoFailed, {vb::NowText()}));
    }
    host_.SetDataChanged();
    host_.SetEnabled(Control::Auto0, true);
    host_.SetEnabled(Control::Auto1, host_.AutoChecked(0));
    host_.SetEnabled(Control::ExitButton, exitEnabled);
    progress_.Unload();
    mode.End();
    if (ok && modMain::CurrentSettings.AutoTerminate)
        host_.EndProgram();
}

void DownloadController::PowerOffAndRestart()
{
    clsInstrument& instrument = instrument_();
    const QString serial = instrument.CommFlags() ? instrument.SerialNo() : QString();
    link_.BodyPowerOff();
    poweredOffSerial_ = serial;
    RestartAfterPowerOff(link_.PowerOffAcknowledged());
}

void DownloadController::RestartAfterPowerOff(bool acknowledged)
{
    // Complete only when the instrument confirmed it: without an answer it was never switched off.
    if (acknowledged)
        host_.AddStatusLine(Text(kTextPowerOffComplete), kGreen);
    else
        FailureLine(kTextPowerOffFailed, LinkFailureReason());
    instrument_().SetCommFlags(false);
    host_.RestartWindow();
    host_.ShowDownloadStatus();
    host_.SetEnabled(Control::Auto0, true);
    host_.SetEnabled(Control::Auto1, host_.AutoChecked(0));
}

}  // namespace operations
