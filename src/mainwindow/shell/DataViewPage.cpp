/*
 * Builds the Data View page's widgets at their design sizes in twips, loads their captions and
 * grows the top-row and graph boxes to the display font. On each layout it measures widgets and
 * grids into a layout::DataViewInput, runs layout::LayoutDataView and applies the visibility,
 * positions and column widths it returns. LayoutPage reads sizes that the caption loaders leave,
 * such as the zoom label's adjusted width, so a layout reflects captions only after they are
 * loaded. The free helpers measure a grid, a button or the second row, and fit the IR frame's
 * contents.
 */
#include "mainwindow/shell/DataViewPage.h"

#include "core/modMain.h"
#include "core/ui/DialogFont.h"
#include "mainwindow/shell/DataViewLayout.h"
#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"

#include <QFrame>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

using modMain::LoadMessage;
using twips::Design;

void FitIrFrame(QGroupBox* fraIr, const std::array<QRadioButton*, 2>& optIr, const std::array<QLabel*, 6>& lblIrCh)
{
    // The controls sit 240 twips down plus whatever the frame's title needs in this font.
    const float top = 240 + fontfit::TitleShift(fraIr);
    const float designLefts[2] = {120, 1080};
    const float designWidths[2] = {855, 735};
    const float designHeights[2] = {255, 225};
    float left = 0;
    float bottom = 0;
    for (int i = 0; i < 2; ++i) {
        QRadioButton* o = optIr[size_t(i)];
        // Each option starts at its design left or 120 after the previous one, whichever is
        // further right, and is at least its design size. With captions that fit their design
        // widths, Vol starts at max(1080, 120 + 855 + 120) = 1095 and the labels at max(1920, 1095
        // + 735 + 120) = 1950.
        const float x = std::max(designLefts[i], left);
        const float w = std::max(designWidths[i], fontfit::ButtonWidth(o));
        const float h = std::max(designHeights[i], fontfit::OneLineHeight(o, designHeights[i]));
        twips::Place(o, {x, top, w, h});
        left = x + w + 120;
        bottom = std::max(bottom, top + h);
    }
    float right = 0;
    for (int i = 0; i < 6; ++i) {
        // The six channel labels step 120 apart from past the options; right tracks the last one's
        // end.
        const float x = std::max(1920.0F, left) + 120 * float(i);
        twips::Move(lblIrCh[size_t(i)], x, top);
        right = x + 135;
        bottom = std::max(bottom, top + twips::Height(lblIrCh[size_t(i)]));
    }
    // The frame never shrinks below its design 2775 × 585; otherwise it takes the contents plus
    // 120 at the right and 60 below. In the example the labels end at 1950 + 600 + 135 = 2685, so
    // the frame is 2805 wide.
    fraIr->resize(twips::ToPixels(std::max(2775.0F, right + 120)), twips::ToPixels(std::max(585.0F, bottom + 60)));
}

layout::GridRoom MeasureGrid(const grid::GridView& grid, bool numbered)
{
    layout::GridRoom m;
    const grid::GridModel& rows = grid.Model();
    for (int c = 0; c < rows.Cols(); ++c) {
        const bool hidden = rows.ColHidden(c);
        m.Hidden.push_back(hidden);
        // A column with a stored width (0 or more) uses it; otherwise the view's pixel width is
        // converted to twips.
        m.Widths.push_back(rows.ColWidth(c) >= 0 ? rows.ColWidth(c) : twips::FromPixels(grid.columnWidth(c)));
        // A column of row numbers: its widest number is the last row's, which a row source may
        // not have made yet.
        m.Needed.push_back(hidden ? 0 : numbered && c == 0 ? grid.NumberTextWidth(c) : grid.TextWidth(c));
    }
    // The columns are fitted to their texts within the grid's inside; the grid rounds each
    // width to whole pixels, which may cost up to half a pixel a column.
    m.Chrome = float(twips::FromPixels(2 * grid.frameWidth()) + rows.VisibleCols() * twips::kTwipsPerPixel / 2);
    // The scroll bar's hinted width is recorded whether or not it shows; FitToGrid decides from
    // RowsHeight whether to subtract it.
    m.ScrollBar = float(twips::FromPixels(grid.verticalScrollBar()->sizeHint().width()));
    m.RowsHeight = float(twips::FromPixels(grid.verticalHeader()->length()));
    return m;
}

