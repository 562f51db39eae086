// The room the graph's texts need around the plot, measured on the surface drawn on: the axis
// columns of the series (tick labels, names, units), the lines of the names and titles above the
// plot and of the X labels, units and titles under it. The design's distances stand where the
// texts fit them; where a larger font would run texts into each other or into the frame, the
// texts get the room they need.
#pragma once

#include "graph/GraphData.h"

#include <QRectF>
#include <QString>

#include <algorithm>

#include <vector>

namespace print {
class Surface;
}

namespace graph {

// The tick labels of a series: k = 0 .. TickCount(g).
int32_t TickCount(const GraphSeries& g);
QString TickLabel(const GraphSeries& g, int32_t k);

// One series' axis column: its texts are right-aligned at Edge.
struct AxisColumn {
    int s = 0;
    bool left = false;
    double Edge = 0;
    double Limit = 0;  // where the column's texts must end (the next column's, the frame's side)
};

struct ScaleRoom {
    double Line = 0;        // the height of a line of text ("8888")
    double HalfDigits = 0;  // half the height of a tick label
    std::vector<double> Width;     // per series: its axis column's width
    std::vector<double> TickNeed;  // per series: its widest tick label
    std::vector<double> Need;      // per series: its widest text
    double LeftNeed = 0;           // the margin the left columns need
    double RightNeed = 0;          // the margin the right columns need
    double RightShift = -400;      // the first right column starts this far right of the plot
};
// Measures the series' texts. Needs the Y ranges (AutoScaleY) already fixed.
ScaleRoom MeasureScales(const GraphData& data, const print::Surface& surface);

// The visible series' columns for the plot as laid out.
std::vector<AxisColumn> AxisColumns(const GraphData& data, const ScaleRoom& room, const QRectF& rect);

// The name of a series is placed by this text (the third series' long name as wide as "H2S",
// where that does not run it into its neighbour).
double NamePlaceWidth(const GraphSeries& g, int s, const AxisColumn& c, const print::Surface& surface);

// The free stretch of a text line between the texts at its two ends.
struct TextSpan {
    double from;
    double to;
    void Exclude(double textLeft, double textRight, bool atLeft)
    {
        if (atLeft)
            from = std::max(from, textRight);
        else
            to = std::min(to, textLeft);
    }
};
// The stretches that the names (top) and the units (foot) leave free for the titles.
struct TitleSpans {
    TextSpan top;
    TextSpan foot;
};
TitleSpans FreeSpans(const GraphData& data, const std::vector<AxisColumn>& columns, const QRectF& rect,
                     const print::Surface& surface);
// Whether a title fits its stretch with the gap at either end.
bool FitsSpan(const QString& title, const TextSpan& span, const print::Surface& surface);

// The X ticks with their labels: about a tenth of the window apart, a label only where it
// clears the one before. Needs the plot's width and the X window.
struct XLabel {
    double x = 0;
    double width = 0;
    QString text;
    bool grid = false;  // a grid line, except at the frame's edges
};
std::vector<XLabel> XLabels(const GraphData& data, const print::Surface& surface);
// Whether an X label reaches under an axis column, beside the lowest tick labels.
bool XLabelsReachColumns(const std::vector<XLabel>& labels, const std::vector<AxisColumn>& columns,
                         const ScaleRoom& room);

// Where the lines around the plot go, from its top and bottom edges.
struct TextLines {
    double TitleTop = 0;     // the top title's line
    double XLabels = 0;      // the X labels' line
    double Units = 0;        // the units' (and the foot title's, beside them) line
    double TitleBottom = 0;  // the foot title's line
};
TextLines LinesOf(const GraphData& data, const ScaleRoom& room, const QRectF& rect);

}  // namespace graph
