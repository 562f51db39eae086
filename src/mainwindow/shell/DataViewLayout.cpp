#include "mainwindow/shell/DataViewLayout.h"

#include <algorithm>

namespace layout {

namespace {

// Factor table of the row grid by column count; 0 leaves a column as it is.
std::vector<double> BrowseFactors(int k, bool col2Hidden)
{
    switch (k) {
    case 2: return {0.29};
    case 3: return {0.29, 0.71 / 2};
    case 4: return {0.07, 0.21, 0.71 / 2, 0.71 / 2};
    case 5: return col2Hidden ? std::vector<double>{0.07, 0.19, 0.73 / 3, 0.73 / 2}
                              : std::vector<double>{0.07, 0.19, 0.73 / 3, 0.73 / 3};
    case 6: return {0.07, 0.19, 0.74 / 3, 0.74 / 3, 0.74 / 3};
    case 7: return {0.07, 0.22, 0.14, 0.14, 0.14, 0.14};
    case 8: return {0.05, 0.16, 0.16, 0.63 / 2, 0.63 / 2, 0.74 / 6, 0.74 / 6, 0.74 / 6};
    case 9: return {0.05, 0.16, 0.10, 0.69 / 2, 0.69 / 2, 0.12, 0.12, 0.12};
    case 10: return {0.05, 0.16, 0.16, 0.63 / 2, 0.63 / 2, 0.47 / 4, 0.47 / 4, 0.47 / 4, 0.47 / 4};
    default: return {};
    }
}

// What the view mode shows: the table, the graph with its series boxes, the infrared frame.
// Returns how many series boxes share the row under the graph (at least one).
int ShowForView(const DataViewInput& in, DataViewLayout& r)
{
    r.BrowseVisible = in.Table;
    r.GraphVisible = in.Graph;
    r.IrVisible = in.IrVisible;
    if (in.Graph) {
        const QString tag = in.IrTag.toUpper();
        if (tag == QLatin1String("TRUE"))
            r.IrVisible = true;
        else if (tag == QLatin1String("FALSE"))
            r.IrVisible = false;
    } else {
        r.IrVisible = false;
    }
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        r.BoxVisible[i] = in.Graph && in.BrowseBoxVisible[i];
        n += r.BoxVisible[i] ? 1 : 0;
    }
    r.ZoomVisible = in.Graph;
    r.EventVisible = in.Table;
    return n == 0 ? 1 : n;
}

// The top row: the view buttons, the event and outline boxes and the command buttons, right to
// left.
void PlaceTopRow(const DataViewInput& in, DataViewLayout& r)
{
    r.optBrowse0 = {120, 240, in.OptWidth0, in.OptHeight};
    r.optBrowse1 = {r.optBrowse0.Right() + 120, 240, in.OptWidth1, in.OptHeight};
    r.chkEvent = {r.optBrowse1.Right() + 120, 240, in.EventWidth, in.BoxHeight};
    r.chkOutline = {r.chkEvent.Right() + 120, 240, in.OutlineWidth, in.BoxHeight};

    const bool trim = in.Table && in.OutlineNeed > 0;
    const float boxesEnd = in.Table ? (trim ? r.chkOutline.Left + in.OutlineNeed : r.chkOutline.Right()) : r.optBrowse1.Right();
    const CommandRow commands = PlaceCommandButtons(120, in.W - 240, boxesEnd + 120,
                                                    std::max(r.optBrowse0.Bottom(), r.chkEvent.Bottom()),
                                                    std::max(r.chkEvent.Height, in.ButtonHeight), in.ButtonNeed);
    r.cmdBrowse = commands.Buttons;
    r.CommandsOwnRow = commands.OwnRow;
    if (trim && !commands.OwnRow)
        r.chkOutline.Width = std::clamp(r.cmdBrowse[0].Left - 120 - r.chkOutline.Left, in.OutlineNeed, r.chkOutline.Width);
}

// The summary grid above the row grid or the graph, under the top row (and the buttons where
// they are taller than the boxes or stand in a row of their own).
void PlaceGrids(const DataViewInput& in, DataViewLayout& r)
{
    const float W = in.W;
    const float H = in.H;
    const float rowBottom = std::max(r.optBrowse0.Bottom(), r.cmdBrowse[4].Bottom());
    const float T = rowBottom + 120;
    const float under = RowsUnderGraph(in.BoxHeight, in.SecondRowHeight);
    r.vlnGraph = {0, 0, 0, in.GraphHeight};
    if (in.SummaryVisible) {
        const float f = (in.Table || in.Graph) ? 0.3F : 0.8F;
        r.vfgSummary = {120, T, W - 240, H * f};
        r.SummaryMoved = true;
        r.vfgBrowse = {120, r.vfgSummary.Bottom() + 120, W - 240, H - r.vfgSummary.Top - r.vfgSummary.Height - 240};
        if (r.GraphVisible) {
            r.vlnGraph = {120, r.vfgBrowse.Top, r.vfgBrowse.Width,
                          H - r.vfgSummary.Top - r.vfgSummary.Height - 120 - under};
            r.GraphMoved = true;
        }
    } else {
        r.vfgBrowse = {120, T, W - 240, H - rowBottom - 240};
        r.vlnGraph = {120, r.vfgBrowse.Top, r.vfgBrowse.Width, H - rowBottom - 120 - under};
        r.GraphMoved = true;
    }
}

// The row of `n` series boxes under the graph, then the second row: zoom, the cursor and event
// boxes, the infrared frame.
void PlaceRowsUnderGraph(const DataViewInput& in, int n, DataViewLayout& r)
{
    const float W = in.W;
    // The boxes' width is a 16-bit twips value: clamped to that range so that a very wide
    // window cannot wrap it round.
    const float S = W / float(n);
    const int w = std::clamp(RoundTwips(S), -32768, 32767);
    const float seriesTop = r.vlnGraph.Bottom() + 120;
    for (int i = 0; i < 6; ++i)
        r.chkBrowse[i] = {float(i + 1) * S, seriesTop, float(w), in.BoxHeight};
    FitSeriesBoxes(r.chkBrowse, r.BoxVisible, in.SeriesNeed, W, S);

    const float R = r.chkBrowse[0].Bottom();
    r.lblTitle1 = {120, R, in.ZoomLabelWidth, 0};
    r.cmbBrowse = {r.lblTitle1.Right() + 240, R, in.ComboWidth, 0};
    r.fraIr = {W / 7 * 5, r.cmbBrowse.Top, in.IrWidth, 0};
    r.chkBrowse[6] = {W / 7 * 3, R, 0, in.BoxHeight};
    r.chkBrowse[7] = {W / 7 * 4, R, 0, in.BoxHeight};
    // The Cursor box keeps clear of a wider Event box, the IR frame of the Cursor box.
    FitSecondRow(r.chkBrowse[6], r.chkBrowse[7], r.fraIr, W, r.cmbBrowse.Right(), in.EventBoxWidth, in.CursorBoxWidth);
}

// The row grid's column widths: shares of the grid's width. The shares add up to the whole grid,
// frame and scroll bar included, and leave a text-sized column out; with the needs known the
// columns are fitted to what they show and to the room they have. The summary grid's widths
// follow the row grid's first two columns.
void FitGridColumns(const DataViewInput& in, DataViewLayout& r)
{
    std::vector<int> browse = in.Browse.Widths;
    browse.resize(std::max<size_t>(browse.size(), 2), 0);
    const std::vector<double> factors = BrowseFactors(in.BrowseCols, in.BrowseCol2Hidden);
    const double G = r.vfgBrowse.Width;
    for (size_t c = 0; c < factors.size(); ++c) {
        const int width = RoundTwips(G * factors[c]);
        r.BrowseWidths.emplace_back(int(c), width);
        if (c < browse.size())
            browse[c] = width;
    }
    r.BrowseWidths = FitPlacedColumns(r.BrowseWidths, browse, factors.size(), in.Browse, r.vfgBrowse);
    if (in.SummaryVisible && in.SummaryCols >= 1)
        r.SummaryWidths = SummaryColumnWidths(browse[0] + browse[1], in.SummaryCols, in.Summary.Hidden, in.Summary,
                                              r.vfgSummary);
}

}  // namespace

DataViewLayout LayoutDataView(const DataViewInput& in)
{
    DataViewLayout r;
    const int seriesBoxes = ShowForView(in, r);
    PlaceTopRow(in, r);
    PlaceGrids(in, r);
    PlaceRowsUnderGraph(in, seriesBoxes, r);
    FitGridColumns(in, r);
    return r;
}

}  // namespace layout
