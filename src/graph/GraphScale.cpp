#include "graph/GraphScale.h"

#include "core/Vb.h"
#include "graph/GraphRoom.h"
#include "platform/print/Surface.h"
#include "platform/units/Twips.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph {

namespace {

constexpr float kMarginExtra = 850;
constexpr float kTopMargin = 120;
constexpr float kBottomExtra = 120;
constexpr float kHeadroom = 1.2f;
constexpr double kTitleLines = 1.5;  // the top title stands this many lines above the plot

// A computed range value held within the single-precision range (huge readings).
float ToSingle(double v)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    return float(std::clamp(v, -kMax, kMax));
}

// A reading as the scales see it: a missing one counts as the no-value mark.
float ScaleReading(float v)
{
    return std::isfinite(v) ? v : kNoValueMark;
}

}  // namespace

double Round(double value)
{
    return vb::RoundHalfEven(value);
}

bool IsLeftSeries(int s, int count)
{
    return s < Round(count / 2.0);
}

void LayoutPlot(GraphData& data, const print::Surface& surface, const QRectF& rect)
{
    data.FormatX = QStringLiteral("mm/dd hh:nn:ss");
    // The Y ranges first: the tick labels they give are measured for the room of the axes.
    AutoScaleY(data);
    const int count = data.SeriesCount();
    const int titles = int(!data.TitleTop.isEmpty()) + int(!data.TitleBottom.isEmpty());
    float total = 0;
    float left = 0;
    for (int s = 0; s < count; ++s) {
        const GraphSeries& g = data.series[size_t(s)];
        const QString& longer = g.Formats_l.size() > g.FormatY.size() ? g.Formats_l : g.FormatY;
        const float width = float(surface.TextWidth(longer)) + kMarginExtra;
        total += width;
        if (IsLeftSeries(s, count))
            left += width;
    }
    // The margins as designed, or wider where the axes' texts need more.
    const ScaleRoom room = MeasureScales(data, surface);
    const float leftMargin = std::max(left, float(room.LeftNeed));
    const float rightMargin = std::max(total - left, float(room.RightNeed));
    const float titleHeight = float(surface.TextHeight(data.TitleBottom));
    PlotRect& p = data.plot;
    p.Left = float(rect.left()) + leftMargin;
    p.Width = float(rect.width()) - leftMargin - rightMargin;
    if (p.Width <= 0)
        p.Width = 1;

    // The X window: its labels' places depend on the plot's width only.
    if (data.MaxX == 0)
        data.MinX = 0;
    if (data.MaxX <= 0 || !(data.MaxX > data.MinX)) {
        int32_t largest = std::numeric_limits<int32_t>::min();
        for (int32_t i = 0; i < data.SampleCount; ++i)
            largest = std::max(largest, data.X(i));
        data.MaxX = data.SampleCount > 0 ? float(largest) : 0;
    }
    data.PosXStp = (data.MaxX - data.MinX) / 10;
    data.XScale = data.MaxX != data.MinX ? p.Width / (data.MaxX - data.MinX) : 0;

    // A title that does not fit between the names or units at the ends of its line gets a line
    // of its own; X labels that reach under an axis column stand clear of its lowest labels.
    const std::vector<AxisColumn> columns = AxisColumns(data, room, rect);
    const TitleSpans spans = FreeSpans(data, columns, rect, surface);
    p.XLabelsLow = XLabelsReachColumns(XLabels(data, surface), columns, room);
    p.TitleTopOwnLine = !data.TitleTop.isEmpty() && !FitsSpan(data.TitleTop, spans.top, surface);
    p.TitleBottomOwnLine = !data.TitleBottom.isEmpty() && !FitsSpan(data.TitleBottom, spans.foot, surface);

    // Above the plot: the names' line (and the top title's), clear of the highest tick labels.
    const double pixel = twips::kTwipsPerPixel;
    const double h = room.Line;
    double top = titles > 0 ? kTopMargin + titleHeight : kTopMargin;
    top = std::max(top, pixel + h + room.HalfDigits);
    if (!data.TitleTop.isEmpty())
        top = std::max(top, p.TitleTopOwnLine ? 4 * pixel + 2 * h + room.HalfDigits : kTitleLines * h);
    // Under it: the X labels, then the units' line (and the foot title's).
    const float designBottom = float(surface.TextHeight(QStringLiteral("8"))) + float(titles + 1) * titleHeight +
                               kBottomExtra - float(titles > 0 ? kTopMargin + titleHeight : kTopMargin);
    p.Top = float(rect.top() + top);
    p.Height = 0;
    const TextLines lines = LinesOf(data, room, rect);
    const double below = (p.TitleBottomOwnLine ? lines.TitleBottom : lines.Units) + h + pixel - p.Top;
    p.Height = float(rect.height()) - float(top) - std::max(designBottom, float(below));
    if (p.Height <= 0)
        p.Height = 1;

    AutoScaleY(data);
}

