// Puts the download, instrument and settings work into the main window: adapters of the link,
// the progress window and the window's controls for the controllers, the page fills the page
// switch runs, and the handlers of the Download, Instruments and Set pages' controls.
#pragma once

#include "mainwindow/operations/CalibrationCommands.h"
#include "mainwindow/operations/DownloadController.h"
#include "mainwindow/operations/SetCommands.h"

#include <memory>

class frmMain;
class clsInstrument;

namespace operations {

class MainOperations {
public:
    explicit MainOperations(frmMain& window);
    ~MainOperations();
    MainOperations(const MainOperations&) = delete;
    MainOperations& operator=(const MainOperations&) = delete;

    DownloadController& Download() { return *download_; }
    SetCommands& Settings() { return *set_; }
    CalibrationCommands& Calibration() { return *cal_; }
    // What the running instrument operation is doing.
    OperationMode Mode() const { return gate_.Mode(); }
    // True while an instrument operation holds the gate.
    bool Busy() const { return gate_.Running(); }
    // The gate itself, for the pages above that set the mode word while they write a file.
    OperationGate& Gate() { return gate_; }
    // The program is ending: the running operation ends as its Cancel ends it (its road ends as
    // failed), at once whatever it waits for, and nothing more is sent to the instrument. Busy()
    // turns false once the operation has come back.
    void EndForExit();

    // Page fills.
    void ShowDownloadStatus();
    void ShowInstrumentInfo(clsInstrument& instrument);
    void ShowOptionPage();
    // Opening and leaving the calibration frame.
    void OpenCalibrationFrame();
    void ExitCalibrationFrame();

private:
    class ProgressAdapter;
    class HostAdapter;
    void Wire();
    void WireSetPage();
    void RefreshClocks();

    frmMain& window_;
    std::unique_ptr<ProgressAdapter> progress_;
    std::unique_ptr<HostAdapter> host_;
    OperationGate gate_;
    std::unique_ptr<DownloadController> download_;
    std::unique_ptr<SetCommands> set_;
    std::unique_ptr<CalibrationCommands> cal_;
    bool filling_ = false;
    OleDate clockShown_ = 0;
};

}  // namespace operations
