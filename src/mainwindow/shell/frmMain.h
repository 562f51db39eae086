// The main window: seven pages on one rectangle at the left, a column of page buttons at the
// right, the link control uclZM43, and the start-up and shutdown of the program.
//
// Page contents plug in through frmMain::Hooks: each page switch first runs the page's fill
// hook (empty by default), then shows the page and lays it out. A page's controls are public
// members of its class (Download(), Instruments(), Data(), DataView(), History(), Set(),
// Time()); Form_Resize() lays out the first visible page again after a fill changed it.
#pragma once

#include "mainwindow/shell/BrowseDatasType.h"
#include "mainwindow/shell/DataPage.h"
#include "mainwindow/shell/DataViewPage.h"
#include "mainwindow/shell/DownloadPage.h"
#include "mainwindow/shell/HistoryPage.h"
#include "mainwindow/shell/InstrumentsPage.h"
#include "mainwindow/shell/Lamp.h"
#include "mainwindow/shell/SetPage.h"
#include "mainwindow/shell/TimePage.h"

#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class clsInstrument;
class uclZmif;

class frmMain : public QWidget {
    Q_OBJECT

public:
    // What the pages' own code does when a page is opened. Each runs before the page is shown.
    struct Hooks {
        std::function<void()> ShowDownloadStatus;
        std::function<void(clsInstrument&)> ShowInstrumentInfo;
        std::function<void()> BuildLogTree;
        std::function<void()> RefreshDataPage;
        std::function<void()> ShowCalHistory;
        std::function<void()> ShowBumpHistory;
        std::function<void()> ShowOptionPage;
        std::function<void()> FillSerialList;
        // The Data page's detail grid of a list item (key, model) and the Data View's opening of
        // the browsed log; filled by the detail view and the Data View.
        std::function<void(const QString& key, const QString& model)> ShowLogDetail;
        std::function<void()> OpenDataView;
        // A progress window with the text, shown until it is destroyed (work of the start that
        // takes its time, before the window shows); filled by the operations.
        std::function<std::unique_ptr<QWidget>(const QString& text)> ShowProgress;
    };

    // The link control is created here unless one is given (tests pass one on a fake port).
    explicit frmMain(QWidget* parent = nullptr, uclZmif* link = nullptr);
    ~frmMain() override;

    Hooks hooks;
    // Finds the instrument's USB serial converters by USB identifier (their port names); empty:
    // the system's finder. Tests give their own, so that the machine's devices decide nothing.
    std::function<QStringList(const QString& identifier)> findConverters;

    DownloadPage* Download() const { return download_; }
    InstrumentsPage* Instruments() const { return instruments_; }
    DataPage* Data() const { return data_; }
    DataViewPage* DataView() const { return dataView_; }
    HistoryPage* History() const { return history_; }
    SetPage* Set() const { return set_; }
    TimePage* Time() const { return time_; }

    std::array<Page*, layout::kPageCount> fraMenu{};
    std::array<QToolButton*, layout::kPageButtonCount> cmdInst{};
    uclZmif* uclZM43 = nullptr;
    QTimer tmrInter;

    // Form state shared by the pages' code. DataChanged: logs were stored since the Data page
    // built its tree (set by every download, cleared by the page once it has rebuilt).
    // ShowingStoredInstrument: the Instruments page shows a stored log's instrument.
    bool DataChanged = true;
    bool ShowingStoredInstrument = false;

    // The stored log chosen for viewing.
    BrowseDatasType Browse;

    // The memory-image file, ZL4.DAT in the application folder (known once the window loaded).
    QString MemoryImagePath() const { return memoryImagePath_; }
    // True until the first activation wrote the standby line (again after a restart).
    bool FirstActivation() const { return firstActivation_; }

    // The window's own instrument, created on first use.
    clsInstrument& EnsureInstrument();
    clsInstrument* CurrentInstrument() const { return currentInstrument_.get(); }

    // A page button's caption (shown wrapped onto lines that fit the button).
    void SetButtonCaption(int index, const QString& caption);
    QString ButtonCaption(int index) const { return buttonCaption_[index]; }
    // The page buttons' captions in one size that fits them all on the buttons as they are now.
    void FitButtonCaptions();

    // Page buttons: fill, switch, lay out (index 5 closes the window).
    void cmdInst_Click(int index);
    // Hides every page and shows one, then lays it out (pages opened without a button).
    void ShowPage(int page);
    // Index of the first visible page, or -1.
    int VisiblePage() const;

    // The layout routine: minimum size, page frames, the first visible page, page buttons.
    void Form_Resize();
    // The first activation shows the Download page and writes the standby line.
    void Form_Activate();

    // Start-up and shutdown (frmMainStartup.cpp).
    // Runs the start-up sequence; false when the program must end (another copy holds the
    // database). The message has been shown then.
    bool Form_Load();
    void InitMainDefaults();
    void LoadMainCaptions();
    bool OpenCommPort();
    // The port error text with the reason the last opening left no usable port (the device and
    // the system's reason, or no converter found).
    QString PortErrorLine() const;
    void SaveDisplaySettings();
    // The window's part of the restart after the instrument was switched off: settings written,
    // defaults applied, settings read back, font and colours applied again, the Download page
    // shown again with its standby line, the port reopened.
    void RestartWindow();
    // Closing: asks "End ?" unless closing without question was requested (a clean stop by
    // signal); Form_Unload runs once when the window closes.
    void CloseWithoutQuestion();
    void Form_Unload();

    // Status box and communication-log files.
    void AddStatusLine(const QString& text, const QColor& color);
    void ArchiveSerialLog();

    // The Set page's display buttons: 0 the font dialog, 1 to 3 the graph colours, 7 the
    // detail settings dialog on the window's own instrument.
    void cmdOptionDisp_Click(int index);

    // The display font on every control (page titles stay bold).
    void ApplyDisplayFont(const QFont& font);

    // The application folder: the current folder at start-up.
    QString AppFolder() const { return appFolder_; }

    // Whether the window has been unloaded (settings written, lock released).
    bool Unloaded() const { return unloaded_; }

signals:
    void PageShown(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    DownloadPage* download_;
    InstrumentsPage* instruments_;
    DataPage* data_;
    DataViewPage* dataView_;
    HistoryPage* history_;
    SetPage* set_;
    TimePage* time_;
    std::unique_ptr<clsInstrument> currentInstrument_;
    bool inResize_ = false;
    bool closeWithoutQuestion_ = false;
    bool unloaded_ = false;
    bool loaded_ = false;  // the start-up ran, so the unload has settings to write
    // The settings (as written, undated) of the last save that failed and was reported; empty
    // when the last save went well.
    QString failedSettingsText_;
    bool firstActivation_ = true;
    QString appFolder_;
    QString portFailure_;  // why the last port opening left no usable port; empty when it did not
    QString memoryImagePath_;
    std::array<QString, layout::kPageButtonCount> buttonCaption_;

    // The port error line in red in the status box (and the log once it is started), the port
    // lamp red and the connect lamp grey.
    void ShowPortFailure();
};
