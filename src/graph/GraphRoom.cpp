/*
 * Turns text sizes measured on the drawing surface into the places of the graph's texts around the
 * plot. MeasureScales sizes one axis column per series from its widest tick label, name or unit,
 * and sums the margin each side needs. AxisColumns stacks the visible columns and gives each the
 * point its texts must end at. FreeSpans and FitsSpan use those columns to decide whether a title
 * fits between the texts at the ends of its line. XLabels and LinesOf place the X labels and the
 * text lines above and under the plot; they and AxisColumns read the plot rectangle and the X
 * window, so their places hold only once the layout has set those.
 */
#include "graph/GraphRoom.h"

#include "core/Vb.h"
#include "core/VbDate.h"
#include "graph/GraphScale.h"
#include "platform/print/Surface.h"
#include "platform/units/Twips.h"

#include <algorithm>

namespace graph {

namespace {

constexpr double kPixel = twips::kTwipsPerPixel;
constexpr double kAxisColumnWidth = 960;
constexpr double kFirstLeftColumn = 40;
// Negative, so the first right column's running edge starts left of the frame; with the 960
// minimum width its texts end 560 right of the plot.
constexpr double kFirstRightColumn = -400;  // from the plot's right edge
constexpr double kSideTick = 4 * kPixel;
constexpr double kColumnGap = 120;  // between the texts of neighbouring columns
constexpr double kFrameGap = 60;    // between the tick labels and the frame's side ticks
constexpr double kTitleOffset = 1.5;
constexpr double kLabelOffset = 80;
constexpr double kLabelSpacing = 1.125;
// Two lines of text may share this much of their height: a line's box reaches below its letters.
constexpr double kTouch = 2 * kPixel;

double Width(const print::Surface& surface, const QString& text)
{
    return surface.TextWidth(text);
}

}  // namespace

int32_t TickCount(const GraphSeries& g)
{
    // This counts steps, not labels: MinY 0, MaxY 100 and step 10 give 10, so labels k = 0 to 10.
    // A zero step gives the single label k = 0.
    return g.PosYStp != 0 ? int32_t(Round((g.MaxY - g.MinY) / g.PosYStp)) : 0;
}

QString TickLabel(const GraphSeries& g, int32_t k)
{
    const float v = float(k) * g.PosYStp + g.MinY;
    return g.FormatY.isEmpty() ? vb::CStr(v) : vb::FormatSingle(v, g.FormatY);
}

ScaleRoom MeasureScales(const GraphData& data, const print::Surface& surface)
{
    ScaleRoom room;
    room.Line = surface.TextHeight(QStringLiteral("8888"));
    room.HalfDigits = surface.TextHeight(QStringLiteral("00000")) / 2;
    const int count = data.SeriesCount();
    room.Width.assign(size_t(count), kAxisColumnWidth);
    room.TickNeed.assign(size_t(count), 0);
    room.Need.assign(size_t(count), 0);
    double left = 0;
    double right = 0;
    int firstRight = -1;
    for (int s = 0; s < count; ++s) {
        const GraphSeries& g = data.series[size_t(s)];
        double ticks = 0;
        // At most 1001 labels are measured, so a tiny step against a wide range cannot make this
        // loop long.
        for (int32_t k = 0, n = std::min(TickCount(g), 1000); k <= n; ++k)
            ticks = std::max(ticks, Width(surface, TickLabel(g, k)));
        const double need = std::max({ticks, Width(surface, g.Name), Width(surface, g.unit)});
        room.TickNeed[size_t(s)] = ticks;
        room.Need[size_t(s)] = need;
        room.Width[size_t(s)] = std::max(kAxisColumnWidth, need + kColumnGap);
        if (IsLeftSeries(s, count)) {
            left += room.Width[size_t(s)];
        } else {
            right += room.Width[size_t(s)];
            if (firstRight < 0 && g.Visible)
                firstRight = s;
        }
    }
    if (firstRight >= 0) {
        // start is the room left of the widest tick label inside the first right column. The shift
        // puts those labels at least kSideTick + kFrameGap right of the frame, but never starts
        // the column further left than kFirstRightColumn. Width 960 with labels 300 wide gives
        // start 660, so -400 stands unless kSideTick + kFrameGap exceeds 260.
        const double start = room.Width[size_t(firstRight)] - room.TickNeed[size_t(firstRight)];
        room.RightShift = std::max(kFirstRightColumn, kSideTick + kFrameGap - start);
    }
    room.LeftNeed = left > 0 ? kFirstLeftColumn + left + kSideTick + kFrameGap : 0;
    room.RightNeed = right > 0 ? room.RightShift + right : 0;
    return room;
}

std::vector<AxisColumn> AxisColumns(const GraphData& data, const ScaleRoom& room, const QRectF& rect)
{
    std::vector<AxisColumn> columns;
    // Columns stack rightwards on both sides: each column's edge is its side's running edge after
    // its width is added.
    double left = rect.left() + kFirstLeftColumn;
    double right = data.plot.Right() + room.RightShift;
    const int count = data.SeriesCount();
    for (int s = 0; s < count; ++s) {
        if (!data.series[size_t(s)].Visible)
            continue;
        const bool onLeft = IsLeftSeries(s, count);
        double& col = onLeft ? left : right;
        col += room.Width[size_t(s)];
        columns.push_back({s, onLeft, col, onLeft ? double(data.plot.Left) : rect.right()});
    }
    // A column's texts may run on to where its neighbour's texts begin.
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        const AxisColumn& next = columns[i + 1];
        // Only a neighbour on the same side limits a column; left series come first, so the last
        // left column keeps the plot's edge.
        if (next.left == columns[i].left)
            columns[i].Limit = next.Edge - room.Need[size_t(next.s)] - kColumnGap / 2;
    }
    return columns;
}

