/*
 * Connects the main window to the download, settings and calibration controllers. Two adapters
 * turn the controllers' calls into work on frmMain: the progress adapter drives a frmUpload
 * dialog, and the host adapter drives the window's buttons, lamps, cursor and page refreshes. The
 * constructor builds the controllers around one shared OperationGate and an instrument accessor.
 * Wire then routes the link's signals and the Download page's clicks into the DownloadController,
 * and installs the window hooks that let the page switch call the page fills here. The fills read
 * the link status and the instrument afresh on every call.
 */
#include "mainwindow/operations/MainOperations.h"

#include "core/Settings.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "instrument/clsInstrument.h"
#include "link/uclZmif.h"
#include "mainwindow/operations/InstrumentInfo.h"
#include "mainwindow/operations/OptionChecks.h"
#include "mainwindow/operations/frmUpload.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace operations {

// ---- adapters ----------------------------------------------------------------------------

class MainOperations::ProgressAdapter : public ProgressWindow {
public:
    explicit ProgressAdapter(frmMain& window) : w_(window) {}
    // QPointer::data() is null once the dialog has been destroyed elsewhere, so this delete then
    // does nothing.
    ~ProgressAdapter() override { delete dialog_.data(); }
    void Load(OperationMode mode) override
    {
        // Any earlier dialog is unloaded first. Its saved cancel flag is then reset, so each new
        // operation starts out not cancelled.
        Unload();
        canceled_ = false;
        // The upload window gets the link, the main window as parent, the window's font and the
        // application folder.
        dialog_ = new frmUpload(mode, w_.uclZM43, &w_, w_.font(), w_.AppFolder());
        // The link's steps fill the bar; the connection goes with the window.
        QObject::connect(w_.uclZM43, &uclZmif::Progress, dialog_.data(), &frmUpload::SetProgress);
    }
    void Show(const QString& caption) override
    {
        if (!dialog_)
            return;
        dialog_->setWindowTitle(caption);
        dialog_->show();
        dialog_->raise();
    }
    void SetLabel(const QString& text) override
    {
        if (dialog_)
            dialog_->SetProgressText(text);
    }
    void Unload() override
    {
        if (!dialog_)
            return;
        // The Cancel state is saved before the dialog goes, so Canceled() still answers correctly
        // after Unload.
        canceled_ = dialog_->Canceled();
        dialog_->hide();
        // deleteLater puts the deletion off until the event loop, so Unload can be called from
        // inside the dialog's own signal handling. clear() drops the pointer at once, so Loaded()
        // turns false immediately.
        dialog_->deleteLater();
        dialog_.clear();
    }
    bool Canceled() const override { return dialog_ ? dialog_->Canceled() : canceled_; }
    // Read as cancelled by the operation that shows the window, as after its Cancel button.
    void CancelForExit()
    {
        if (dialog_)
            dialog_->SetCanceled(true);
    }
    bool Loaded() const override { return !dialog_.isNull(); }

private:
    frmMain& w_;
    QPointer<frmUpload> dialog_;
    bool canceled_ = false;
};