float SecondRowHeight(const QWidget* combo, const QWidget* event, const QGroupBox* fraIr, bool irShown)
{
    // The IR frame counts toward the row's height only when it is to be shown.
    return std::max({twips::Height(combo), twips::Height(event), irShown ? twips::Height(fraIr) : 0.0F});
}

float ButtonCaptionWidth(const QPushButton* b)
{
    // The pixel width coreui::PushButtonWidth gives for the caption, converted to twips.
    return float(twips::FromPixels(coreui::PushButtonWidth(*b, b->text())));
}

// The height a push button needs for one line of its caption inside its frame, with a pixel
// to spare above and below.
float ButtonHeight(const QPushButton* b)
{
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    return float(twips::FromPixels(b->fontMetrics().height() + 2 * frame + 2));
}

namespace {

// The designed height of the top row: the view options, the table's boxes and the commands.
constexpr int kTopRowDesignHeight = 252;
// The Condensed box's designed width.
constexpr float kOutlineDesignWidth = 1455;

}  // namespace

DataViewPage::DataViewPage(QWidget* parent) : Page(parent)
{
    optBrowse[0] = new QRadioButton(Body());
    Design(optBrowse[0], 120, 240, 855, kTopRowDesignHeight);
    optBrowse[1] = new QRadioButton(Body());
    Design(optBrowse[1], 1080, 240, 855, kTopRowDesignHeight);
    chkEvent = new QCheckBox(Body());
    Design(chkEvent, 2040, 240, 1215, kTopRowDesignHeight);
    chkOutline = new QCheckBox(Body());
    Design(chkOutline, 3360, 240, kOutlineDesignWidth, kTopRowDesignHeight);
    vfgSummary = new grid::GridView(Body());
    Design(vfgSummary, 120, 600, 3372, 1692);
    // The summary grid starts hidden; LayoutPage places it only while it is visible.
    vfgSummary->hide();
    vfgBrowse = new grid::GridView(Body());
    Design(vfgBrowse, 120, 2400, 3372, 2052);
    vlnGraph = new uclVlnGraph(Body());
    Design(vlnGraph, 3720, 660, 2775, 3735);
    const float boxLefts[6] = {225, 1200, 2280, 3255, 4140, 5160};
    const float boxWidths[6] = {2000, 2000, 2000, 2415, 2415, 1515};
    for (int i = 0; i < 6; ++i) {
        chkBrowse[i] = new QCheckBox(Body());
        Design(chkBrowse[i], boxLefts[i], 4545, boxWidths[i], 252);
        // LayoutPage only ever hides these, in table view; otherwise they keep whatever visibility
        // they have.
        chkBrowse[i]->hide();
    }
    chkBrowse[6] = new QCheckBox(Body());
    Design(chkBrowse[6], 6060, 4500, 1092, 252);
    chkBrowse[7] = new QCheckBox(Body());
    Design(chkBrowse[7], 5880, 4800, 1092, 252);
    lblTitle1 = new QLabel(Body());
    Design(lblTitle1, 120, 4920, 444, 204);
    cmbBrowse = new QComboBox(Body());
    Design(cmbBrowse, 1080, 4920, 1452, 345);
    fraIr = new QGroupBox(Body());
    Design(fraIr, 4320, 5040, 2775, 585);
    optIr[0] = new QRadioButton(QStringLiteral("LEL"), fraIr);
    Design(optIr[0], 120, 240, 855, 255);
    optIr[0]->setChecked(true);
    optIr[1] = new QRadioButton(QStringLiteral("Vol"), fraIr);
    Design(optIr[1], 1080, 240, 735, 225);
    for (int i = 0; i < 6; ++i) {
        lblIrCh[i] = new QLabel(fraIr);
        lblIrCh[i]->setFrameShape(QFrame::Box);
        QFont f = lblIrCh[i]->font();
        f.setBold(true);
        f.setPointSizeF(11.25);
        lblIrCh[i]->setFont(f);
        // Each channel label is a bold, framed 11.25-point box 135 twips wide placed 120 apart, so
        // neighbours overlap by 15.
        lblIrCh[i]->setProperty("fixedFont", true);
        Design(lblIrCh[i], 1920 + 120 * i, 240, 135, 255);
    }
    const float buttonLefts[5] = {2640, 3720, 4440, 5280, 6540};
    const float buttonWidths[5] = {735, 675, 735, 975, 495};
    for (int i = 0; i < 5; ++i) {
        cmdBrowse[i] = new QPushButton(Body());
        Design(cmdBrowse[i], buttonLefts[i], 4920, buttonWidths[i], 252);
    }
    // The clipboard button stays hidden; LayoutPage never places it.
    cmdBrowse[1]->hide();
}

