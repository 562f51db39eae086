/*
 * Builds the alarm-trend pop-up's controls at designed twip positions, loads the trend record a
 * TrendLink names, and shows it as a table with its summary or as a graph. Form_Load copies the
 * Data View page's choices, then LoadTrendRecord fills the table and, when there are enough
 * samples, the graph; optBrowse_Click applies the chosen view. Form_Resize places every control
 * through popup::LayoutPopup, reading the hidden or shown state the fills leave behind. loaded_
 * gates the commands, unitIR_ carries the IR unit between graph fills, and centrePending_ holds
 * back the alarm row's centring until the window is shown.
 */
#include "popup/frmIntermittence.h"

#include "core/Settings.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "core/ui/DialogFont.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"
#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/ui/Ui.h"
#include "popup/PopupGraph.h"
#include "popup/PopupLayout.h"
#include "mainwindow/dataview/CutShortNotice.h"
#include "mainwindow/dataview/DataTables.h"
#include "mainwindow/dataview/ReloadFailure.h"
#include "mainwindow/dataview/TextNumbers.h"
#include "mainwindow/dataview/WaitPointer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>

using modMain::LoadMessage;
using twips::Design;

namespace {

// The Event Only box's designed width.
constexpr float kEventDesignWidth = 1575;

// The window's pictures: an alarm trend, or an interval trend by its sampling kind.
QIcon TrendIcon(bool intervalKind, bool graph)
{
    // Four pictures from the current style: an interval trend gets the detailed or list view icon,
    // and an alarm trend gets the warning or information icon, for the graph and table view
    // respectively.
    const QStyle::StandardPixmap picture = intervalKind ? (graph ? QStyle::SP_FileDialogDetailedView
                                                                 : QStyle::SP_FileDialogListView)
                                                        : (graph ? QStyle::SP_MessageBoxWarning
                                                                 : QStyle::SP_MessageBoxInformation);
    return QApplication::style()->standardIcon(picture);
}

}  // namespace

