/*
 * Drives the Data View page: it connects the page's widgets to handlers, loads the record that
 * `window_.Browse.Types` selects, and fills the table and, for trend types 1 and 2, the graph. It
 * also keeps the command buttons in step with what was loaded. Control runs from `cmdDetail_Click`
 * to `OpenDataView`, which keys and reloads the record, then through `RunShowDataTable` or
 * `RunShowTrendGraph` to `UpdateCommands`. The members `loaded_`, `browseViewBuilt_`,
 * `condensedView_` and `graph_` are shared by the loader, the option handlers and the export
 * commands. Mouse clicks on event cells or graph markers look up a matching alarm trend and hand
 * it to `hooks.ShowAlarmTrend`.
 */
#include "mainwindow/dataview/DataViewController.h"

#include "core/CommandLine.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "logs/trend/TrendRawData.h"
#include "logs/modTrendFile.h"
#include "mainwindow/dataview/CutShortNotice.h"
#include "mainwindow/dataview/DataTables.h"
#include "mainwindow/dataview/TextNumbers.h"
#include "mainwindow/dataview/DrillDown.h"
#include "mainwindow/dataview/FindAlarmTrend.h"
#include "mainwindow/dataview/ReloadFailure.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridView.h"
#include "platform/ui/Ui.h"
#include "mainwindow/dataview/WaitPointer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace dataview {

namespace {

// A trend with fewer plottable readings than this opens as a table only with the Graph option
// disabled; an alarm trend with a `DataCount` of 4, for example, goes to `tableOnly`.
constexpr int kMinGraphSamples = 5;

// A pointer icon that tells a click opens a trend: a small marker in the colour of its kind.
QPixmap TrendIcon(bool alarm)
{
    // The polygon's tip sits at (1,1), which is why the table cursor built from this icon uses
    // (1,1) as its hotspot.
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(alarm ? QColor(255, 0, 0) : QColor(0, 128, 255));
    p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(14, 7), QPoint(7, 8), QPoint(5, 14)}));
    return icon;
}

}  // namespace

// `Connect` must run before `EmptyPage`, because `EmptyPage` calls `SelectOption`, which uses the
// `options_` group that `Connect` creates.
DataViewController::DataViewController(frmMain& window) : window_(window), page_(*window.DataView())
{
    window_.hooks.OpenDataView = [this] { cmdDetail_Click(); };
    // Returns true only when the user picks the Report action; dismissing the menu returns false.
    PopupCertificateMenu = [this](const QPoint& at) {
        QMenu menu(&window_);
        QAction* report = menu.addAction(QStringLiteral("Report"));
        return ui::ExecMenu(menu, window_, at) == report;
    };
    Connect();
    EmptyPage();
    UpdateCommands();
}

DataViewController::~DataViewController()
{
    // Cleared so that the main window cannot call into a destroyed controller.
    window_.hooks.OpenDataView = nullptr;
}