void LoadBrowseCaptions(const std::array<QRadioButton*, 2>& optBrowse, const std::array<QCheckBox*, 8>& chkBrowse,
                        QLabel* lblTitle1, const std::array<QPushButton*, 5>& cmdBrowse, QCheckBox* chkEvent)
{
    optBrowse[0]->setText(LoadMessage(kTextTable));
    optBrowse[1]->setText(LoadMessage(kTextGraph));
    chkBrowse[6]->setText(LoadMessage(kTextEvent));
    chkBrowse[7]->setText(LoadMessage(kTextCursor));
    lblTitle1->setText(LoadMessage(kTextZoom));
    // Sized to its caption, since LayoutPage takes this label's width as the zoom label's width.
    lblTitle1->adjustSize();
    cmdBrowse[0]->setText(LoadMessage(kTextPrint));
    cmdBrowse[1]->setText(LoadMessage(kTextToClipboard));
    cmdBrowse[2]->setText(LoadMessage(kTextExport));
    cmdBrowse[3]->setText(LoadMessage(kTextSummary));
    cmdBrowse[4]->setText(LoadMessage(kTextReturn));
    chkEvent->setText(LoadMessage(kTextEventOnly));
}

void DataViewPage::LoadCaptions()
{
    setTitle(LoadMessage(kTextDataViewPage));
    LoadBrowseCaptions(optBrowse, chkBrowse, lblTitle1, cmdBrowse, chkEvent);
    for (int i = 0; i < 3; ++i)
        chkBrowse[i]->setText(gasNames.value(i));
    chkOutline->setText(LoadMessage(kTextCondensed));
    // The top row's boxes keep their designed widths unless a caption needs more room, and
    // their designed height unless the display font needs more; the command buttons beside
    // them take the same height, so a larger font does not cut their captions.
    const int rowHeight = twips::ToPixels(fontfit::OneLineHeight(chkEvent, kTopRowDesignHeight));
    // Widths only grow to the size hint and never shrink, so room given to an earlier, wider
    // caption is kept.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(optBrowse[0]), static_cast<QAbstractButton*>(optBrowse[1]),
                               static_cast<QAbstractButton*>(chkEvent), static_cast<QAbstractButton*>(chkOutline)})
        b->resize(std::max(b->width(), b->sizeHint().width()), rowHeight);
    // So do the graph's Event and Cursor boxes and its series boxes, and the zoom list.
    for (QCheckBox* b : {chkBrowse[6], chkBrowse[7]})
        b->resize(std::max(b->width(), b->sizeHint().width()), rowHeight);
    for (int i = 0; i < 6; ++i)
        chkBrowse[i]->resize(chkBrowse[i]->width(), rowHeight);
    // The zoom list is at least its design 345 twips high.
    cmbBrowse->resize(cmbBrowse->width(), std::max(twips::ToPixels(345), cmbBrowse->sizeHint().height()));
}

