#include "popup/PopupLayout.h"

#include <algorithm>

namespace popup {

using layout::Box;
using layout::RoundTwips;

std::vector<double> TableWidthFractions(int cols)
{
    switch (cols) {
    case 2: return {0.29};
    case 3: return {0.29, 0.71 / 2};
    case 4: return {0.07, 0.22, 0.71 / 2};
    case 5: return {0.07, 0.19, 0.73 / 3, 0.73 / 3};
    case 6: return {0.07, 0.19, 0.74 / 4, 0.74 / 4, 0.74 / 4};
    case 7: return {0.07, 0.22, 0.14, 0.14, 0.14, 0.14};
    case 8: return {0.07, 0.19, 0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6};
    case 9: return {0.05, 0.16, 0.07, 0.12, 0.12, 0.12, 0.12, 0.12};
    default: return {};
    }
}

namespace {

// The top row: the view buttons, the Event box and the command buttons right-aligned to the
// table: Return apart, Summary, Export and Print beside it.
void PlaceTopRow(const PopupLayoutInput& in, float W, PopupLayout& r)
{
    r.optBrowse0 = {120, 240, in.OptWidth0, in.OptHeight};
    r.optBrowse1 = {r.optBrowse0.Right() + 120, 240, in.OptWidth1, in.OptHeight};
    r.chkEvent = {r.optBrowse1.Right() + 120, 240, in.EventWidth, in.EventHeight};

    const bool trim = in.EventNeed > 0;
    const float boxesEnd = trim ? r.chkEvent.Left + in.EventNeed : r.chkEvent.Right();
    const layout::CommandRow commands =
        layout::PlaceCommandButtons(120, W - 240, boxesEnd + 120, std::max(r.optBrowse0.Bottom(), r.chkEvent.Bottom()),
                                    std::max(r.chkEvent.Height, in.ButtonHeight), in.ButtonNeed);
    r.cmdBrowse = commands.Buttons;
    if (trim && !commands.OwnRow)
        r.chkEvent.Width = std::clamp(r.cmdBrowse[0].Left - 120 - r.chkEvent.Left, in.EventNeed, r.chkEvent.Width);
}

// The summary above the table and the graph, which share their top.
void PlaceGrids(const PopupLayoutInput& in, float W, float H, PopupLayout& r)
{
    const float T0 = std::max(r.optBrowse0.Bottom(), r.cmdBrowse[4].Bottom()) + 120;
    float T1 = T0;
    if (in.SummaryVisible) {
        r.vfgSummary = {120, T0, W - 240, 0.3F * H};
        r.SummaryPlaced = true;
        T1 = r.vfgSummary.Bottom() + 120;
    }
    r.vfgBrowse = {120, T1, W - 240, H - T1 - 120};
    r.vlnGraph = {120, T1, r.vfgBrowse.Width, H - T1 - layout::RowsUnderGraph(in.BoxHeight, in.SecondRowHeight)};
}

// The series boxes under the graph, then the zoom list, the Cursor and Event boxes and the IR
// frame.
void PlaceRowsUnderGraph(const PopupLayoutInput& in, float W, PopupLayout& r)
{
    // The series boxes share the width in n parts, the first part left empty. Lengths are kept
    // in floats and whole twips in int, so a frame wider than 16 bits of twips lays out as well.
    const std::array<bool, 8> shown = in.Graph ? in.BoxVisible : std::array<bool, 8>{};
    const int n = std::max(1, int(std::count(shown.begin(), shown.end(), true)));
    const float part = W / float(n);
    const float seriesTop = r.vlnGraph.Bottom() + 120;
    for (int i = 0; i < 6; ++i)
        r.chkBrowse[i] = {float(i + 1) * part, seriesTop, float(RoundTwips(part)), in.BoxHeight};
    layout::FitSeriesBoxes(r.chkBrowse, shown, in.SeriesNeed, W, part);

    const float R2 = r.chkBrowse[0].Bottom();
    r.lblTitle1 = {120, R2, in.ZoomLabelWidth, 0};
    r.cmbBrowse = {r.lblTitle1.Right() + 240, R2, in.ComboWidth, 0};
    r.chkBrowse[6] = {3 * W / 7, R2, 0, in.BoxHeight};
    r.chkBrowse[7] = {4 * W / 7, R2, 0, in.BoxHeight};
    // The Cursor box keeps clear of a wider Event box, the IR frame of the Cursor box.
    r.fraIr = {5 * W / 7, r.cmbBrowse.Top, in.IrWidth, 0};
    layout::FitSecondRow(r.chkBrowse[6], r.chkBrowse[7], r.fraIr, W, r.cmbBrowse.Right(), in.EventBoxWidth,
                         in.CursorBoxWidth);
}

// The table's columns by their fractions, fitted to their texts once the needs are known; the
// summary's label column spans the table's number and date columns.
void FitGridColumns(const PopupLayoutInput& in, PopupLayout& r)
{
    const Box& G = r.vfgBrowse;
    std::vector<int> widths = in.Browse.Widths;
    widths.resize(std::max<size_t>(widths.size(), 2), 0);
    const std::vector<double> fractions = TableWidthFractions(in.BrowseCols);
    for (size_t c = 0; c < fractions.size(); ++c) {
        int w = RoundTwips(double(G.Width) * fractions[c]);
        if (c == 1)
            w = std::max(w, in.DateColumnMin);  // a date cut short reads as another date
        r.BrowseWidths.emplace_back(int(c), w);
        if (c < widths.size())
            widths[c] = w;
    }
    r.BrowseWidths = layout::FitPlacedColumns(r.BrowseWidths, widths, fractions.size(), in.Browse, r.vfgBrowse);
    if (in.SummaryVisible && in.SummaryCols >= 1)
        r.SummaryWidths = layout::SummaryColumnWidths(widths[0] + widths[1], in.SummaryCols, in.Summary.Hidden,
                                                      in.Summary, r.vfgSummary);
}

}  // namespace

PopupLayout LayoutPopup(const PopupLayoutInput& in)
{
    PopupLayout r;
    r.OuterW = std::max(in.OuterW, kMinWidth);
    r.OuterH = std::max(in.OuterH, kMinHeight);
    r.Resized = r.OuterW != in.OuterW || r.OuterH != in.OuterH;

    // The frame holds everything; the places below are inside it.
    r.fraMenu = {0, 120, in.SW - 0.12F * in.SW - 240, in.SH - 180};
    r.body = {0, in.TitleShift, r.fraMenu.Width, r.fraMenu.Height - in.TitleShift};
    const float W = r.body.Width;
    const float H = r.body.Height;

    r.IrVisible = false;
    if (in.Graph) {
        const QString tag = in.IrTag.toUpper();
        r.IrVisible = tag == QLatin1String("TRUE") ? true : tag == QLatin1String("FALSE") ? false : in.IrVisible;
    }
    r.BoxesHidden = !in.Graph;
    r.ZoomVisible = in.Graph;

    PlaceTopRow(in, W, r);
    PlaceGrids(in, W, H, r);
    PlaceRowsUnderGraph(in, W, r);
    FitGridColumns(in, r);
    return r;
}

}  // namespace popup