double NamePlaceWidth(const GraphSeries& g, int s, const AxisColumn& c, const print::Surface& surface)
{
    const double own = Width(surface, g.Name);
    // The name is tried left-aligned where "H2S" right-aligned at Edge would start, running past
    // Edge. With own 900, placed 400 and Edge 5000 it ends at 5500; it is kept there only if Limit
    // is at least 5500.
    if (s == 2 && g.Name.size() > 3) {
        const double placed = Width(surface, QStringLiteral("H2S"));
        if (c.Edge - placed + own <= c.Limit)
            return placed;
    }
    return own;
}

TitleSpans FreeSpans(const GraphData& data, const std::vector<AxisColumn>& columns, const QRectF& rect,
                     const print::Surface& surface)
{
    TitleSpans spans{{rect.left(), rect.right()}, {rect.left(), rect.right()}};
    for (const AxisColumn& c : columns) {
        const GraphSeries& g = data.series[size_t(c.s)];
        const double nameLeft = c.Edge - NamePlaceWidth(g, c.s, c, surface);
        spans.top.Exclude(nameLeft, nameLeft + Width(surface, g.Name), c.left);
        spans.foot.Exclude(c.Edge - Width(surface, g.unit), c.Edge, c.left);
    }
    return spans;
}

bool FitsSpan(const QString& title, const TextSpan& span, const print::Surface& surface)
{
    // A title 3000 wide fits a span 3500 wide only if two spaces measure at most 250.
    const double gap = Width(surface, QStringLiteral("  "));
    return Width(surface, title) <= span.to - span.from - 2 * gap;
}

std::vector<XLabel> XLabels(const GraphData& data, const print::Surface& surface)
{
    std::vector<XLabel> labels;
    const int32_t nT = data.PosXStp != 0 ? int32_t(Round((data.MaxX - data.MinX) / (data.PosXStp / data.Zoom))) : 0;
    // The step counts over all samples, not just the window: 1000 samples at zoom 2 give 20
    // intervals and a step of 50. A step that rounds to 0 becomes 1.
    int32_t step = nT != 0 ? int32_t(Round(double(data.SampleCount) / nT)) : 0;
    if (step <= 0)
        step = 1;
    double lastEnd = 0;
    for (int32_t i = 0; i < data.SampleCount; i += step) {
        const float xi = float(data.X(i));
        if (xi < data.MinX || xi > data.MaxX)
            continue;
        const double x = xPos(data, xi);
        const QString text = vb::FormatDate(data.SampleDate(i), data.FormatX);
        const double w = Width(surface, text);
        // The first label must also start right of 0, the starting reach.
        if (!(lastEnd < x - w / 2))
            continue;
        labels.push_back({x, w, text, xi != data.MinX && xi != data.MaxX});
        // The reach runs 1/16 of the width past the label's right end: x 1000 and width 800 give
        // 1450.
        lastEnd = x + kLabelSpacing * w / 2;
    }
    return labels;
}

bool XLabelsReachColumns(const std::vector<XLabel>& labels, const std::vector<AxisColumn>& columns,
                         const ScaleRoom& room)
{
    for (const XLabel& label : labels)
        for (const AxisColumn& c : columns) {
            const double from = c.Edge - room.TickNeed[size_t(c.s)];
            if (label.x - label.width / 2 < c.Edge && label.x + label.width / 2 > from)
                return true;
        }
    return false;
}

TextLines LinesOf(const GraphData& data, const ScaleRoom& room, const QRectF& rect)
{
    const PlotRect& p = data.plot;
    const double h = room.Line;
    TextLines lines;
    lines.TitleTop = p.TitleTopOwnLine ? rect.top() + 3 * kPixel + h : p.Top - kTitleOffset * h;
    // Low labels move down to half a tick label's height less kTouch, clear of the lowest tick
    // labels at the frame's bottom, but never above kLabelOffset.
    const double xLabels = p.XLabelsLow ? std::max(kLabelOffset, room.HalfDigits - kTouch) : kLabelOffset;
    lines.XLabels = p.Bottom() + xLabels;
    // With h 200 and the X labels at 80, the units go max(300, 280 + kPixel) under the plot.
    lines.Units = p.Bottom() + std::max(kTitleOffset * h, xLabels + h + kPixel);
    lines.TitleBottom = p.TitleBottomOwnLine ? lines.Units + h + kPixel : lines.Units;
    return lines;
}

}  // namespace graph