void AutoScaleY(GraphData& data)
{
    const int count = data.SeriesCount();
    for (int s = 0; s < count; ++s) {
        GraphSeries& g = data.series[size_t(s)];
        const double a = g.FullScale >= 10 ? 10 : 1;
        float lowest = std::numeric_limits<float>::max();
        float highest = std::numeric_limits<float>::lowest();
        const size_t stored = std::min(g.Values.size(), size_t(std::max(0, data.SampleCount)));
        for (size_t i = 0; i < stored; ++i) {
            const float v = ScaleReading(g.Values[i]);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        if (stored < size_t(std::max(0, data.SampleCount))) {  // readings never set read 0
            lowest = std::min(lowest, 0.0f);
            highest = std::max(highest, 0.0f);
        }
        if (data.SampleCount <= 0)
            lowest = highest = 0;
        if (g.MaxY == 0) {
            // A missing reading as the lowest point starts the axis at 0. A lower minimum goes
            // down to the whole number below it, so the curve stays inside the frame.
            g.MinY = lowest >= kNoValueMark ? 0 : ToSingle(std::floor(double(lowest)));
        }
        if (g.MaxY <= 0 || !(g.MinY < g.MaxY)) {
            if (highest > kNoValueMark) {
                const double f = Round(double(highest) * kHeadroom);
                g.MaxY = ToSingle(a * (std::floor(f / a) + 1));
            } else {
                g.MaxY = 0;
            }
        }
        g.PosYStp = (g.MaxY - g.MinY) / 10;
        g.YScale = g.MaxY != g.MinY ? data.plot.Height / (g.MaxY - g.MinY) : 0;
        if (!std::isfinite(g.PosYStp) || !std::isfinite(g.YScale)) {
            g.PosYStp = 0;
            g.YScale = 0;
        }
    }
}

float xPos(const GraphData& data, float seconds)
{
    return (seconds - data.MinX) * data.XScale + data.plot.Left;
}

float yPos(const GraphData& data, float value, int s)
{
    const GraphSeries& g = data.Series(s);
    return data.plot.Top + data.plot.Height - (value - g.MinY) * g.YScale;
}

float xData(const GraphData& data, float position)
{
    if (data.XScale == 0)
        return data.MinX;
    return (position - data.plot.Left) / data.XScale + data.MinX;
}

float yData(const GraphData& data, float position, int s)
{
    const GraphSeries& g = data.Series(s);
    if (g.YScale == 0)
        return g.MinY;
    return (data.plot.Top + data.plot.Height - position) / g.YScale + g.MinY;
}

int32_t FindSampleIndex(const GraphData& data, float x)
{
    if (!(x > float(data.X(0))))
        return 0;
    for (int32_t i = 0; i < data.SampleCount; ++i)
        if (float(data.X(i)) > x)
            return i - 1;
    return std::max(0, data.SampleCount - 1);
}

ZoomWindow ZoomFor(int32_t sampleCount, int zoom)
{
    const double n = sampleCount;
    const double z = zoom;
    ZoomWindow w;
    w.ScrollMax = int32_t(Round(n - n / z - 1));
    w.LargeChange = int32_t(Round(n / z - 1));
    w.First = 0;
    w.Last = std::clamp(int32_t(Round(n / z - 1)), 0, std::max(0, sampleCount - 1));
    return w;
}

ZoomWindow ScrollTo(int32_t sampleCount, int zoom, int32_t v)
{
    ZoomWindow w = ZoomFor(sampleCount, zoom);
    const int32_t last = std::max(0, sampleCount - 1);
    w.First = std::clamp(v, 0, last);
    // Rounding can put the end one past the last sample: the window ends at the last sample.
    w.Last = std::clamp(int32_t(Round(double(sampleCount) / zoom + v)), 0, last);
    return w;
}

void ShowWindow(GraphData& data, const ZoomWindow& window)
{
    data.MinX = float(data.X(window.First));
    data.MaxX = float(data.X(window.Last));
}

}  // namespace graph