class MainOperations::HostAdapter : public OperationsHost {
public:
    HostAdapter(frmMain& window, MainOperations& ops) : w_(window), ops_(ops) {}
    QWidget* Widget(Control c) const
    {
        // The index arithmetic relies on each group's enumerators being consecutive. For example,
        // Down3 minus Down0 gives 3, which selects cmdDown[3].
        const int i = static_cast<int>(c);
        switch (c) {
        case Control::SetPageButton: return w_.cmdInst[4];
        case Control::ExitButton: return w_.cmdInst[5];
        case Control::Down0: case Control::Down1: case Control::Down2: case Control::Down3: case Control::Down4:
            return w_.Download()->cmdDown[static_cast<size_t>(i - static_cast<int>(Control::Down0))];
        case Control::Auto0: case Control::Auto1: case Control::Auto2:
            return w_.Download()->chkAutoLoad[static_cast<size_t>(i - static_cast<int>(Control::Auto0))];
        case Control::Option0: case Control::Option1: case Control::Option2:
            return w_.Set()->cmdOption[static_cast<size_t>(i - static_cast<int>(Control::Option0))];
        case Control::Cal0: case Control::Cal1: case Control::Cal2:
            return w_.Set()->cmdCal[static_cast<size_t>(i - static_cast<int>(Control::Cal0))];
        // Any unmapped control yields null, which Enabled reports as disabled and SetEnabled
        // ignores.
        default: return nullptr;
        }
    }
    void AddStatusLine(const QString& text, const QColor& color) override { w_.AddStatusLine(text, color); }
    bool Enabled(Control c) const override { return Widget(c) && Widget(c)->isEnabled(); }
    void SetEnabled(Control c, bool e) override
    {
        if (QWidget* w = Widget(c))
            w->setEnabled(e);
    }
    bool AutoChecked(int i) const override { return w_.Download()->chkAutoLoad[static_cast<size_t>(i)]->isChecked(); }
    void SetAutoChecked(int i, bool c) override { w_.Download()->chkAutoLoad[static_cast<size_t>(i)]->setChecked(c); }
    void SetBusyCursor(bool busy) override
    {
        // QApplication override cursors stack. busy_ makes sure repeated busy calls push only one
        // wait cursor and repeated idle calls pop nothing extra.
        if (busy && !busy_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (!busy && busy_)
            QApplication::restoreOverrideCursor();
        busy_ = busy;
    }
    void SetDataChanged() override { w_.DataChanged = true; }
    void ArchiveSerialLog() override { w_.ArchiveSerialLog(); }
    void RefreshInstrumentPages() override
    {
        ops_.ShowDownloadStatus();
        // The three fills run in turn before Form_Resize, so column widths are computed from the
        // grids' final columns.
        ops_.ShowInstrumentInfo(w_.EnsureInstrument());
        ops_.ShowOptionPage();
        w_.Form_Resize();  // the grids' column widths follow their new columns
    }
    void ShowDownloadStatus() override { ops_.ShowDownloadStatus(); }
    void RestartWindow() override { w_.RestartWindow(); }
    // A tick is 100 ms, so Pause(5) waits 500 ms. The qint64 cast keeps the multiplication from
    // overflowing int.
    void Pause(int ticks) override { w_.uclZM43->Engine().WaitMilliseconds(qint64(ticks) * 100); }
    void EndProgram() override
    {
        // The zero-delay timer closes the window after the current event has been handled, so
        // EndProgram returns to its caller first.
        QTimer::singleShot(0, &w_, [w = &w_] { w->CloseWithoutQuestion(); });
    }
    void SetLamp(int lamp, LampColor color) override
    {
        // Any colour other than green or red is shown as grey.
        const LampColors& c = color == LampColor::Green ? kLampGreen : color == LampColor::Red ? kLampRed : kLampGrey;
        // The lamp number indexes shpStatus directly. The link events use lamps 0 and 1, and
        // SetCalLampsVisible shows or hides 2 and 3.
        w_.Download()->shpStatus[static_cast<size_t>(lamp)]->SetColors(c);
    }
    void SetCalLampsVisible(bool visible) override
    {
        DownloadPage* d = w_.Download();
        d->shpStatus[2]->setVisible(visible);
        d->shpStatus[3]->setVisible(visible);
        d->lblStatus[8]->setVisible(visible);
        d->lblStatus[9]->setVisible(visible);
    }

private:
    frmMain& w_;
    MainOperations& ops_;
    bool busy_ = false;
};

// ---- the operations ------------------------------------------------------------------------

MainOperations::MainOperations(frmMain& window)
    : window_(window),
      progress_(std::make_unique<ProgressAdapter>(window)),
      host_(std::make_unique<HostAdapter>(window, *this)),
      gate_(&*window.uclZM43)
{
    // The accessor calls EnsureInstrument on every use, so the controllers always reach the
    // window's current instrument, not one fixed at construction.
    auto instrument = [w = &window_]() -> clsInstrument& { return w->EnsureInstrument(); };
    uclZmif& link = *window.uclZM43;
    // download_ is built first because cal_ keeps references to its LiveReadings and
    // ReadingReceived. Those references stay valid as long as download_ lives.
    download_ = std::make_unique<DownloadController>(link, *host_, *progress_, gate_, instrument,
                                                     window_.MemoryImagePath());
    set_ = std::make_unique<SetCommands>(link, *host_, *progress_, gate_, instrument);
    cal_ = std::make_unique<CalibrationCommands>(link, *host_, *progress_, gate_, instrument,
                                                 download_->LiveReadings, download_->ReadingReceived);
    // Both wirings need the controllers built above. WireSetPage also sets download_'s
    // RefreshCalReadings callback.
    Wire();
    WireSetPage();
}

MainOperations::~MainOperations()
{
    // The hooks hold lambdas that capture this. Clearing them stops the window from calling into a
    // destroyed object.
    window_.hooks.ShowDownloadStatus = nullptr;
    window_.hooks.ShowInstrumentInfo = nullptr;
    window_.hooks.ShowOptionPage = nullptr;
}

void MainOperations::EndForExit()
{
    // The dialog is marked cancelled before the engine is ended. That way the operation, once
    // released from its wait, reads the cancellation.
    progress_->CancelForExit();
    window_.uclZM43->Engine().EndForExit();
}

void MainOperations::Wire()
{
    frmMain* w = &window_;
    DownloadPage* d = w->Download();
    // These hooks call back into the page fills from the window's own page switching.
    w->hooks.ShowDownloadStatus = [this] { ShowDownloadStatus(); };
    w->hooks.ShowInstrumentInfo = [this](clsInstrument& i) { ShowInstrumentInfo(i); };
    w->hooks.ShowOptionPage = [this] { ShowOptionPage(); };
    // The start's own long work (before the window shows): the operations' progress window
    // with the start's text and no Cancel, in the display font of the settings (the main window
    // takes it only later in the start).
    w->hooks.ShowProgress = [w](const QString& text) -> std::unique_ptr<QWidget> {
        // The dialog has no parent, and the returned unique_ptr owns it: the caller closes it by
        // dropping the pointer.
        auto progress = std::make_unique<frmUpload>(OperationMode::WritingFile, nullptr, nullptr,
                                                    shellsettings::ToQFont(modMain::CurrentSettings.DisplayFont),
                                                    w->AppFolder());
        progress->setWindowTitle(text);
        progress->SetProgressText(text);
        progress->show();
        return progress;
    };

    for (int i = 0; i < 5; ++i)
        QObject::connect(d->cmdDown[static_cast<size_t>(i)], &QPushButton::clicked, w, [this, i] {
            // The memory image path is filled in only when it is still empty, before each download
            // click, the import click and each connect.
            if (download_->ImagePath().isEmpty())
                download_->SetImagePath(window_.MemoryImagePath());
            download_->cmdDown_Click(i);
        });
    QObject::connect(d->cmdInportDat, &QPushButton::clicked, w, [this] {
        if (download_->ImagePath().isEmpty())
            download_->SetImagePath(window_.MemoryImagePath());
        download_->cmdInportDat_Click();
    });
    for (int i = 0; i < 3; ++i)
        QObject::connect(d->chkAutoLoad[static_cast<size_t>(i)], &QCheckBox::clicked, w,
                         [this, i] { download_->chkAutoLoad_Click(i); });
    // The boxes take clicks once the window has set them from the settings.
    download_->AutoLoadClickGuard = true;

    uclZmif* link = w->uclZM43;
    // Deferred calls run on the next event-loop pass with the window as context. Qt drops them if
    // the window is destroyed first.
    download_->SetDeferral([w](std::function<void()> f) { QTimer::singleShot(0, w, std::move(f)); });
    QObject::connect(link, &uclZmif::OnConnect, w, [this] {
        if (download_->ImagePath().isEmpty())
            download_->SetImagePath(window_.MemoryImagePath());
        download_->OnConnect();
    });
    // Only the first two of the five readings are passed on. The other three are ignored.
    QObject::connect(link, &uclZmif::Densty, w, [this](float& v1, float& v2, float&, float&, float&) {
        download_->Densty(v1, v2);
    });
    QObject::connect(link, &uclZmif::ConnectRetry, w, [this](int n) { download_->ConnectRetry(n); });
    // The instrument, intermediate and alarm messages all share one status-line handler.
    for (auto signal : {&uclZmif::InstMessage, &uclZmif::InterMessage, &uclZmif::AlarmMessage})
        QObject::connect(link, signal, w, [this](const QString& t) { download_->RelayedMessage(t); });
    QObject::connect(link, &uclZmif::DumpMessage, w, [this](const QString& t) { download_->DumpMessage(t); });
    QObject::connect(link, &uclZmif::LinkLost, w, [this] { download_->LinkLost(); });
    QObject::connect(link, &uclZmif::IrDAError, w, [this](int n) { download_->IrDAError(n); });
    QObject::connect(link, &uclZmif::TransferFailed, w, [] { QApplication::beep(); });
    QObject::connect(link, &uclZmif::SerialLogFailed, w, [w](const QString& text) { w->AddStatusLine(text, kRed); });
    // The suffix goes into the settings each time editing of the box ends.
    QObject::connect(d->txtSuffix, &QLineEdit::editingFinished, w,
                     [d] { modMain::CurrentSettings.FactoryRecordSuffix = d->txtSuffix->text(); });
    QObject::connect(w->Set()->cmdOptionDisp[8], &QPushButton::clicked, w, [this] { set_->FramDump(window_.AppFolder()); });
    // The tmrInter timer drives the Set page clocks.
    QObject::connect(&w->tmrInter, &QTimer::timeout, w, [this] { RefreshClocks(); });
}

void MainOperations::ShowDownloadStatus()
{
    DownloadPage* d = window_.Download();
    const clsInstrument& i = window_.EnsureInstrument();
    const int32_t status = window_.uclZM43->Status();
    // The identity shows when the status is neither 0 nor 1 and CommFlags is set, or when a stored
    // instrument is being viewed. For example, status 2 with CommFlags shows it, while status 1
    // blanks it unless the view is a stored one.
    const bool show = (status != 0 && status != 1 && i.CommFlags()) || window_.ShowingStoredInstrument;
    if (show)
        d->ShowIdentity(i.SerialNo(), i.StationID(), i.UserID());
    else
        d->ShowIdentity({}, {}, {});
    d->txtSuffix->setText(modMain::CurrentSettings.FactoryRecordSuffix);
}

void MainOperations::ShowInstrumentInfo(clsInstrument& instrument)
{
    InstrumentsPage* p = window_.Instruments();
    SpanState span;
    // The span state only carries the calibration controller's selection and Before readings into
    // the grid fill. It marks a span as running only while the gate's mode is SpanCalibration.
    span.spanRunning = gate_.Mode() == OperationMode::SpanCalibration;
    span.gasSelected = cal_->SpanGasSelected;
    span.beforeReadings = cal_->SpanBeforeReadings;
    const InstrumentLayout layout = ChooseLayout(window_.ShowingStoredInstrument, window_.uclZM43->Status(), instrument);
    const InstrumentInfoTexts t = operations::ShowInstrumentInfo(instrument, layout, p->vfgInst->Model(), p->vfgBump->Model(),
                                                     p->vfgInstSensor->Model(), span);
    p->setTitle(t.frameCaption);
    // Labels 7 and 9 are hidden yet still get their texts below, so the ROM number and sum are
    // kept current without showing.
    for (int k : {6, 7, 8, 9})
        p->lblInst[static_cast<size_t>(k)]->hide();
    p->lblInst[3]->setText(t.serialNo);
    p->lblInst[4]->setText(t.stationId);
    p->lblInst[5]->setText(t.userId);
    p->lblInst[7]->setText(t.romNumber);
    p->lblInst[9]->setText(t.sum);
}

}  // namespace operations
