/*
 * Builds the Data page's tree, grouping boxes, list, grid and buttons at their design positions
 * and gives them captions. On each layout it flows the grouping boxes to the font, measures the
 * grid's hidden columns, hands everything to layout::LayoutData and places each widget at the box
 * it returns.
 */
#include "mainwindow/shell/DataPage.h"

#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"

using modMain::LoadMessage;
using twips::Design;

DataPage::DataPage(QWidget* parent) : Page(parent)
{
    tvwLog = new QTreeWidget(Body());
    tvwLog->setHeaderHidden(true);
    fraLog = new QGroupBox(Body());
    fraLogCenter = new QWidget(fraLog);
    Design(fraLogCenter, 0, 0, 2655, 975);
    for (int i = 0; i < 3; ++i) {
        chkLog[i] = new QCheckBox(fraLogCenter);
        Design(chkLog[i], 0, 300 * i, 2655, 255);
    }
    lvwLog = new QTreeWidget(Body());
    lvwLog->setRootIsDecorated(false);
    lvwLog->setHeaderHidden(true);
    vfgLog = new grid::GridView(Body());
    cmdDetail = new QPushButton(Body());
    // The detail button starts disabled and the instrument button hidden.
    cmdDetail->setEnabled(false);
    chkRawData = new QCheckBox(QStringLiteral("Export Raw Data"), Body());
    Design(chkRawData, 0, 0, 1215, 465);
    cmdLogInst = new QPushButton(Body());
    Design(cmdLogInst, 5160, 4800, 1932, 372);
    cmdLogInst->hide();
}

void DataPage::LoadCaptions()
{
    setTitle(LoadMessage(kTextDataPage));
    chkLog[0]->setText(LoadMessage(kTextDataSerialNo));
    chkLog[1]->setText(LoadMessage(kTextDataStationId));
    chkLog[2]->setText(LoadMessage(kTextDataUserId));
    cmdDetail->setText(LoadMessage(kTextViewData));
    cmdLogInst->setText(LoadMessage(kTextInstrument));
}

void DataPage::LayoutPage()
{
    const grid::GridModel& m = vfgLog->Model();
    std::vector<bool> hidden;
    for (int c = 0; c < m.Cols(); ++c)
        hidden.push_back(m.ColHidden(c));
    // The grouping boxes take the height their captions need in the chosen font.
    std::vector<layout::FlowRow> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back({300.0F * float(i), 255, fontfit::OneLineHeight(chkLog[i], 255)});
    const std::vector<float> tops = layout::FlowTops(rows);
    for (int i = 0; i < 3; ++i)
        twips::Place(chkLog[i], {0, tops[i], 2655, rows[i].Height});
    layout::DataInput in{PW(), PH(), modMain::LoadMessageOrEmpty(modMain::kTextLanguage), hidden};
    // The flowed height goes into the input before LayoutData reads it, and the center panel is
    // resized to it first.
    in.CenterHeight = layout::FlowHeight(rows, tops, 975);
    fraLogCenter->resize(twips::ToPixels(in.CenterWidth), twips::ToPixels(in.CenterHeight));
    const layout::DataLayout r = layout::LayoutData(in);
    twips::Place(tvwLog, r.tvwLog);
    twips::Place(fraLog, r.fraLog);
    twips::Move(fraLogCenter, r.fraLogCenter.Left, r.fraLogCenter.Top);
    twips::Place(lvwLog, r.lvwLog);
    twips::Place(vfgLog, r.vfgLog);
    twips::Place(cmdDetail, r.cmdDetail);
    twips::Move(chkRawData, r.chkRawData.Left, r.chkRawData.Top);
    // The fractions are of the grid's outer width, but the cells have only the inside of its
    // frame: shared out over the outer width they would overrun by the frame and bring up a
    // scroll bar on a grid that fits.
    layout::ColumnWidths widths = r.LogWidths;
    const int outer = vfgLog->width();
    const int inner = outer - 2 * vfgLog->frameWidth();
    // Skipped while the grid has no size yet, which also keeps outer from dividing by zero. The
    // 64-bit product keeps large widths from overflowing. E.g. outer 500 px with a 1-px frame: a
    // 3000-twip width becomes 3000 × 498 / 500 = 2988.
    if (outer > 0 && inner > 0)
        for (auto& [col, width] : widths)
            width = static_cast<int>(static_cast<qint64>(width) * inner / outer);
    ApplyReadableWidths(vfgLog, widths);
}
