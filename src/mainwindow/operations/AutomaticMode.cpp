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
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace operations {

namespace {

// The memory image and the FRAM list as files of the program's own, for the rule that moves them
// (a move reads nothing, so no bound counts).
const ownfiles::Kind kImageFile{"memory image", "the program", 0, reasons::kTextMemoryImage, reasons::kTextTheProgram};
const ownfiles::Kind kListingFile{"listing", "the program", 0, kTextListingNoun, reasons::kTextTheProgram};

// Keeps the file at path under its name followed by stamp, by the rule for the program's own files
// (ownfiles::MoveOwnFile): only a regular file moves, and only to a name that nothing holds. ""
// when it moved or nothing was at path, else the line that says why not.
QString KeepStamped(const QString& path, const QString& stamp, const ownfiles::Kind& kind)
{
    struct stat st{};
    if (::lstat(ownfiles::Native(path).constData(), &st) != 0)
        return {};
    const QString why = ownfiles::MoveOwnFile(path, path + stamp, kind, nullptr, ownfiles::Replace::No);
    return why.isEmpty() ? QString() : modMain::LoadReason(kTextCannotRename, {path, path + stamp, why});
}

}  // namespace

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

// What an automatic run has found so far, handed from step to step.
struct DownloadController::AutomaticRun {
    bool ok = true;
    bool infoStored = true;
    bool fetched = false;
    bool heldBack = false;  // the removal, for what is not stored
    StoreReport report;
    // Why the run failed, for the line that sums it up: each failed step's red line says its
    // own reason above, the summary says it again under its own.
    QStringList why;
};

void DownloadController::RunAutomaticDownload()
{
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return;
    const OleDate startedAt = OleNow();
    const QString stamp = vb::FormatDateInvariant(startedAt, QStringLiteral("yyyymmddhhnnss"));
    // The FRAM list is kept beside the memory image, in the application folder.
    const QString listPath = QFileInfo(imagePath_).dir().filePath(QStringLiteral("DumpEF.dat"));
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

    AutomaticRun run;
    AutomaticInstrumentInfo(run);
    if (RefusedPowerOff(run)) {
        progress_.Unload();
        mode.End();
        EndAfterRefusedPowerOff(exitEnabled);
        return;
    }
    if (run.ok)
        AutomaticLogData(run);
    // The logs are downloaded all the same, but instrument rows the database refused are a
    // failed step: nothing that clears the instrument's memory follows it, and the removal
    // that was due says why it was held back.
    const bool removalDue = run.ok && modMain::CurrentSettings.AutoRemoveData;
    if (!run.infoStored)
        run.ok = false;
    if (run.ok && modMain::ServiceMode) {
        // The FRAM list, then both files kept under their names with the time stamp.
        DownloadFramDumpList(link_, host_, progress_, gate_, listPath);
        for (const QString& line : {KeepStamped(imagePath_, stamp, kImageFile), KeepStamped(listPath, stamp, kListingFile)})
            if (!line.isEmpty())
                host_.AddStatusLine(line, kRed);
    }
    if (removalDue)
        AutomaticDataRemoval(run);
    SumUpAutomaticRun(run);

    host_.Pause(20);
    PowerOffAndRestart();
    // A memory image that did not arrive (and was not cancelled) is worth another run: the
    // instrument is downloaded again on its next connection, even when it stayed on through
    // the switch-off.
    if (!run.fetched && !progress_.Canceled())
        poweredOffSerial_.clear();

    if (run.ok) {
        host_.AddStatusLine(Text(kTextAutoComplete), kAutoResult);
        link_.AddLog(Text(kTextLogAutoComplete, {vb::NowText()}));
    } else {
        run.why.removeDuplicates();
        FailureLine(kTextAutoFailed, run.why);
        link_.AddLog(Text(kTextLogAutoFailed, {vb::NowText()}));
    }
    host_.SetDataChanged();
    host_.SetEnabled(Control::Auto0, true);
    host_.SetEnabled(Control::Auto1, host_.AutoChecked(0));
    host_.SetEnabled(Control::ExitButton, exitEnabled);
    progress_.Unload();
    mode.End();
    if (run.ok && modMain::CurrentSettings.AutoTerminate)
        host_.EndProgram();
}

void DownloadController::AddLinkReason(AutomaticRun& run)
{
    if (const QString reason = link_.FailureReason(); !reason.isEmpty() && !progress_.Canceled())
        run.why << reason;
}

void DownloadController::AutomaticInstrumentInfo(AutomaticRun& run)
{
    run.ok = DownloadInstrumentInfo(&run.infoStored);
    if (!run.ok)
        AddLinkReason(run);
    if (!run.infoStored)
        run.why << Text(kTextInstrumentRowsNotStored);
    if (progress_.Canceled())
        run.ok = false;
}

bool DownloadController::RefusedPowerOff(const AutomaticRun& run)
{
    // An instrument that answered the switch-off (of this sequence or of the Power Off command)
    // and is still there, its link never lost since, has refused to switch off: downloading it
    // again would switch it off again, for ever. One that went and came back is downloaded.
    clsInstrument& instrument = instrument_();
    if (run.ok && link_.StillOnAfterPowerOff() && !poweredOffSerial_.isEmpty()
        && instrument.SerialNo() == poweredOffSerial_) {
        poweredOffSerial_.clear();
        return true;
    }
    return false;
}

void DownloadController::EndAfterRefusedPowerOff(bool exitEnabled)
{
    FailureLine(kTextPowerOffFailed, {Text(kTextStillOnAfterPowerOff)});
    link_.AddLog(Text(kTextLogPowerOffFailed));
    link_.AddLog(Text(kTextLogAutoFailed, {vb::NowText()}));
    host_.SetEnabled(Control::ExitButton, exitEnabled);
    EnableConnectionCommands();
    host_.SetEnabled(Control::Auto0, true);
    host_.SetEnabled(Control::Auto1, host_.AutoChecked(0));
}

void DownloadController::AutomaticLogData(AutomaticRun& run)
{
    run.ok = run.fetched = DownloadLogData(&run.report);
    // An image file that could not be written says so; else the link's reason.
    if (const QString dumpError = link_.DumpError(); !run.fetched && !dumpError.isEmpty() && !progress_.Canceled())
        run.why << dumpError;
    else if (!run.fetched)
        AddLinkReason(run);
    if (progress_.Canceled())
        run.ok = false;
}

void DownloadController::AutomaticDataRemoval(AutomaticRun& run)
{
    // Clearing now would lose what is not in the database: logs, or the instrument's latest
    // calibration and bump test, which only the instrument holds until they are stored. Said as
    // such: a bare failure reads as the instrument refusing.
    QStringList kept;
    if (!run.report.AllStored())
        kept << Text(kTextLogsKeptNotStored, {LogTypeNames(run.report.NotHeld())});
    if (!run.infoStored)
        kept << Text(kTextLogsKeptInstrumentRows);
    if (!kept.isEmpty()) {
        FailureLine(kTextDataRemovalFailed, kept);
        link_.AddLog(Text(kTextLogDataRemoveFailed));
        for (const QString& why : kept)
            link_.AddLog(why);
        run.heldBack = true;
        run.ok = false;
        return;
    }
    host_.Pause(20);
    if (link_.BodyDataClear()) {
        host_.AddStatusLine(Text(kTextDataRemovalComplete), kGreen);
        link_.AddLog(Text(kTextLogDataRemoveFinished));
    } else {
        const QStringList reasons = LinkFailureReason();
        run.why << reasons;
        FailureLine(kTextDataRemovalFailed, reasons);
        link_.AddLog(Text(kTextLogDataRemoveFailed));
        run.ok = false;
    }
}

void DownloadController::SumUpAutomaticRun(AutomaticRun& run)
{
    if (progress_.Canceled())
        run.ok = false;
    if (link_.Status() == kFailed)
        run.ok = false;
    // Rows the database refused: the run failed, although the transfer went well.
    if (run.report.AnyFailed())
        run.ok = false;
    if (const QList<LogType> notHeld = run.report.NotHeld(); !notHeld.isEmpty() && (run.report.AnyFailed() || run.heldBack))
        run.why << Text(kTextTypesNotStored, {LogTypeNames(notHeld)});
    if (link_.Status() == kFailed && run.why.isEmpty())
        AddLinkReason(run);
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
