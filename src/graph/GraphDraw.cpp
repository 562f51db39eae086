#include "graph/GraphDraw.h"

#include "core/Vb.h"
#include "core/VbDate.h"
#include "graph/GraphScale.h"
#include "platform/units/Twips.h"
#include "platform/print/Surface.h"

#include <algorithm>

namespace graph {

namespace {

constexpr double kPixel = twips::kTwipsPerPixel;  // one screen pixel, on every surface
constexpr double kTitleOffset = 1.5;       // text heights of "8888"
constexpr double kTickLength = 40;
constexpr double kLabelOffset = 80;
constexpr double kLabelSpacing = 1.125;
constexpr double kSideTick = 4 * kPixel;
constexpr double kAxisColumnWidth = 960;
constexpr double kFirstLeftColumn = 40;
constexpr double kFirstRightColumn = 400;  // before the plot's right edge
constexpr float kGridMix = 0.8f;
constexpr double kEventRowSpacing = 300;
constexpr double kMarkerSize = 50;
constexpr int32_t kGlobalEventColour = 1;  // RGB(1, 0, 0)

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

// A title, centred on the whole surface as designed; where that would run into the names or
// units at the ends of its line it is centred in the free stretch between them, and shortened
// with an ellipsis when even that is too narrow.
void PrintTitle(print::Surface& surface, const QString& title, const TextSpan& span, double gap, double y,
                const QColor& colour)
{
    const double from = span.from + gap;
    const double to = span.to - gap;
    QString text = title;
    double w = surface.TextWidth(text);
    double x = (surface.ScaleWidth() - w) / 2;
    if (x < from || x + w > to) {
        const QString ellipsis(QChar(0x2026));
        while (text.size() > 1 && surface.TextWidth(text) > to - from) {
            text.chop(1);
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            w = surface.TextWidth(text + ellipsis);
            if (w <= to - from)
                break;
        }
        if (text != title)
            text += ellipsis;
        w = surface.TextWidth(text);
        x = from + std::max(0.0, (to - from - w) / 2);
    }
    surface.Text({x, y}, text, colour);
}

// The name a column's name and unit are placed by: the third column's name, when longer than
// three letters, is placed as wide as "H2S" (and may run past its column's edge).
QString MeasuredName(const GraphSeries& g, int s)
{
    return s == 2 && g.Name.size() > 3 ? QStringLiteral("H2S") : g.Name;
}

void DrawAxes(GraphData& data, print::Surface& surface, const QRectF& rect, const DrawSettings& settings)
{
    const PlotRect& p = data.plot;
    const double bottom = p.Bottom();
    const int32_t bg = surface.IsPaper() ? 0xFFFFFF : print::RgbValue(surface.BackColor());
    const QColor scale = print::RgbColor(settings.ScaleColor);
    const print::Pen pen{scale, settings.ScaleLineWidth, print::LineStyle::Solid};
    const print::Pen grid{print::RgbColor(MixColor(bg, settings.ScaleColor, kGridMix)), settings.ScaleLineWidth,
                          print::LineStyle::DashDotDot};
    surface.Box(QRectF(QPointF(p.Left, p.Top), QPointF(p.Right(), bottom)), pen);

    const double titleGap = kTitleOffset * surface.TextHeight(QStringLiteral("8888"));
    // X ticks: about a tenth of the window apart, a label only where it clears the one before.
    const int32_t nT = data.PosXStp != 0 ? int32_t(Round((data.MaxX - data.MinX) / (data.PosXStp / data.Zoom))) : 0;
    int32_t step = nT != 0 ? int32_t(Round(double(data.SampleCount) / nT)) : 0;
    if (step <= 0)
        step = 1;
    double lastEnd = 0;
    for (int32_t i = 0; i < data.SampleCount; i += step) {
        const float xi = float(data.X(i));
        if (xi < data.MinX || xi > data.MaxX)
            continue;
        const double x = xPos(data, xi);
        const QString label = vb::FormatDate(data.SampleDate(i), data.FormatX);
        const double w = surface.TextWidth(label);
        if (!(lastEnd < x - w / 2))
            continue;
        surface.Line({x, bottom}, {x, bottom + kTickLength}, pen);
        surface.Text({x - w / 2, bottom + kLabelOffset}, label, scale);
        lastEnd = x + kLabelSpacing * w / 2;
        if (xi != data.MinX && xi != data.MaxX)
            surface.Line({x, p.Top}, {x, bottom}, grid);
    }

    for (int k = 1; k <= 9; ++k) {
        const double y = double(p.Height) / 10 * k + p.Top;
        surface.Line({p.Left - kSideTick, y}, {p.Left, y}, pen);
        surface.Line({p.Right(), y}, {p.Right() + kSideTick, y}, pen);
        surface.Line({p.Left, y}, {p.Right(), y}, grid);
    }

    // One column of name, tick labels and unit per shown series; hidden ones keep their margin.
    struct Column {
        int s;
        double edge;  // the texts end here
    };
    std::vector<Column> columns;
    double left = rect.left() + kFirstLeftColumn;
    double right = p.Right() - kFirstRightColumn;
    const int count = data.SeriesCount();
    for (int s = 0; s < count; ++s) {
        if (!data.series[size_t(s)].Visible)
            continue;
        double& col = IsLeftSeries(s, count) ? left : right;
        columns.push_back({s, col + kAxisColumnWidth});
        col += kAxisColumnWidth;
    }
    // The names and units share their lines with the titles: a title keeps clear of them.
    TextSpan top{rect.left(), rect.right()};
    TextSpan foot{rect.left(), rect.right()};
    for (const Column& c : columns) {
        const GraphSeries& g = data.series[size_t(c.s)];
        const QString measured = MeasuredName(g, c.s);
        const bool onLeft = IsLeftSeries(c.s, count);
        top.Exclude(c.edge - surface.TextWidth(measured), c.edge, onLeft);
        foot.Exclude(c.edge - surface.TextWidth(g.unit), c.edge, onLeft);
    }
    const double gap = surface.TextWidth(QStringLiteral("  "));
    if (!data.TitleTop.isEmpty())
        PrintTitle(surface, data.TitleTop, top, gap, p.Top - titleGap, scale);
    if (!data.TitleBottom.isEmpty())
        PrintTitle(surface, data.TitleBottom, foot, gap, bottom + titleGap, scale);

    const double halfDigits = surface.TextHeight(QStringLiteral("00000")) / 2;
    for (const Column& c : columns) {
        GraphSeries& g = data.series[size_t(c.s)];
        const int32_t nY = g.PosYStp != 0 ? int32_t(Round((g.MaxY - g.MinY) / g.PosYStp)) : 0;
        const QColor colour = print::RgbColor(g.Colour);
        const QString measured = MeasuredName(g, c.s);
        surface.Text({c.edge - surface.TextWidth(measured), rect.top() + 2 * kPixel}, g.Name, colour);
        surface.Text({c.edge - surface.TextWidth(g.unit), bottom + titleGap}, g.unit, colour);
        for (int32_t k = 0; k <= nY; ++k) {
            const float v = float(k) * g.PosYStp + g.MinY;
            const QString text = g.FormatY.isEmpty() ? vb::CStr(v) : vb::FormatSingle(v, g.FormatY);
            surface.Text({c.edge - surface.TextWidth(text), yPos(data, v, c.s) - halfDigits}, text, colour);
        }
    }
}

void DrawCurves(const GraphData& data, print::Surface& surface, const DrawSettings& settings)
{
    for (int s = 0; s < data.SeriesCount(); ++s) {
        const GraphSeries& g = data.series[size_t(s)];
        if (!g.Visible)
            continue;
        const print::Pen pen{print::RgbColor(g.Colour), settings.DrawLineWidth, print::LineStyle::Solid};
        const JoinedSegments curve = JoinSegments(CurveSegments(data, s, surface.DotsPerTwip()));
        for (const JoinedSegments::Piece& piece : curve.pieces) {
            if (piece.polyline)
                surface.Polyline(curve.points.data() + piece.begin, piece.end - piece.begin, pen);
            else if (piece.begin == 0 && piece.end == curve.lines.size())
                surface.Lines(curve.lines, pen);
            else
                surface.Lines({curve.lines.begin() + long(piece.begin), curve.lines.begin() + long(piece.end)}, pen);
        }
    }
}

// A small filled triangle whose tip is one pixel from the row: pointing down onto a series'
// row, or up from the global row.
void DrawEventMarker(print::Surface& surface, double x, double y, bool up, double size, int32_t colour,
                     const DrawSettings& settings)
{
    const double half = 0.83 * size;
    const double height = 2.2 * size;
    const double dir = up ? 1 : -1;
    const std::array<QPointF, 3> points{QPointF(x, y + dir * kPixel), QPointF(x - half, y + dir * height),
                                        QPointF(x + half, y + dir * height)};
    const QColor c = print::RgbColor(colour);
    surface.Triangle(points, c, print::Pen{c, settings.DrawLineWidth, print::LineStyle::Solid});
}

std::vector<DrawnMarker> DrawEventLabels(GraphData& data, print::Surface& surface, const DrawSettings& settings)
{
    std::vector<DrawnMarker> drawn;
    const QFont kept = surface.Font();
    QFont small = kept;
    small.setBold(false);
    small.setPointSizeF(std::max(1.0, kept.pointSizeF() - 3.5));
    surface.SetFont(small);
    const int count = data.SeriesCount();
    const double bottom = data.plot.Bottom();
    for (int s = 0; s < count; ++s) {
        GraphSeriesEvents& ev = data.events[size_t(s)];
        if (!ev.EventVisible)
            continue;
        const int32_t n = data.UsableEventCount(s);
        const QColor colour = print::RgbColor(data.series[size_t(s)].Colour);
        double lastEnd = -1e300;  // a text is printed only where it clears the one before on its row
        for (int32_t e = 0; e < n; ++e) {
            const GraphEvent& event = ev.Events[size_t(e)];
            const QString& text = ev.Texts[size_t(e)];
            if (text.isEmpty() || float(event.X) < data.MinX || float(event.X) > data.MaxX)
                continue;
            const double x = xPos(data, float(event.X));
            double row;
            double textTop;
            if (IsLeftSeries(s, count)) {
                row = (s / 2.0 + 1) * kEventRowSpacing + data.plot.Top;
                textTop = row - 240;
            } else {
                row = bottom - (s / 2.0 + 2) * kEventRowSpacing;
                textTop = row + 120;
            }
            DrawEventMarker(surface, x, row, false, kMarkerSize, data.series[size_t(s)].Colour, settings);
            ev.EventRowY = float(row);
            const double w = surface.TextWidth(text);
            if (lastEnd < x - w / 2) {
                surface.Text({x - w / 2, textTop}, text, colour);
                lastEnd = x + w / 2;
            }
            drawn.push_back({s, e, event.X, float(row)});
        }
    }
    if (data.GlobalEventsVisible) {
        const int32_t last = std::min(data.SampleCount - 1, kMaxEvents);
        double lastEnd = -1e300;
        for (int32_t i = 0; i <= last; ++i) {
            const QString& text = data.GlobalEventText[size_t(i)];
            const float xi = float(data.X(i));
            if (text.isEmpty() || xi < data.MinX || xi > data.MaxX)
                continue;
            const double x = xPos(data, xi);
            DrawEventMarker(surface, x, bottom - kEventRowSpacing, true, kMarkerSize, kGlobalEventColour, settings);
            const double w = surface.TextWidth(text);
            if (lastEnd < x - w / 2) {
                surface.Text({x - w / 2, bottom - 180}, text, print::RgbColor(kGlobalEventColour));
                lastEnd = x + w / 2;
            }
        }
    }
    surface.SetFont(kept);
    return drawn;
}

}  // namespace

int32_t MixColor(int32_t colour1, int32_t colour2, float ratio)
{
    int32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = (colour1 >> shift) & 0xFF;
        const int b = (colour2 >> shift) & 0xFF;
        const int part = int(Round((a - b) * double(ratio) + b));
        result |= std::clamp(part, 0, 255) << shift;
    }
    return result;
}

DrawResult DrawGraph(GraphData& data, print::Surface& surface, const QRectF& rect, const DrawSettings& settings)
{
    DrawResult result;
    surface.SetFont(settings.Font);
    LayoutPlot(data, surface, rect);
    if (!(data.XScale > 0))
        return result;
    DrawAxes(data, surface, rect, settings);
    DrawCurves(data, surface, settings);
    result.Markers = DrawEventLabels(data, surface, settings);
    result.Drawn = true;
    return result;
}

}  // namespace graph
