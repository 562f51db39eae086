/*
 * Builds the Instrument Information page: an identity box of five caption and value label pairs,
 * plus three grids. LoadCaptions fills the captions. LayoutPage first runs FitIdentity to size the
 * identity group for the current font, then passes that group's size and the grids' column counts
 * to layout::LayoutInstruments. It applies the returned boxes and column widths to the widgets.
 * The constructor's designed twip places are only a starting point, because FitIdentity replaces
 * them on every layout.
 */
#include "mainwindow/shell/InstrumentsPage.h"

#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"

using modMain::LoadMessage;
using twips::Design;

InstrumentsPage::InstrumentsPage(QWidget* parent) : Page(parent)
{
    fraInst = new QGroupBox(Body());
    fraInstCeneter = new QWidget(fraInst);
    Design(fraInstCeneter, 0, 0, 2415, 3015);
    // Each caption's value label sits 240 twips below it. Captions go into lblInst slots 0, 1, 2,
    // 6 and 8, and values into 3, 4, 5, 7 and 9, the same pairing FitIdentity repeats.
    const float captionTops[5] = {60, 660, 1260, 1860, 2460};
    const int captions[5] = {0, 1, 2, 6, 8};
    const int values[5] = {3, 4, 5, 7, 9};
    for (int k = 0; k < 5; ++k) {
        auto* caption = new QLabel(fraInstCeneter);
        caption->setWordWrap(true);
        Design(caption, 0, captionTops[k], 2415, 225);
        lblInst[captions[k]] = caption;
        auto* value = new QLabel(fraInstCeneter);
        // Boxed value labels filled with the palette's base colour, unlike their plain captions.
        value->setFrameShape(QFrame::Box);
        value->setAutoFillBackground(true);
        value->setBackgroundRole(QPalette::Base);
        Design(value, 0, captionTops[k] + 240, 2415, 255);
        lblInst[values[k]] = value;
    }
    vfgInst = new grid::GridView(Body());
    vfgBump = new grid::GridView(Body());
    vfgInstSensor = new grid::GridView(Body());
    // Column counts until the page is filled: a connected instrument's.
    vfgInst->Model().SetCols(6);
    vfgBump->Model().SetCols(5);
    vfgInstSensor->Model().SetCols(6);
}

void InstrumentsPage::LoadCaptions()
{
    setTitle(LoadMessage(kTextInstrumentsPage));
    fraInst->setTitle(LoadMessage(kTextInstrumentStatus));
    lblInst[0]->setText(LoadMessage(kTextInstrumentsSerialNo));
    lblInst[1]->setText(LoadMessage(kTextInstrumentsStationId));
    lblInst[2]->setText(LoadMessage(kTextInstrumentsUserId));
    lblInst[6]->setText(LoadMessage(kTextRomNumber));
    lblInst[8]->setText(LoadMessage(kTextSum));
}

// Each caption's width is capped at the available width before taking the maximum, so the column
// only grows past 2415 when the box is wider. For example, with PW 10000 the available width is
// 2260, so the column stays 2415 whatever the captions measure.
void InstrumentsPage::FitIdentity(float available)
{
    // Captions above their values, one under the other: the column takes the widest caption's
    // width where the box has room (never less than designed); captions wrap within it.
    float width = 2415;
    for (int k : {0, 1, 2, 6, 8})
        width = std::max(width, std::min(fontfit::LabelWidth(lblInst[k]), available));
    const float captionTops[5] = {60, 660, 1260, 1860, 2460};
    const int captions[5] = {0, 1, 2, 6, 8};
    const int values[5] = {3, 4, 5, 7, 9};
    std::vector<layout::FlowRow> rows;
    for (int k = 0; k < 5; ++k) {
        // Each pair adds two flow rows: the caption's designed top, its designed height and its
        // wrapped height at the chosen width (at least 225), then the value's one-line height (at
        // least 255).
        rows.push_back({captionTops[k], 225, fontfit::LabelHeight(lblInst[captions[k]], width, 225)});
        rows.push_back({captionTops[k] + 240, 255, fontfit::OneLineHeight(lblInst[values[k]], 255)});
    }
    const std::vector<float> tops = layout::FlowTops(rows);
    for (int k = 0; k < 5; ++k) {
        twips::Place(lblInst[captions[k]], {0, tops[2 * k], width, rows[2 * k].Height});
        twips::Place(lblInst[values[k]], {0, tops[2 * k + 1], width, rows[2 * k + 1].Height});
    }
    // The group's size is read back by LayoutPage, so FitIdentity must run before twips::Width and
    // twips::Height are taken.
    fraInstCeneter->resize(twips::ToPixels(width), twips::ToPixels(layout::FlowHeight(rows, tops, 3015)));
}

void InstrumentsPage::LayoutPage()
{
    layout::InstrumentsInput in{PW(), PH(), modMain::LoadMessageOrEmpty(modMain::kTextLanguage),
                                vfgInst->Model().Cols(), vfgInstSensor->Model().Cols()};
    in.BoxShift = fontfit::TitleShift(fraInst);
    // A quarter of the page, which is fraInst's width in LayoutInstruments, less 240 twips of
    // margin.
    FitIdentity(in.PW * 0.25F - 240);
    in.CenterWidth = twips::Width(fraInstCeneter);
    in.CenterHeight = twips::Height(fraInstCeneter);
    const layout::InstrumentsLayout r = layout::LayoutInstruments(in);
    twips::Place(fraInst, r.fraInst);
    twips::Move(fraInstCeneter, r.fraInstCeneter.Left, r.fraInstCeneter.Top);
    twips::Place(vfgInst, r.vfgInst);
    twips::Place(vfgBump, r.vfgBump);
    vfgBump->setVisible(true);
    ApplyReadableWidths(vfgInst, r.InstWidths);
    ApplyReadableWidths(vfgBump, r.BumpWidths);
    twips::Place(vfgInstSensor, r.vfgInstSensor);
    ApplyReadableWidths(vfgInstSensor, r.SensorWidths);
}