void DataViewController::Connect()
{
    // The group is parented to the controller, so Qt deletes it along with the controller.
    options_ = new QButtonGroup(this);
    for (QRadioButton* option : page_.optBrowse)
        options_->addButton(option);
    // Index 0 of the browse options is the Table view and index 1 is the Graph view. Each lambda
    // captures its own copy of the index.
    for (int i = 0; i < 2; ++i) {
        connect(page_.optBrowse[i], &QRadioButton::clicked, this, [this, i] { optBrowse_Click(i); });
        connect(page_.optIr[i], &QRadioButton::clicked, this, [this, i] { optIr_Click(i); });
    }
    // Boxes 0 to 5 are data series, box 6 shows the event markers and box 7 shows the cursor, as
    // `chkBrowse_Click` treats them.
    for (int i = 0; i < 8; ++i)
        connect(page_.chkBrowse[i], &QCheckBox::clicked, this, [this, i] { chkBrowse_Click(i); });
    connect(page_.chkEvent, &QCheckBox::clicked, this, [this] { chkEvent_Click(); });
    connect(page_.chkOutline, &QCheckBox::clicked, this, [this] { chkOutline_Click(); });
    connect(page_.cmbBrowse, &QComboBox::activated, this, [this](int) { cmbBrowse_Click(); });
    for (int i = 0; i < 5; ++i)
        connect(page_.cmdBrowse[i], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
    // This raw-data box lives on another page of the main window, not on the Data View page.
    connect(window_.Data()->chkRawData, &QCheckBox::clicked, this, [this] { chkRawData_Click(); });
    connect(page_.vlnGraph, &uclVlnGraph::MouseDown, this,
            [this](int&, int&, float& x, float& y) { vlnGraph_MouseDown(x, y); });
    connect(page_.vlnGraph, &uclVlnGraph::MouseMove, this,
            [this](int&, int&, float& x, float& y) { vlnGraph_MouseMove(x, y); });
    // The table's mouse events arrive through `eventFilter`. Mouse tracking is needed so that
    // moves without a pressed button reach it and can change the cursor.
    page_.vfgBrowse->viewport()->installEventFilter(this);
    page_.vfgBrowse->viewport()->setMouseTracking(true);
}

// `rowAt` and `columnAt` give -1 outside the cells, and both handlers reject any row or column
// below 1. The event is passed on to the base filter, so the grid still handles it.
bool DataViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == page_.vfgBrowse->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            const int row = page_.vfgBrowse->rowAt(at.y());
            const int col = page_.vfgBrowse->columnAt(at.x());
            if (event->type() == QEvent::MouseMove)
                vfgBrowse_MouseMove(row, col);
            else
                vfgBrowse_MouseDown(mouse->button(), row, col, mouse->globalPosition().toPoint());
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Entry and loading ------------------------------------------------------------------

void DataViewController::cmdDetail_Click()
{
    // A `Types` value of 0 means no record has been chosen: the user is told so and the page is
    // left as it was.
    if (window_.Browse.Types == 0) {
        ui::Current().MessageBox(&window_, modMain::LoadMessage(kTextNoViewData), modMain::LoadMessage(kTextNoViewDataTitle),
                                 ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    // Both options are left unchecked after a bar-hole log, which calls `SelectOption(-1)`; in
    // that case the Table view is chosen.
    if (!page_.optBrowse[0]->isChecked() && !page_.optBrowse[1]->isChecked())
        SelectOption(0);
    condensedView_ = !modMain::CurrentSettings.CompletelyView;
    OpenDataView();
    window_.ShowPage(3);
    // A log opened in the Graph view has its table built, and scrolled, at the first switch.
    if (loaded_ && page_.optBrowse[0]->isChecked())
        ScrollTableStart();
    // Told once the page shows what the file holds; a switch of the condensed view reads the
    // same file again and does not tell it twice.
    if (loaded_)
        TellCutShort(&window_, ShownSampleFill(), CutShortUse::Show);
}

modTrendFile::SampleFileFill DataViewController::ShownSampleFill() const
{
    // Reports how the sample file was read, for interval, bar-hole and alarm trends only; every
    // other type gets a default-constructed fill.
    BrowseDatasType& browse = window_.Browse;  // the records are made on first use
    switch (browse.Types) {
    case 1:
    case 9: return browse.Interval->SampleFileRead();
    case 2: return browse.Alarm->SampleFileRead();
    default: return {};
    }
}

void DataViewController::SetCaption(int typeText)
{
    page_.setTitle(modMain::LoadMessage(kTextDataViewPage) + '(' + modMain::LoadMessage(typeText) + ')');
}

void DataViewController::SetBoxes(bool enabled)
{
    page_.chkEvent->setEnabled(enabled);
    page_.chkOutline->setEnabled(enabled);
}

// Any index outside 0 and 1, such as -1, leaves both options unchecked.
void DataViewController::SelectOption(int index)
{
    // An exclusive group keeps one option checked; "neither" needs it open for a moment.
    options_->setExclusive(false);
    for (int i = 0; i < 2; ++i)
        page_.optBrowse[i]->setChecked(i == index);
    options_->setExclusive(true);
}

bool DataViewController::GraphSelected() const
{
    // The Graph option counts only for trend types, so a checked Graph option on any other log
    // reads as false.
    return page_.optBrowse[1]->isChecked() && TrendType();
}

bool DataViewController::TrendType() const
{
    return window_.Browse.Types == 1 || window_.Browse.Types == 2;
}

void DataViewController::OpenDataView()
{
    WaitPointer wait;
    BrowseDatasType& browse = window_.Browse;
    clsInstrument& instrument = window_.EnsureInstrument();
    // Only the first two series boxes are preset here, from the instrument's enabled gases.
    for (int gas = 0; gas < 2; ++gas)
        page_.chkBrowse[gas]->setChecked(instrument.GasEnabled(gas));
    page_.optBrowse[0]->setEnabled(true);

    const QString database = modMain::DatabasePath;
    // Every record is keyed by sequence number, model name and database path before it is
    // reloaded.
    auto key = [&](auto& record) {
        record.SetSeqNo(browse.SeqNo);
        record.SetModelName(browse.ModelName());
        record.SetDatabasePath(database);
    };
    auto tableOnly = [&] {
        page_.optBrowse[0]->setEnabled(true);
        SelectOption(0);
        page_.optBrowse[1]->setEnabled(false);
        RunShowDataTable();
    };
    // A trend: its table, and its graph when it has enough readings to draw. Opened in the
    // Table view, its graph waits for the first switch to Graph, which builds it as this would.
    auto tableAndGraph = [&](bool graphable) {
        if (!graphable) {
            tableOnly();
            return;
        }
        page_.optBrowse[1]->setEnabled(true);
        if (!RunShowDataTable())
            return;
        if (page_.optBrowse[1]->isChecked())
            RunShowTrendGraph(false);
        else
            LeaveTrendGraphUnbuilt(page_, graph_);
    };
    // A reload that failed; true when the page may go on.
    auto reloaded = [&](bool ok, const logs::RecordIdentity& record, const QString& sampleFile = {}) {
        if (ok)
            return true;
        ReloadFailed(ReloadFailureOf(record, sampleFile));
        return false;
    };

    const auto reload = [](auto& record) { return record.ReLoad(); };
    // A log shown as a table only: keyed, reloaded, then the table is filled.
    auto openTable = [&](auto& record, auto reload) {
        SetBoxes(false);
        key(record);
        if (reloaded(reload(record), record)) {
            loaded_ = true;
            tableOnly();
        }
    };

    bool known = true;
    // The flag is reset before any reload, so a failed reload or a thrown database error leaves it
    // false.
    loaded_ = false;
    try {
        switch (browse.Types) {
        case 1:
        case 9: {
            // A bar-hole log (type 9) shows the summary grid, has no condensed view and, once it
            // loads, disables both view options.
            const bool bar = browse.Types == 9;
            SetCaption(bar ? kTextBarHole : kTextIntervalTrend);
            clsInterval& record = *browse.Interval;
            record.ClearDatas();
            if (bar)
                page_.vfgSummary->show();
            SetBoxes(!bar);
            if (!bar)
                page_.chkOutline->setChecked(condensedView_);
            key(record);
            record.SetDataFolder(modMain::DataFolder);
            bool switched = false;
            // The path once the log's row is read: an argument beside the reload might be taken first.
            const bool ok = record.ReLoad({bar ? false : condensedView_, modMain::ServiceMode}, &switched);
            if (!reloaded(ok, record, record.SampleFilePath()))
                break;
            loaded_ = true;
            WriteRawData();
            if (bar) {
                for (QRadioButton* o : page_.optBrowse)
                    o->setEnabled(false);
                // With neither option checked, `RunShowDataTable` receives `tableSelected` as
                // false.
                SelectOption(-1);
                RunShowDataTable();
                break;
            }
            // If the reload switched to the condensed view, the box is shown ticked and then
            // disabled, so that view cannot be turned off for this log.
            if (switched)
                condensedView_ = true;
            page_.chkOutline->setChecked(condensedView_);
            page_.chkOutline->setEnabled(!switched);
            tableAndGraph(CountPlottableSamples(record) >= kMinGraphSamples);
            break;
        }
        case 2: {
            clsAlarm& record = *browse.Alarm;
            record.ClearDatas();
            SetBoxes(false);
            key(record);
            record.SetDataFolder(modMain::DataFolder);
            const bool ok = record.ReLoad(modMain::ServiceMode);
            // The caption is chosen after the reload because it depends on the record's loaded
            // data. A `GasBaseInfo(12)` value of 2 gives the interval-trend caption, the same test
            // `ScrollTableStart` uses.
            SetCaption(record.GasBaseInfo(12).toInt() == 2 ? kTextIntervalTrend : kTextAlarmTrend);
            if (!reloaded(ok, record, record.SampleFilePath()))
                break;
            loaded_ = true;
            WriteRawData();
            tableAndGraph(record.DataCount() >= kMinGraphSamples);
            break;
        }
        case 3:
        case 10:
            SetCaption(browse.Types == 3 ? kTextCalHistory : kTextBumpTest);
            browse.History->ClearDatas();
            openTable(*browse.History, reload);
            break;
        case 5:
        case 6:
        case 7: {
            SetCaption(browse.Types == 5 ? kTextAlarmEvents : browse.Types == 6 ? kTextTroubleEvents : kTextPowerEvents);
            // The three event logs share `clsEventRecord`, so a single reference serves
            // `openTable` for any of them.
            clsEventRecord& record = browse.Types == 5   ? static_cast<clsEventRecord&>(*browse.AlarmEvent)
                                     : browse.Types == 6 ? static_cast<clsEventRecord&>(*browse.Trouble)
                                                         : static_cast<clsEventRecord&>(*browse.Power);
            openTable(record, reload);
            break;
        }
        case 14:
            SetCaption(kTextChangeSettings);
            openTable(*browse.Setting, reload);
            break;
        case 11:
        case 16: {
            SetCaption(browse.Types == 11 ? kTextSnapLog : kTextBenzeneSelect);
            clsSnapShot& record = browse.Types == 11 ? *browse.Snap : *browse.Benzene;
            record.ClearDatas();
            openTable(record, reload);
            break;
        }
        case 13:
            SetCaption(kTextLeakCheck);
            browse.Leak->ClearDatas();
            // The leak check takes its own reload call with an empty string, in place of the
            // default `reload`.
            openTable(*browse.Leak, [](clsLeak& r) { return r.ReLoad(QString()); });
            break;
        // Sensor changes reload no record: the page counts as loaded and the table is filled
        // straight away.
        case 8:
            SetCaption(kTextSensorChanges);
            SetBoxes(false);
            loaded_ = true;
            tableOnly();
            break;
        case 0:
            page_.setTitle(modMain::LoadMessage(kTextDataViewPage));
            SelectOption(0);
            page_.optBrowse[1]->setEnabled(false);
            SetBoxes(false);
            ui::Current().MessageBox(&window_, modMain::LoadMessage(kTextNoViewData),
                                     modMain::LoadMessage(kTextNoViewDataTitle), ui::Icon::Information, ui::Buttons::Ok);
            break;
        default:
            known = false;  // a type without a view: the page stays as it was
            break;
        }
    } catch (const db::Error& e) {
        ReloadFailed({e.Text(), false});
    }
    // An unknown type leaves the command buttons as they were.
    if (known)
        UpdateCommands();
    // Marks the view not shown now as unbuilt, so the first option switch after a load builds it.
    browseViewBuilt_ = false;
    page_.vfgBrowse->viewport()->update();
}

void DataViewController::ReloadFailed(const ReloadFailure& failure)
{
    // Clears `loaded_` before emptying the page, so that `UpdateCommands` and the commands see
    // nothing loaded.
    loaded_ = false;
    EmptyPage();
    TellReloadFailure(&window_, failure);
}

void DataViewController::EmptyPage()
{
    page_.vfgSummary->Model().SetRows(0);
    page_.vfgSummary->Model().SetCols(0);
    page_.vfgBrowse->Model().SetRows(0);
    page_.vfgBrowse->Model().SetCols(0);
    page_.vlnGraph->Clear();
    page_.vlnGraph->SetSampleCount(0);
    page_.vlnGraph->Refresh();
    page_.cmbBrowse->clear();
    // Only series boxes 0 to 5 are hidden; the event-marker box (6) and the cursor box (7) keep
    // their visibility.
    for (int i = 0; i < 6; ++i)
        page_.chkBrowse[i]->hide();
    SelectOption(0);
    page_.optBrowse[1]->setEnabled(false);
    SetBoxes(false);
}

// Returns false after emptying the page when the table cannot be built. This method only ever
// hides the summary grid; the bar-hole branch of `OpenDataView` is what shows it.
bool DataViewController::RunShowDataTable()
{
    TableState state;
    state.tableSelected = page_.optBrowse[0]->isChecked();
    state.eventOnly = page_.chkEvent->isChecked();
    state.debugControls = modMain::DebugControls;
    state.condensed = condensedView_;
    state.databasePath = modMain::DatabasePath;
    const TableResult result =
        ShowDataTable(window_.Browse, state, page_.vfgSummary->Model(), page_.vfgBrowse->Model());
    if (!result.error.isEmpty()) {
        ReloadFailed({result.error, false});
        return false;
    }
    if (!result.summaryVisible)
        page_.vfgSummary->hide();
    page_.vfgSummary->ApplyLayout();
    page_.vfgBrowse->ApplyLayout();
    return true;
}

void DataViewController::RunShowTrendGraph(bool redraw)
{
    ShowTrendGraph(page_, window_.Browse, graph_, redraw);
}

void DataViewController::WriteRawData()
{
    // Runs only while the raw-data box is ticked. It is called for trend loads alone: type 2
    // writes the alarm record, and types 1 and 9 write the interval record.
    if (!exportRawData_)
        return;
    QString error;
    const bool ok = window_.Browse.Types == 2
                        ? TrendRawData::WriteRawDataFile(window_.AppFolder(), *window_.Browse.Alarm, &error)
                        : TrendRawData::WriteRawDataFile(window_.AppFolder(), *window_.Browse.Interval, &error);
    if (!ok)
        ui::Current().MessageBox(&window_, modMain::LoadMessage(kTextFileError) + "\n" + error,
                                 modMain::LoadMessage(kTextFileErrorTitle), ui::Icon::Critical, ui::Buttons::Ok);
}

void DataViewController::ScrollTableStart()
{
    grid::GridView& view = *page_.vfgBrowse;
    BrowseDatasType& browse = window_.Browse;
    // Alarm trends whose `GasBaseInfo(12)` is not 2 are centred on the alarm moment; every other
    // log scrolls to the top.
    if (browse.Types == 2 && browse.Alarm->GasBaseInfo(12).toInt() != 2)
        CentreAlarmMoment(view);
    else
        view.scrollToTop();  // the titles and row 1 under them
}

// ---- Handlers ---------------------------------------------------------------------------

void DataViewController::optBrowse_Click(int)
{
    WaitPointer wait;
    BrowseDatasType& browse = window_.Browse;
    bool tableBuilt = false;
    // Whichever view `OpenDataView` did not build is built at most once per load, when it is first
    // selected, and `browseViewBuilt_` then records that.
    if (page_.optBrowse[0]->isChecked()) {
        if (!browseViewBuilt_) {
            tableBuilt = RunShowDataTable();
            browseViewBuilt_ = true;
        }
        page_.vlnGraph->hide();
        page_.vfgBrowse->show();
    } else {
        page_.vlnGraph->show();
        page_.vfgBrowse->hide();
        if (TrendType() && loaded_) {
            // The graph already exists, so only series boxes 0 to 2 are reset from the record's
            // `GasListInfo(s, 10)`, and the event-marker and cursor boxes are shown again.
            if (browseViewBuilt_) {
                const clsTrendRecord& record = browse.Types == 1 ? static_cast<const clsTrendRecord&>(*browse.Interval)
                                                                 : static_cast<const clsTrendRecord&>(*browse.Alarm);
                for (int s = 0; s < 3; ++s) {
                    const bool enabled = record.GasListInfo(s, 10).toBool();
                    page_.chkBrowse[s]->setChecked(enabled);
                    page_.chkBrowse[s]->setVisible(enabled);
                    page_.vlnGraph->SetSampleVisible(s, enabled);
                }
                page_.chkBrowse[6]->setVisible(true);
                page_.chkBrowse[7]->setVisible(true);
            } else {
                RunShowTrendGraph(false);
                browseViewBuilt_ = true;
            }
        }
        page_.vlnGraph->setFocus();
    }
    // The layout is refreshed first, so that the scroll below measures the table at its final
    // size.
    window_.Form_Resize();
    // Measured once the layout has given the table its size.
    if (tableBuilt && loaded_)
        ScrollTableStart();
    UpdateCommands();
}

void DataViewController::chkBrowse_Click(int index)
{
    uclVlnGraph& graph = *page_.vlnGraph;
    const bool on = page_.chkBrowse[index]->isChecked();
    // A series shows its events only while the event-marker box (6) is also ticked.
    if (index <= 5) {
        graph.SetSampleVisible(index, on);
        graph.SetEventVisible(index, on && page_.chkBrowse[6]->isChecked());
    } else if (index == 6) {
        // Box 6 switches the events of every series, plus the event set with id 1000, on or off
        // together.
        for (int s = 0; s < graph.SampleDataCount(); ++s)
            graph.SetEventVisible(s, on);
        graph.SetEventVisible(1000, on);
    } else {
        graph.SetCursorVisible(on);
    }
    RefreshGraph();
}

void DataViewController::chkEvent_Click()
{
    RunShowDataTable();
}

void DataViewController::chkOutline_Click()
{
    condensedView_ = page_.chkOutline->isChecked();
    // A condensed-view change reloads the whole log, which also resets `browseViewBuilt_`.
    OpenDataView();
    window_.Form_Resize();
}

void DataViewController::cmbBrowse_Click()
{
    // Combo text that is not a number converts to 0 and is ignored, so the zoom stays as it was.
    const int zoom = page_.cmbBrowse->currentText().toInt();
    if (zoom >= 1)
        page_.vlnGraph->SetZoom(static_cast<int16_t>(zoom));
    RefreshGraph();
}

void DataViewController::optIr_Click(int index)
{
    // Clicks are ignored while `graph_.irSyncing` is set.
    if (graph_.irSyncing)
        return;
    graph_.unitIR = index == 0 ? kUnitIrLel : kUnitIrVol;
    // The graph is redrawn in the chosen unit, and `Print` and `OpenAlarmTrend` pass that unit on.
    RunShowTrendGraph(true);
    page_.vlnGraph->Refresh();
    page_.vlnGraph->setFocus();
}

void DataViewController::chkRawData_Click()
{
    exportRawData_ = window_.Data()->chkRawData->isChecked();
}

void DataViewController::RefreshGraph()
{
    // A hidden graph is neither refreshed nor given focus.
    if (page_.vlnGraph->isVisible()) {
        page_.vlnGraph->Refresh();
        page_.vlnGraph->setFocus();
    }
}

// ---- Drill-down -------------------------------------------------------------------------

EventLink DataViewController::GraphEventAt(float x, float y, OleDate& date) const
{
    const uclVlnGraph& graph = *page_.vlnGraph;
    if (!page_.chkBrowse[6]->isChecked())
        return EventLink::None;  // markers hidden: the graph takes no event clicks
    QString text;
    // x is converted to a data position by `xData`, and y is rounded to the nearest integer,
    // before the search. The matched event's text decides the kind of link.
    graph.SearchEvent(graph.xData(x), static_cast<int32_t>(std::lround(y)), date, text);
    return GraphEventLink(text);
}

void DataViewController::vlnGraph_MouseDown(float x, float y)
{
    uclVlnGraph& graph = *page_.vlnGraph;
    OleDate date = 0;
    if (GraphEventAt(x, y, date) == EventLink::None) {
        graph.SetMousePointer(0);
        return;
    }
    // The pointer is changed while the alarm trend is looked up and restored afterwards, whether
    // or not one is found.
    graph.SetMousePointer(11);
    OpenAlarmTrend(date);
    graph.SetMousePointer(0);
}

void DataViewController::vlnGraph_MouseMove(float x, float y)
{
    uclVlnGraph& graph = *page_.vlnGraph;
    OleDate date = 0;
    const EventLink link = GraphEventAt(x, y, date);
    if (link == EventLink::None) {
        graph.SetMousePointer(0);
        return;
    }
    // Over a linked marker the pointer becomes the trend icon, red for an alarm trend and blue
    // otherwise.
    graph.SetMouseIcon(TrendIcon(link == EventLink::AlarmTrend));
    graph.SetMousePointer(99);
}

void DataViewController::vfgBrowse_MouseDown(Qt::MouseButton button, int row, int col, const QPoint& globalPos)
{
    const grid::GridModel& table = page_.vfgBrowse->Model();
    // A right-click serves only the calibration history (type 3), and only outside Japanese
    // messages unless debug mode is on. It offers the certificate report for the row that
    // `CertificateBeforeRow` picks.
    if (button == Qt::RightButton) {
        if (modMain::MessageLanguage() == QLatin1String("JP") && !modMain::DebugMode)
            return;
        if (window_.Browse.Types != 3 || !loaded_)
            return;
        const std::optional<int> before = CertificateBeforeRow(table, row, col);
        if (!before || !hooks.CertificateReport)
            return;
        // The row is stored before the menu opens, and `CertificateReport` receives it only when
        // Report is chosen.
        certificateRow_ = *before;
        if (PopupCertificateMenu && PopupCertificateMenu(globalPos))
            hooks.CertificateReport(certificateRow_);
        return;
    }
    // A left-click follows events only in interval trends (type 1) and only on data cells, never
    // on the title row or column 0.
    if (window_.Browse.Types != 1 || row < 1 || col < 1)
        return;
    const QColor colour = table.CellBackColor(row, col);
    // The cell must have a set background colour and text that `CellEventLink` recognises as a
    // link.
    if (!colour.isValid() || CellEventLink(table.TextMatrix(row, col)) == EventLink::None)
        return;
    // The event's own date value kept with the row: a date read back from the cell's text
    // would lose the century of a two-digit year and any era prefix.
    const std::optional<RowMoment> moment = IntervalRowMoment(table, row);
    if (!moment)
        return;  // a row the table keeps no moment of is no event to follow
    // The wait cursor covers only the table's viewport while the alarm trend is looked up.
    page_.vfgBrowse->viewport()->setCursor(Qt::WaitCursor);
    OpenAlarmTrend(moment->date);
    page_.vfgBrowse->viewport()->unsetCursor();
}

void DataViewController::vfgBrowse_MouseMove(int row, int col)
{
    const grid::GridModel& table = page_.vfgBrowse->Model();
    EventLink link = EventLink::None;
    if (window_.Browse.Types == 1 && row >= 1 && col >= 1 && table.CellBackColor(row, col).isValid())
        link = CellEventLink(table.TextMatrix(row, col));
    QWidget* viewport = page_.vfgBrowse->viewport();
    if (link == EventLink::None)
        viewport->unsetCursor();
    else
        viewport->setCursor(QCursor(TrendIcon(link == EventLink::AlarmTrend), 1, 1));
}

void DataViewController::OpenAlarmTrend(OleDate eventDate)
{
    const BrowseDatasType& browse = window_.Browse;
    int64_t found = -1;
    // `FindAlarmTrend` returns a negative value when no alarm trend matches the event date; a
    // database error is reported and nothing is opened.
    try {
        found = FindAlarmTrend(browse.SeqNo, window_.Browse.Interval->GasBaseInfo(8).toString(), eventDate,
                               browse.ModelName());
    } catch (const db::Error& e) {
        ui::Current().MessageBox(&window_, modMain::LoadMessage(modMain::kTextDatabaseError, {e.Text()}),
                                 modMain::LoadMessage(kTextDatabaseTitle), ui::Icon::Critical, ui::Buttons::Ok);
        return;
    }
    if (found < 0) {
        ui::Current().MessageBox(&window_, modMain::LoadMessage(kTextTrendNotFound), modMain::LoadMessage(kTextTrendSearch),
                                 ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    // The link is kept on the controller with data type 2 (an alarm trend), the event date and the
    // current IR unit, then handed to the hook.
    trendLink_ = TrendLink{found, 2, eventDate, browse.ModelName(), graph_.unitIR};
    if (hooks.ShowAlarmTrend)
        hooks.ShowAlarmTrend(trendLink_);
}

// ---- Print source -----------------------------------------------------------------------

const grid::GridModel& DataViewController::BrowseTable() const
{
    return page_.vfgBrowse->Model();
}

const grid::GridModel& DataViewController::SummaryTable() const
{
    return page_.vfgSummary->Model();
}

bool DataViewController::SeriesChecked(int series) const
{
    // Only series 0 to 2 are reported; any other index reads as unchecked.
    return series >= 0 && series < 3 && page_.chkBrowse[series]->isChecked();
}

void DataViewController::UpdateCommands()
{
    const bool graphView = GraphSelected();
    // Copy and Export need either the Graph view or an export-text hook, matching the checks
    // inside `Copy` and `Export`.
    const bool exportable = graphView || static_cast<bool>(hooks.MakeExportText);
    page_.cmdBrowse[0]->setEnabled(loaded_ && static_cast<bool>(hooks.Print));
    page_.cmdBrowse[1]->setEnabled(loaded_ && exportable);
    page_.cmdBrowse[2]->setEnabled(loaded_ && exportable);
    // Summary stays disabled for bar-hole logs (type 9), whose summary grid `OpenDataView` always
    // shows.
    page_.cmdBrowse[3]->setEnabled(loaded_ && window_.Browse.Types != 9);
}

}  // namespace dataview