void DataViewPage::LayoutPage()
{
    layout::DataViewInput in{PW(), PH()};
    in.Table = optBrowse[0]->isChecked();
    in.Graph = optBrowse[1]->isChecked();
    // isVisibleTo(this) asks whether a widget would show with the page, so the answers hold while
    // the page itself is hidden.
    in.SummaryVisible = vfgSummary->isVisibleTo(this);
    for (int i = 0; i < 8; ++i)
        in.BrowseBoxVisible[i] = chkBrowse[i]->isVisibleTo(this);
    in.IrTag = fraIrTag;
    in.IrVisible = fraIr->isVisibleTo(this);
    const grid::GridModel& rows = vfgBrowse->Model();
    in.BrowseCols = rows.Cols();
    in.BrowseCol2Hidden = rows.ColHidden(2);
    in.Browse = MeasureGrid(*vfgBrowse, true);
    in.SummaryCols = vfgSummary->Model().Cols();
    in.Summary = MeasureGrid(*vfgSummary, false);
    in.OptWidth0 = twips::Width(optBrowse[0]);
    in.OptWidth1 = twips::Width(optBrowse[1]);
    in.OptHeight = twips::Height(optBrowse[0]);
    in.EventWidth = twips::Width(chkEvent);
    in.OutlineNeed = fontfit::ButtonWidth(chkOutline);
    // The Condensed box is at least its design width; its caption's need also lets the layout
    // narrow it back toward that need beside the command buttons.
    in.OutlineWidth = std::max(kOutlineDesignWidth, in.OutlineNeed);
    in.BoxHeight = twips::Height(chkEvent);
    in.ZoomLabelWidth = twips::Width(lblTitle1);
    in.ComboWidth = twips::Width(cmbBrowse);
    in.GraphHeight = twips::Height(vlnGraph);
    // The IR frame counts as shown when its tag reads TRUE or when it is visible now.
    MeasureBrowseRows(in, *this, fraIrTag.toUpper() == QLatin1String("TRUE") || fraIr->isVisibleTo(this));

    const layout::DataViewLayout r = layout::LayoutDataView(in);
    vfgBrowse->setVisible(r.BrowseVisible);
    vlnGraph->setVisible(r.GraphVisible);
    fraIr->setVisible(r.IrVisible);
    // Series boxes are only hidden here, in table view; in graph view they keep the visibility
    // that BrowseBoxVisible fed to the layout.
    for (int i = 0; i < 8; ++i)
        if (!in.Graph)
            chkBrowse[i]->setVisible(false);
    lblTitle1->setVisible(r.ZoomVisible);
    cmbBrowse->setVisible(r.ZoomVisible);
    chkEvent->setVisible(r.EventVisible);
    chkOutline->setVisible(r.EventVisible);

    twips::Move(optBrowse[0], r.optBrowse0.Left, r.optBrowse0.Top);
    twips::Move(optBrowse[1], r.optBrowse1.Left, r.optBrowse1.Top);
    twips::Move(chkEvent, r.chkEvent.Left, r.chkEvent.Top);
    twips::MoveWidth(chkOutline, r.chkOutline.Left, r.chkOutline.Top, r.chkOutline.Width);
    if (r.SummaryMoved)
        twips::Place(vfgSummary, r.vfgSummary);
    twips::Place(vfgBrowse, r.vfgBrowse);
    if (r.GraphMoved)
        twips::Place(vlnGraph, r.vlnGraph);
    for (int i = 0; i < 6; ++i)
        twips::MoveWidth(chkBrowse[i], r.chkBrowse[i].Left, r.chkBrowse[i].Top, r.chkBrowse[i].Width);
    twips::Move(lblTitle1, r.lblTitle1.Left, r.lblTitle1.Top);
    twips::Move(cmbBrowse, r.cmbBrowse.Left, r.cmbBrowse.Top);
    twips::Move(fraIr, r.fraIr.Left, r.fraIr.Top);
    twips::Move(chkBrowse[6], r.chkBrowse[6].Left, r.chkBrowse[6].Top);
    twips::Move(chkBrowse[7], r.chkBrowse[7].Left, r.chkBrowse[7].Top);
    // Return, Summary, Export and Print get position and size; the hidden clipboard button is
    // skipped.
    for (int i : {4, 3, 2, 0})
        twips::Place(cmdBrowse[i], r.cmdBrowse[i]);
    // Summary widths are applied only with the summary shown; otherwise the layout left them
    // empty.
    ApplyWidths(vfgBrowse, r.BrowseWidths);
    if (in.SummaryVisible)
        ApplyWidths(vfgSummary, r.SummaryWidths);
}
