// The Download page's five commands and what they share.
#include "mainwindow/operations/DownloadController.h"

#include "core/Database.h"
#include "core/Settings.h"
#include "core/TextNumbers.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/TextNumbers.h"
#include "platform/ui/Ui.h"

#include <cmath>

namespace operations {

namespace {

// A command's controls, in the order they are saved and restored.
constexpr std::array<Control, 7> kLockedButtons{Control::SetPageButton, Control::ExitButton,
                                                Control::Down0, Control::Down1, Control::Down2,
                                                Control::Down3, Control::Down4};

}  // namespace

DownloadController::DownloadController(OperationsLink& link, OperationsHost& host,
                                       ProgressWindow& progress, OperationGate& gate,
                                       std::function<clsInstrument&()> instrument,
                                       QString imagePath)
    : link_(link),
      host_(host),
      progress_(progress),
      instrument_(std::move(instrument)),
      imagePath_(std::move(imagePath)),
      stores_(link, host),
      storeInstrument_(StoreInstrumentRows),
      defer_([](std::function<void()> f) { f(); }),
      gate_(gate)
{
}

bool DownloadController::AskYesNo(const QString& text, int title, bool defaultNo)
{
    return ui::Current().MessageBox(nullptr, text, Text(title), ui::Icon::Question,
                                    defaultNo ? ui::Buttons::YesNoDefaultNo : ui::Buttons::YesNo) == ui::Answer::Yes;
}

bool DownloadController::AskYesNo(int text, int title) { return AskYesNo(Text(text), title); }

// A failed step reads as a failure: its failure text in red, whatever the line received.
void DownloadController::FailureLine(int failureText, const QStringList& reasons)
{
    AddFailureLines(host_, Text(failureText), reasons);
}

QStringList DownloadController::LinkFailureReason()
{
    return operations::LinkFailureReason(link_);
}

void DownloadController::LockDownloadButtons()
{
    // The Exit button is locked too, so the window is not closed under a running sequence.
    for (Control c : kLockedButtons) {
        tags_[static_cast<size_t>(c)] = host_.Enabled(c);
        host_.SetEnabled(c, false);
    }
    for (int i = 0; i < 3; ++i)
        host_.SetEnabled(AutoBox(i), false);
}

void DownloadController::UnlockDownloadButtons()
{
    // A line lost meanwhile has taken the download commands' saved states back (LinkLost).
    for (Control c : kLockedButtons)
        host_.SetEnabled(c, tags_[static_cast<size_t>(c)]);
    host_.SetEnabled(Control::Auto0, true);
    host_.SetEnabled(Control::Auto1, host_.AutoChecked(0));
}

void DownloadController::EnableAllAfterSuccess()
{
    host_.SetEnabled(Control::SetPageButton, true);
    host_.SetEnabled(Control::ExitButton, tags_[static_cast<size_t>(Control::ExitButton)]);
    for (int i = 0; i < 5; ++i)
        host_.SetEnabled(DownButton(i), true);
    host_.SetEnabled(Control::Auto0, true);
    host_.SetEnabled(Control::Auto1, host_.AutoChecked(0));
}

void DownloadController::ClockCheck()
{
    const clsInstrument& instrument = instrument_();
    if (std::fabs(instrument.SysDateOffset()) > 1.0)
        host_.AddStatusLine(Text(kTextClockDiffers), kRed);
}

void DownloadController::EndAllDownload()
{
    link_.AddLog(Text(kTextLogAllFinished, {vb::NowText()}));
    host_.SetDataChanged();
    progress_.Unload();
    UnlockDownloadButtons();
}

void DownloadController::cmdDown_Click(int index)
{
    using Command = void (DownloadController::*)();
    static constexpr std::array<Command, 5> kCommands{
        &DownloadController::CompleteDownload, &DownloadController::InstrumentInformation,
        &DownloadController::DownloadLoggerData, &DownloadController::ClearLoggerData,
        &DownloadController::PowerOff};
    if (index < 0 || index >= static_cast<int>(kCommands.size()))
        return;
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return;
    (this->*kCommands[static_cast<size_t>(index)])();
}

void DownloadController::CompleteDownload()
{
    LockDownloadButtons();
    OperationGate::ModeScope mode(gate_, OperationMode::CompleteDownload);
    progress_.Load(gate_.Mode());
    progress_.Show(Text(kTextDownloadCaption));
    link_.AddLog(Text(kTextLogAllStarted, {vb::NowText()}));
    bool infoStored = true;
    bool ok = DownloadInstrumentInfo(&infoStored);
    if (progress_.Canceled()) {
        EndAllDownload();
        ok = false;
    }
    if (ok) {
        StoreReport stored;
        ok = DownloadLogData(&stored);
        // Rows the database refused make the download a failure, whatever the transfer did;
        // the logs are downloaded all the same, each step saying whether they were stored.
        if (stored.AnyFailed() || !infoStored)
            ok = false;
    }
    if (progress_.Canceled()) {
        EndAllDownload();
        ok = false;
    }
    if (ok) {
        EnableAllAfterSuccess();
        link_.AddLog(Text(kTextLogAllFinished, {vb::NowText()}));
        host_.SetDataChanged();
    } else {
        UnlockDownloadButtons();
    }
    progress_.Unload();
    mode.End();
    ClockCheck();
}

void DownloadController::InstrumentInformation()
{
    LockDownloadButtons();
    progress_.Load(gate_.Mode());
    progress_.Show(Text(kTextDownloadCaption));
    // The log commands come on only after a step that succeeded whole: rows the database
    // refused are a failed step, although the instrument answered.
    bool stored = true;
    if (DownloadInstrumentInfo(&stored) && stored)
        EnableAllAfterSuccess();
    else
        UnlockDownloadButtons();
    progress_.Unload();
    ClockCheck();
}

void DownloadController::DownloadLoggerData()
{
    LockDownloadButtons();
    OperationGate::ModeScope mode(gate_, OperationMode::MemoryTransfer);
    progress_.Load(gate_.Mode());
    progress_.Show(Text(kTextDownloadCaption));
    DownloadLogData();
    UnlockDownloadButtons();
    progress_.Unload();
    mode.End();
    ClockCheck();
}

bool DownloadController::LockAndConfirm(const QString& text, int title, bool defaultNo)
{
    LockDownloadButtons();
    if (AskYesNo(text, title, defaultNo))
        return true;
    UnlockDownloadButtons();
    return false;
}

bool DownloadController::ClearingLosesLogs() { return !notHeld_.isEmpty() && notHeldSerial_ == instrument_().SerialNo(); }

QString DownloadController::DataClearQuestion()
{
    const QString question = Text(kTextAskDataClear);
    if (!ClearingLosesLogs())
        return question;
    return Text(kTextNotStoredWouldBeLost, {LogTypeNames(notHeld_)}) + question;
}

void DownloadController::ClearLoggerData()
{
    // A Return given out of habit must not lose logs that were never stored: the warning's
    // default is No.
    if (!LockAndConfirm(DataClearQuestion(), kTextDataClearTitle, ClearingLosesLogs()))
        return;
    if (!link_.Connected()) {
        host_.AddStatusLine(Text(kTextDataRemovalNoResponse), kRed);
        link_.AddLog(Text(kTextLogDataRemoveNoResponse));
    } else {
        host_.AddStatusLine(Text(kTextDataRemovalStart), kGreen);
        host_.SetBusyCursor(true);
        if (link_.BodyDataClear()) {
            host_.AddStatusLine(Text(kTextDataRemovalComplete), kGreen);
            if (notHeldSerial_ == instrument_().SerialNo())
                notHeld_.clear();  // the instrument holds nothing any more
        } else {
            FailureLine(kTextDataRemovalFailed, LinkFailureReason());
            link_.AddLog(Text(kTextLogDataRemoveNoResponse));
        }
    }
    host_.SetBusyCursor(false);
    UnlockDownloadButtons();
    ClockCheck();
}

void DownloadController::PowerOff()
{
    if (!LockAndConfirm(Text(kTextAskPowerOff), kTextPowerOffTitle))
        return;
    if (!link_.Connected()) {
        host_.AddStatusLine(Text(kTextPowerOffNoResponse), kRed);
        UnlockDownloadButtons();
        ClockCheck();
        return;
    }
    host_.SetEnabled(Control::ExitButton, false);
    host_.AddStatusLine(Text(kTextPowerOffStart), kGreen);
    PowerOffAndRestart();
    // The download commands stay disabled until the next connection.
    host_.SetEnabled(Control::SetPageButton, tags_[static_cast<size_t>(Control::SetPageButton)]);
    host_.SetEnabled(Control::ExitButton, true);
    ClockCheck();
}

void DownloadController::cmdInportDat_Click()
{
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return;
    host_.SetBusyCursor(true);
    stores_.Run(imagePath_, instrument_());
    host_.SetBusyCursor(false);
}

bool DownloadController::DownloadInstrumentInfo(bool* stored)
{
    if (stored)
        *stored = true;
    host_.SetBusyCursor(true);
    bool result = true;
    if (!link_.Connected()) {
        host_.AddStatusLine(Text(kTextInfoNoResponse), kRed);
        link_.AddLog(Text(kTextLogInfoNoResponse, {vb::NowText()}));
        host_.SetBusyCursor(false);
        return false;
    }
    host_.AddStatusLine(Text(kTextInfoDownload), kGreen);
    link_.AddLog(Text(kTextLogInfoStarted, {vb::NowText()}));
    const qint64 started = OleDateToSeconds(OleNow());
    clsInstrument& instrument = instrument_();
    if (link_.GetInstrument(instrument)) {
        instrument.SetCommFlags(true);
        RefreshInstrumentPages();
        link_.GetLatestBumpHistory(instrument);
        QString why;
        const bool rowsStored = !link_.GetLatestHistory(instrument) || storeInstrument_(instrument, &why);
        const QVariantList when{vb::NowText(), vb::ElapsedText(OleDateToSeconds(OleNow()) - started)};
        if (rowsStored) {
            host_.AddStatusLine(Text(kTextInfoComplete), kGreen);
            link_.AddLog(Text(kTextLogInfoFinished, when));
        } else {
            // The instrument answered, but its latest calibration and bump-test rows are not in
            // the database: the step failed, and says why.
            FailureLine(kTextInfoFailed, {Text(modMain::kTextDatabaseError, {db::WithoutStatement(why)})});
            link_.AddLog(why);
            link_.AddLog(Text(kTextLogInfoFailed, when));
            if (stored)
                *stored = false;
        }
    } else {
        // The link withdraws a cancel once the read that it stopped has ended; the progress
        // window, whose Cancel button gave it, keeps it.
        if (progress_.Canceled()) {
            link_.GetInstPart(QStringLiteral("IN,R,"), instrument);
            host_.AddStatusLine(Text(kTextCommunicationCanceled), kRed);
            link_.AddLog(Text(kTextLogCanceled, {vb::NowText()}));
        } else {
            QStringList reasons = LinkFailureReason();
            if (instrument.FailLine() == QLatin1String("HC,R"))
                reasons << Text(kTextBadInstrumentDate);
            FailureLine(kTextInfoFailed, reasons);
            link_.AddLog(Text(kTextLogInfoFailLine));
            link_.AddLog(
                Text(kTextLogInfoFailed, {vb::NowText(), vb::ElapsedText(OleDateToSeconds(OleNow()) - started)}));
        }
        result = false;
    }
    host_.SetBusyCursor(false);
    return result;
}

void DownloadController::RefreshInstrumentPages()
{
    clsInstrument& instrument = instrument_();
    for (int g = 0; g < 2; ++g) {
        if (!instrument.GasEnabled(g) && modMain::CurrentSettings.GasLocked[static_cast<size_t>(g)])
            instrument.SetGasEnabled(g, true);
    }
    host_.RefreshInstrumentPages();
}

bool DownloadController::DownloadLogData(StoreReport* report)
{
    host_.SetBusyCursor(true);
    bool ok = true;
    if (!link_.Connected()) {
        host_.AddStatusLine(Text(kTextLogDataNoResponse), kRed);
        link_.AddLog(Text(kTextLogLogDataNoResponse, {vb::NowText()}));
        host_.SetBusyCursor(false);
        return false;
    }
    host_.AddStatusLine(Text(kTextLogDataDownload), kGreen);
    link_.AddLog(Text(kTextLogIntervalStarted, {vb::NowText()}));
    // The transfer's mode lasts as long as its window; the stores run in the mode of the
    // command that called.
    OperationGate::ModeScope transfer(gate_, OperationMode::MemoryTransfer);
    if (!progress_.Loaded())
        progress_.Load(gate_.Mode());
    progress_.Show(Text(kTextDownloadCaption));
    clsInstrument& instrument = instrument_();
    // The link repeats a transfer cut off by a block time-out once ("One more time !" reaches
    // the progress window as its DumpMessage).
    const DumpOutcome outcome = link_.FetchBinDump(imagePath_);
    ok = outcome == DumpOutcome::Done;
    if (ok || outcome == DumpOutcome::Cancelled) {
        link_.GetInstPart(QStringLiteral("IN,R,"), instrument);
    } else {
        // An image file that cannot be written is the user's to mend: name it and the reason.
        if (const QString why = link_.DumpError(); outcome == DumpOutcome::FileError && !why.isEmpty())
            FailureLine(kTextLogDataFailed, {why});
        else
            FailureLine(kTextLogDataFailed, LinkFailureReason());
    }
    progress_.Unload();
    transfer.End();
    StoreReport stored;
    if (ok)
        stored = stores_.Run(imagePath_, instrument);
    else
        stored.outcome.fill(StoreOutcome::NotAvailable);
    // A download whose image never came stored nothing: a removal asked for now would lose every
    // log of the instrument, and its question must say so.
    notHeldSerial_ = instrument.SerialNo();
    notHeld_ = stored.NotHeld();
    if (report)
        *report = stored;
    host_.SetBusyCursor(false);
    return ok;
}

}  // namespace operations
