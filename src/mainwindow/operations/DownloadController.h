// The Download page's commands, the automatic mode and the link's event handlers, as one
// controller over the link, the main window and the progress window (all behind interfaces,
// so tests drive every road with fakes).
//
// One instrument operation runs at a time: while one runs, a second command is refused and
// the Exit button is disabled, so the window cannot be closed under a running sequence.
#pragma once

#include "mainwindow/operations/OperationGate.h"
#include "mainwindow/operations/OperationsHost.h"
#include "mainwindow/operations/OperationsLink.h"
#include "mainwindow/operations/StoreSequence.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

class clsInstrument;

namespace operations {

class DownloadController {
public:
    DownloadController(OperationsLink& link, OperationsHost& host, ProgressWindow& progress,
                       OperationGate& gate, std::function<clsInstrument&()> instrument,
                       QString imagePath);

    StoreSequence& Stores() { return stores_; }
    QString ImagePath() const { return imagePath_; }
    void SetImagePath(const QString& path) { imagePath_ = path; }

    // Whether an instrument sequence runs now.
    bool Busy() const { return gate_.Running(); }

    // --- Download page commands ----------------------------------------------------------
    // The five commands by button: 0 Complete Download, 1 Instrument Information, 2 Download
    // Logger Data, 3 Clear Logger Data, 4 Power Off.
    void cmdDown_Click(int index);
    void cmdInportDat_Click();
    void LockDownloadButtons();
    void UnlockDownloadButtons();
    void EnableAllAfterSuccess();
    // Reads the instrument and stores its latest calibration and bump-test rows; true when the
    // instrument was read. *stored: false when the rows were read but not stored.
    bool DownloadInstrumentInfo(bool* stored = nullptr);
    // Where the instrument's rows are stored (StoreInstrumentRows unless a test gives another).
    void SetInstrumentStore(InstrumentStore store) { storeInstrument_ = std::move(store); }
    // Fetches the image (the link repeats a transfer cut off by a block time-out once) and
    // stores its logs.
    // True when the image was fetched; *report receives what the stores did.
    bool DownloadLogData(StoreReport* report = nullptr);
    void EndAllDownload();
    void RefreshInstrumentPages();
    void ClockCheck();

    // --- automatic mode ------------------------------------------------------------------
    void chkAutoLoad_Click(int index);
    bool AutoLoadClickGuard = false;
    void RunAutomaticDownload();
    // `acknowledged`: the instrument confirmed the switch-off.
    void RestartAfterPowerOff(bool acknowledged);
    // Switches the instrument off and restarts the window; the instrument is remembered, so
    // that its answering again with the link never lost reads as a refused power-off, not as a
    // new connection.
    void PowerOffAndRestart();

    // --- link events ---------------------------------------------------------------------
    // The automatic sequence is started through `defer`, so it runs after the connect answer
    // has been handled (the main window passes a queued call; tests may run it at once).
    void SetDeferral(std::function<void(std::function<void()>)> defer) { defer_ = std::move(defer); }
    void OnConnect();
    // The automatic run of a connection; waits for a running operation to end first.
    void StartAutomaticDownload();
    void Densty(float v1, float v2);
    void ConnectRetry(int retryCount);
    void RelayedMessage(const QString& text);
    void DumpMessage(const QString& text);
    void LinkLost();
    void IrDAError(int errorNumber);

    std::array<float, 2> LiveReadings{-101.0f, -101.0f};
    bool ReadingReceived = false;
    bool CalFrameOpen = false;
    std::function<void()> RefreshCalReadings;

private:
    void CompleteDownload();
    void InstrumentInformation();
    void DownloadLoggerData();
    void ClearLoggerData();
    void PowerOff();
    // A yes/no question (the title by number); true for Yes. defaultNo: No is the default button.
    static bool AskYesNo(const QString& text, int title, bool defaultNo = false);
    static bool AskYesNo(int text, int title);
    // Locks the commands and asks; a No gives them back as they were.
    bool LockAndConfirm(const QString& text, int title, bool defaultNo = false);
    // Whether the last download of this instrument left logs out of the database, which
    // clearing its memory would lose.
    bool ClearingLosesLogs();
    // The Clear Logger Data question, with the log types that clearing would lose.
    QString DataClearQuestion();
    // A red failure line, its reasons right under it.
    void FailureLine(int failureText, const QStringList& reasons = {});
    // Why the link failed, when it knows, written to the log; for the status box under the
    // failure line.
    QStringList LinkFailureReason();
    void EnableConnectionCommands();

    // What an automatic run has found so far, handed between its steps; the steps follow in
    // the order the run takes them.
    struct AutomaticRun;
    // Reads the instrument and stores its rows.
    void AutomaticInstrumentInfo(AutomaticRun& run);
    // Whether the instrument is the one that answered the last switch-off and never went: it
    // refused to switch off, and the run ends (forgetting it, so that the next run goes on).
    bool RefusedPowerOff(const AutomaticRun& run);
    void EndAfterRefusedPowerOff(bool exitEnabled);
    // Fetches the image and stores its logs.
    void AutomaticLogData(AutomaticRun& run);
    // Clears the instrument's memory, but only when every log it held and its latest calibration
    // and bump test are in the database; else says why the logs were kept.
    void AutomaticDataRemoval(AutomaticRun& run);
    // Whether the run as a whole failed, and why.
    void SumUpAutomaticRun(AutomaticRun& run);
    // The link's reason for a failed step, unless the user cancelled.
    void AddLinkReason(AutomaticRun& run);

    OperationsLink& link_;
    OperationsHost& host_;
    ProgressWindow& progress_;
    std::function<clsInstrument&()> instrument_;
    QString imagePath_;
    StoreSequence stores_;
    InstrumentStore storeInstrument_;
    std::function<void(std::function<void()>)> defer_;
    OperationGate& gate_;
    std::array<bool, static_cast<size_t>(Control::Count)> tags_{};
    // The log types the last download of an instrument (by its serial number) left out of the
    // database: clearing that instrument's memory loses them.
    QString notHeldSerial_;
    QList<LogType> notHeld_;
    // The instrument switched off last (by the Power Off command or the automatic sequence).
    QString poweredOffSerial_;
};

}  // namespace operations