// Every control is parented to fraBody and sized in design twips; most are created at 0,0 because
// Form_Resize places them. The summary, the event box, the eight boxes and the IR frame start
// hidden, and later fills and loads decide what shows.
frmIntermittence::frmIntermittence(frmMain& main, QWidget* parent) : QDialog(parent), main_(main)
{
    setModal(true);
    setMinimumSize(twips::ToPixels(popup::kMinWidth), twips::ToPixels(popup::kMinHeight));
    fraMenu = new QGroupBox(this);
    fraMenu->setProperty("designBold", true);
    fraBody = new QWidget(fraMenu);
    optBrowse[0] = new QRadioButton(fraBody);
    Design(optBrowse[0], 120, 240, 1092, 252);
    optBrowse[1] = new QRadioButton(fraBody);
    Design(optBrowse[1], 1332, 240, 972, 252);
    chkEvent = new QCheckBox(fraBody);
    Design(chkEvent, 2424, 240, kEventDesignWidth, 252);
    chkEvent->hide();
    vfgSummary = new grid::GridView(fraBody);
    vfgSummary->hide();
    vfgBrowse = new grid::GridView(fraBody);
    vlnGraph = new uclVlnGraph(fraBody);
    vfgBrowse->SetHeadingRowFrozen(true);
    // Both grids are read-only and stretch their last column to the grid's width.
    for (grid::GridView* g : {vfgSummary, vfgBrowse}) {
        g->horizontalHeader()->setStretchLastSection(true);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    for (int i = 0; i < 8; ++i) {
        chkBrowse[i] = new QCheckBox(fraBody);
        // Boxes 6 and 7 are the event and cursor boxes (see chkBrowse_Click) and are designed 1035
        // wide; the series boxes get 2000.
        Design(chkBrowse[i], 0, 0, i >= 6 ? 1035 : 2000, 252);
        chkBrowse[i]->hide();
    }
    lblTitle1 = new QLabel(fraBody);
    cmbBrowse = new QComboBox(fraBody);
    Design(cmbBrowse, 0, 0, 1452, 315);
    fraIr = new QGroupBox(QStringLiteral("IR Range Select"), fraBody);
    Design(fraIr, 0, 0, 2775, 585);
    fraIr->hide();
    optIr[0] = new QRadioButton(QStringLiteral("%LEL"), fraIr);
    Design(optIr[0], 120, 240, 855, 255);
    // %LEL is the default choice until ShowTrendGraph checks the option matching unitIR_.
    optIr[0]->setChecked(true);
    optIr[1] = new QRadioButton(QStringLiteral("vol%"), fraIr);
    Design(optIr[1], 1080, 240, 735, 255);
    for (int i = 0; i < 6; ++i) {
        lblIrCh[i] = new QLabel(fraIr);
        lblIrCh[i]->setFrameShape(QFrame::Box);
        lblIrCh[i]->setAutoFillBackground(true);
        // Six swatches 120 twips apart from 1920, each 135 wide: swatch 2, for example, stands at
        // 2160.
        Design(lblIrCh[i], 1920 + 120 * i, 240, 135, 255);
    }
    for (int i = 0; i < 5; ++i)
        cmdBrowse[i] = new QPushButton(fraBody);
    cmdBrowse[1]->hide();

    // The Table and Graph options in a group of their own: left to themselves they would take
    // the IR unit's options inside this frame for partners, and a click on the chosen view
    // would clear it (as the Data View's page does, one view stays chosen).
    auto* views = new QButtonGroup(this);
    for (QRadioButton* option : optBrowse)
        views->addButton(option);

    // User input only: options and boxes set from code do not run these, and every fill leaves
    // the graph in the state its boxes show.
    for (int i = 0; i < 2; ++i)
        connect(optBrowse[i], &QRadioButton::clicked, this, [this] { optBrowse_Click(); });
    for (int i = 0; i < 8; ++i)
        connect(chkBrowse[i], &QCheckBox::clicked, this, [this, i] { chkBrowse_Click(i); });
    connect(cmbBrowse, &QComboBox::activated, this, [this] { cmbBrowse_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optIr[i], &QRadioButton::clicked, this, [this, i] { optIr_Click(i); });
    // Only commands 0, 2, 3 and 4 get a handler, matching the cases cmdBrowse_Click acts on.
    for (int i : {0, 2, 3, 4})
        connect(cmdBrowse[i], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
}

// The holder gets the name as well, because LoadTrendRecord gives the record Browse.ModelName()
// before it reloads.
void frmIntermittence::SetModelName(const QString& name)
{
    modelName_ = name;
    Browse.SetModelName(name);
}

bool frmIntermittence::SeriesChecked(int series) const
{
    // Only boxes 0 to 2 are series; any other index reports false instead of reading a box.
    return series >= 0 && series < 3 && chkBrowse[series]->isChecked();
}

void frmIntermittence::ApplyFont()
{
    coreui::ApplyFont(*this, main_.font());
}

void frmIntermittence::LoadCaptions()
{
    const DataViewPage& page = *main_.DataView();
    // The plain page caption; LoadTrendRecord later adds the trend kind in brackets.
    fraMenu->setTitle(LoadMessage(kTextDataViewPage));
    LoadBrowseCaptions(optBrowse, chkBrowse, lblTitle1, cmdBrowse, chkEvent);
    // QStringList::value gives an empty caption when the page has fewer gas names; ShowTrendGraph
    // later replaces the captions of boxes 0 to 2.
    chkBrowse[0]->setText(page.gasNames.value(0));
    chkBrowse[1]->setText(page.gasNames.value(1));
    // The designed sizes, unless the caption in the display font needs more room.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(optBrowse[0]), static_cast<QAbstractButton*>(optBrowse[1]),
                               static_cast<QAbstractButton*>(chkEvent), static_cast<QAbstractButton*>(chkBrowse[6]),
                               static_cast<QAbstractButton*>(chkBrowse[7])}) {
        const QSize hint = b->sizeHint();
        // Controls only grow: a control designed at 73 pixels whose caption needs 80 becomes 80
        // wide, and one needing 60 stays 73.
        b->resize(std::max(b->width(), hint.width()), std::max(b->height(), hint.height()));
    }
    // The six series boxes take the event box's height so that their rows line up with it.
    for (int i = 0; i < 6; ++i)
        chkBrowse[i]->resize(chkBrowse[i]->width(), chkEvent->height());
    cmbBrowse->resize(cmbBrowse->width(), std::max(cmbBrowse->height(), cmbBrowse->sizeHint().height()));
}

void frmIntermittence::Form_Load(const dataview::TrendLink& link)
{
    link_ = link;
    SetModelName(link.modelName);
    SetUnitIR(link.unitIR);
    const DataViewPage& page = *main_.DataView();

    // A fresh window: the Table view, nothing of the last record's graph shown.
    optBrowse[0]->setChecked(true);
    vfgSummary->hide();
    fraIr->hide();
    // Cleared so that the layout does not reserve room for the last record's IR frame before this
    // record's graph fill sets the tag again.
    fraIrTag.clear();
    for (QCheckBox* box : chkBrowse)
        box->hide();

    ApplyFont();
    // The number after "P.No." depends only on whether the language text is "JP".
    setWindowTitle(LoadMessage(modMain::kTextProgramTitle) + QStringLiteral(" [P.No.") +
                   (modMain::LoadMessageOrEmpty(modMain::kTextLanguage) == QLatin1String("JP") ? QStringLiteral("07114")
                                                                                                : QStringLiteral("07115")) +
                   QStringLiteral("]"));
    LoadCaptions();
    resize(main_.size());
    // A first layout at the main window's size; optBrowse_Click lays the window out again once the
    // view is known.
    Form_Resize();
    vfgSummary->setVisible(!page.vfgSummary->isHidden());
    if (QScreen* screen = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred on the main window's screen, falling back to the primary one; for example, a
        // 1000-pixel window on a 1920-wide screen at 0 gets its left edge at 460.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }

    const bool table = page.optBrowse[0]->isChecked();
    const bool graph = page.optBrowse[1]->isChecked();
    vfgBrowse->setVisible(table);
    vlnGraph->setVisible(graph);
    lblTitle1->setVisible(graph);
    cmbBrowse->setVisible(graph);
    for (int i = 0; i < 8; ++i)
        chkBrowse[i]->setChecked(page.chkBrowse[i]->isChecked());
    // Graph only when the page shows the graph and not the table; if both or neither are checked
    // there, the Table is chosen.
    optBrowse[graph && !table ? 1 : 0]->setChecked(true);

    // LoadTrendRecord may force the Table option (fewer than 5 samples), so optBrowse_Click runs
    // after it to apply the final choice.
    LoadTrendRecord();
    optBrowse_Click();
}

void frmIntermittence::LoadTrendRecord()
{
    const DataViewPage& page = *main_.DataView();
    // The frame stays hidden during the fill and is shown again on both paths below.
    fraMenu->hide();
    chkBrowse[0]->setChecked(page.chkBrowse[0]->isChecked());
    chkBrowse[1]->setChecked(page.chkBrowse[1]->isChecked());
    Browse.Types = link_.types;
    clsAlarm& record = *Browse.Alarm;
    // The record is cleared and then given its model and SeqNo, because ReLoad finds the log by
    // them.
    record.ClearDatas();
    record.SetModelName(Browse.ModelName());
    chkEvent->setEnabled(false);
    record.SetSeqNo(link_.seqNo);
    // A log gone from the database since the Data View found it leaves the record as cleared,
    // with no row and so no folder read: the window opens empty. A sample file that cannot be
    // read is told as the Data View tells it, and nothing is offered that would act on samples
    // that are not there.
    loaded_ = record.ReLoad() || record.Head().FolderID.isEmpty();
    if (!loaded_) {
        vfgSummary->hide();
        dataview::TellReloadFailure(this, dataview::ReloadFailureOf(record, record.SampleFilePath()));
    } else {
        dataview::TellCutShort(this, record.SampleFileRead(), dataview::CutShortUse::Show);
    }
    // Print needs loaded samples and a print job. Export is gated again in optBrowse_Click by the
    // export builder.
    cmdBrowse[0]->setEnabled(loaded_ && bool(print_));
    cmdBrowse[2]->setEnabled(loaded_);
    cmdBrowse[3]->setEnabled(loaded_);

    // Sampling 2 is treated as an interval trend; any other value is treated as an alarm trend.
    const bool intervalKind = record.Head().Sampling == 2;
    fraMenu->setTitle(LoadMessage(kTextDataViewPage) + u'(' +
                      LoadMessage(intervalKind ? dataview::kTextIntervalTrend : dataview::kTextAlarmTrend) + u')');
    // Fewer than 5 samples gets no graph: with 4 samples only the table is filled and Graph is
    // disabled, while with 5 the graph is filled as well.
    if (record.DataCount() < 5) {
        optBrowse[0]->setChecked(true);
        optBrowse[1]->setEnabled(false);
        ShowDataTable();
        fraMenu->show();
        return;
    }
    optBrowse[1]->setEnabled(true);
    ShowDataTable();
    // Filled here so that the boxes, captions and zoom list match the record even while the table
    // is shown.
    ShowTrendGraph(false);
    fraMenu->show();
}

void frmIntermittence::optBrowse_Click()
{
    dataview::WaitPointer wait;
    const bool intervalKind = Browse.Alarm->Head().Sampling == 2;
    const bool table = optBrowse[0]->isChecked();
    if (table) {
        vlnGraph->hide();
        vfgBrowse->show();
    } else {
        vfgBrowse->hide();
        vlnGraph->show();
        // The graph is refilled on every switch to it, with keepUnit false, so the series boxes
        // are ticked and shown from the fill's result.
        ShowTrendGraph(false);
    }
    setWindowIcon(TrendIcon(intervalKind, !table));
    // The text export needs the export builder; the graph's picture does not.
    cmdBrowse[2]->setEnabled(loaded_ && (!table || bool(makeExportText_)));
    // Switching views changes which controls and widths the layout must allow for.
    Form_Resize();
}

void frmIntermittence::Form_Resize()
{
    // A minimized window has no size worth laying out.
    if (isMinimized())
        return;
    popup::PopupLayoutInput in;
    in.OuterW = twips::Width(this);
    in.OuterH = twips::Height(this);
    in.Graph = optBrowse[1]->isChecked();
    in.SummaryVisible = !vfgSummary->isHidden();
    in.IrTag = fraIrTag;
    in.IrVisible = !fraIr->isHidden();
    for (int i = 0; i < 8; ++i)
        in.BoxVisible[i] = !chkBrowse[i]->isHidden();
    in.BrowseCols = vfgBrowse->Model().Cols();
    in.SummaryCols = vfgSummary->Model().Cols();
    in.OptWidth0 = twips::Width(optBrowse[0]);
    in.OptWidth1 = twips::Width(optBrowse[1]);
    in.OptHeight = twips::Height(optBrowse[0]);
    in.EventNeed = fontfit::ButtonWidth(chkEvent);
    // The event box keeps at least its designed width: a need of 1400 gives 1575, and a need of
    // 1800 gives 1800.
    in.EventWidth = std::max(kEventDesignWidth, in.EventNeed);
    in.EventHeight = twips::Height(chkEvent);
    in.BoxHeight = twips::Height(chkBrowse[0]);
    in.ZoomLabelWidth = twips::Width(lblTitle1);
    in.ComboWidth = twips::Width(cmbBrowse);
    // The radio row stands 240 twips into the frame; a taller title in this font pushes it down.
    in.TitleShift = float(twips::FromPixels(std::max(0, fraMenu->contentsRect().top() + 2 - twips::ToPixels(240))));
    in.DateColumnMin = vfgBrowse->TextWidth(1);
    in.Browse = MeasureGrid(*vfgBrowse, true);
    in.Summary = MeasureGrid(*vfgSummary, false);
    // Room for the IR frame is counted when the tag reads "true" in any case or the frame is
    // already shown.
    MeasureBrowseRows(in, *this, fraIrTag.toUpper() == QLatin1String("TRUE") || !fraIr->isHidden());

    popup::PopupLayout r = popup::LayoutPopup(in);
    // The first pass may ask for a bigger window. After the resize the actual size is read back,
    // since the window may not take the size asked for, and the second pass lays out on that size;
    // only its results are placed.
    if (r.Resized) {
        resize(twips::ToPixels(r.OuterW), twips::ToPixels(r.OuterH));
        in.OuterW = twips::Width(this);
        in.OuterH = twips::Height(this);
    }
    in.SW = twips::Width(this);
    in.SH = twips::Height(this);
    r = popup::LayoutPopup(in);

    twips::Place(fraMenu, r.fraMenu);
    twips::Place(fraBody, r.body);
    fraIr->setVisible(r.IrVisible);
    // The layout can hide all eight boxes at once; it never shows them here, because the graph
    // fill decides which ones show.
    if (r.BoxesHidden)
        for (QCheckBox* box : chkBrowse)
            box->hide();
    lblTitle1->setVisible(r.ZoomVisible);
    cmbBrowse->setVisible(r.ZoomVisible);
    twips::Move(optBrowse[0], r.optBrowse0.Left, r.optBrowse0.Top);
    twips::Move(optBrowse[1], r.optBrowse1.Left, r.optBrowse1.Top);
    twips::MoveWidth(chkEvent, r.chkEvent.Left, r.chkEvent.Top, r.chkEvent.Width);
    if (r.SummaryPlaced)
        twips::Place(vfgSummary, r.vfgSummary);
    twips::Place(vfgBrowse, r.vfgBrowse);
    twips::Place(vlnGraph, r.vlnGraph);
    for (int i = 0; i < 6; ++i)
        twips::MoveWidth(chkBrowse[i], r.chkBrowse[i].Left, r.chkBrowse[i].Top, r.chkBrowse[i].Width);
    twips::Move(chkBrowse[6], r.chkBrowse[6].Left, r.chkBrowse[6].Top);
    twips::Move(chkBrowse[7], r.chkBrowse[7].Left, r.chkBrowse[7].Top);
    twips::Move(lblTitle1, r.lblTitle1.Left, r.lblTitle1.Top);
    twips::Move(cmbBrowse, r.cmbBrowse.Left, r.cmbBrowse.Top);
    twips::Move(fraIr, r.fraIr.Left, r.fraIr.Top);
    for (int i : {4, 3, 2, 0})
        twips::Place(cmdBrowse[i], r.cmdBrowse[i]);
    // Column widths come from the layout, which measured the grids above.
    for (const auto& [col, width] : r.BrowseWidths)
        vfgBrowse->Model().SetColWidth(col, width);
    // Summary widths are applied only while the summary is shown.
    if (in.SummaryVisible)
        for (const auto& [col, width] : r.SummaryWidths)
            vfgSummary->Model().SetColWidth(col, width);
}

void frmIntermittence::ShowDataTable()
{
    dataview::WaitPointer wait;
    // The Data View's fill of an alarm trend, on this window's own holder: its rows are made
    // from the holder's record while they are shown, and every load fills the table again.
    dataview::ShowDataTable(Browse, {}, vfgSummary->Model(), vfgBrowse->Model());
    // Centring before the window is shown happens at the wrong size, so showEvent repeats it once
    // the window is on the screen.
    CentreAlarmRow();
    centrePending_ = !isVisible();
}

void frmIntermittence::CentreAlarmRow()
{
    dataview::CentreAlarmMoment(*vfgBrowse);
}

void frmIntermittence::ShowTrendGraph(bool keepUnit)
{
    fraIr->hide();
    // Reset before every fill; it becomes "True" below only when the fill reports an infrared
    // channel.
    fraIrTag = QStringLiteral("False");
    popup::GraphFillInput in;
    in.keepUnit = keepUnit;
    in.unitIR = unitIR_;
    for (int c = 0; c < 3; ++c)
        in.seriesChecked[c] = chkBrowse[c]->isChecked();
    in.eventChecked = chkBrowse[6]->isChecked();
    in.cursorChecked = chkBrowse[7]->isChecked();
    in.colors = modMain::CurrentSettings.GraphColors;
    const popup::GraphFillResult r = popup::FillTrendGraph(*vlnGraph, *Browse.Alarm, in);
    unitIR_ = r.unitIR;
    for (int c = 0; c < 3; ++c) {
        chkBrowse[c]->setText(r.captions[c]);
        QPalette palette = chkBrowse[c]->palette();
        palette.setColor(QPalette::WindowText, r.captionColors[c]);
        palette.setColor(QPalette::ButtonText, r.captionColors[c]);
        chkBrowse[c]->setPalette(palette);
        // A swatch is recoloured only when the fill gives it a colour; otherwise it keeps its last
        // one.
        if (r.swatches[c]) {
            QPalette swatch = lblIrCh[c]->palette();
            swatch.setColor(QPalette::Window, *r.swatches[c]);
            lblIrCh[c]->setPalette(swatch);
        }
        // On an IR unit change (keepUnit) the user's ticks and shown boxes stay as they are; on
        // any other fill they follow the result.
        if (!keepUnit) {
            chkBrowse[c]->setChecked(r.seriesChecked[c]);
            chkBrowse[c]->setVisible(r.seriesChecked[c]);
        }
    }
    if (r.irFrame) {
        fraIrTag = QStringLiteral("True");
        fraIr->show();
    }
    // The event and cursor boxes appear only in the graph view.
    if (optBrowse[1]->isChecked()) {
        chkBrowse[6]->show();
        chkBrowse[7]->show();
    }
    cmbBrowse->clear();
    cmbBrowse->addItems(r.zoomEntries);
    // The zoom list is rebuilt for this record and its first entry chosen; activated is not
    // emitted for this, so no zoom is applied from here.
    cmbBrowse->setCurrentIndex(0);
    // While set, optIr_Click returns at once, so checking the option from code cannot start
    // another fill.
    irSelecting_ = true;
    optIr[unitIR_ == dataview::kUnitIrLel ? 0 : 1]->setChecked(true);
    irSelecting_ = false;
}

void frmIntermittence::RefreshGraph()
{
    // A hidden graph is neither redrawn nor given the focus.
    if (vlnGraph->isHidden())
        return;
    vlnGraph->Refresh();
    vlnGraph->setFocus();
}

void frmIntermittence::chkBrowse_Click(int index)
{
    const bool ticked = chkBrowse[index]->isChecked();
    if (index == 6) {
        // Event marks follow box 6 for every sample series and for the global events.
        for (int s = 0; s < vlnGraph->SampleDataCount(); ++s)
            vlnGraph->SetEventVisible(s, ticked);
        vlnGraph->SetEventVisible(popup::kGlobalEvents, ticked);
    } else if (index == 7) {
        vlnGraph->SetCursorVisible(ticked);
    } else if (index < vlnGraph->SampleDataCount()) {
        vlnGraph->SetSampleVisible(index, ticked);
        // A series' events show only when both the series and the event box are ticked.
        vlnGraph->SetEventVisible(index, ticked && chkBrowse[6]->isChecked());
    }
    RefreshGraph();
}

void frmIntermittence::cmbBrowse_Click()
{
    // Zoom entries are numbers; text that does not parse gives 0.
    vlnGraph->SetZoom(static_cast<int16_t>(cmbBrowse->currentText().toShort()));
    RefreshGraph();
}

void frmIntermittence::optIr_Click(int index)
{
    if (irSelecting_)
        return;
    // The graph is refilled in the new unit with keepUnit true, so the series boxes stay as the
    // user left them.
    unitIR_ = index == 0 ? dataview::kUnitIrLel : dataview::kUnitIrVol;
    ShowTrendGraph(true);
    RefreshGraph();
}

void frmIntermittence::cmdBrowse_Click(int index)
{
    // The graph is redrawn after a print, the summary toggle, or a finished export; a declined or
    // failed export returns false and skips the redraw.
    bool done = true;
    switch (index) {
    case 0: {
        if (!print_)
            return;
        // The user may decline acting on a cut-short sample file; then nothing is printed.
        if (!dataview::TellCutShort(this, Browse.Alarm->SampleFileRead(), dataview::CutShortUse::Print))
            return;
        dataview::PrintRequest request;
        request.graph = !optBrowse[0]->isChecked();
        request.unitIR = unitIR_;
        request.dataType = Browse.Types;
        request.seqNo = Browse.SeqNo;
        request.modelName = Browse.ModelName();
        // The print job gets the holder's record by pointer, together with the view, unit, type,
        // SeqNo and model it needs.
        request.record = &*Browse.Alarm;
        print_(request, *this);
        break;
    }
    case 2:
        if (!dataview::TellCutShort(this, Browse.Alarm->SampleFileRead(), dataview::CutShortUse::Export))
            return;
        // The table view exports text and the graph view exports its picture.
        done = optBrowse[0]->isChecked() ? ExportTable() : ExportPicture();
        break;
    case 3:
        // Toggles the summary, then lays out again so that the grids take or give back its room.
        vfgSummary->setVisible(vfgSummary->isHidden());
        Form_Resize();
        break;
    // Closing returns at once, with no redraw.
    case 4: close(); return;
    default: return;
    }
    if (done)
        RefreshGraph();
}

void frmIntermittence::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Every size change goes through the same layout.
    Form_Resize();
}

void frmIntermittence::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The table was built before the window had its size on the screen.
    if (centrePending_) {
        centrePending_ = false;
        CentreAlarmRow();
    }
}
