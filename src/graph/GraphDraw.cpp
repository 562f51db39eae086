#include "graph/GraphDraw.h"

#include "core/Vb.h"
#include "core/VbDate.h"
#include "graph/GraphRoom.h"
#include "graph/GraphScale.h"
#include "platform/units/Twips.h"
#include "platform/print/Surface.h"

#include <algorithm>

namespace graph {

namespace {

constexpr double kPixel = twips::kTwipsPerPixel;  // one screen pixel, on every surface
constexpr double kTickLength = 40;
constexpr double kSideTick = 4 * kPixel;
constexpr float kGridMix = 0.8f;
constexpr double kMarkerSize = 50;
constexpr int32_t kGlobalEventColour = 1;  // RGB(1, 0, 0)

using Kind = DrawnText::Kind;

// Prints a text and, when asked to, notes where it went.
void PutText(print::Surface& surface, std::vector<DrawnText>* drawn, Kind kind, int series, QPointF at,
             const QString& text, const QColor& colour)
{
    surface.Text(at, text, colour);
    if (drawn != nullptr)
        drawn->push_back({kind, series, QRectF(at, QSizeF(surface.TextWidth(text), surface.TextHeight(text))), text});
}

// A title, centred on the whole surface as designed; where that would run into the names or
// units at the ends of its line it is centred in the free stretch between them, and shortened
// with an ellipsis when even that is too narrow.
void PrintTitle(print::Surface& surface, std::vector<DrawnText>* drawn, const QString& title, const TextSpan& span,
                double gap, double y, const QColor& colour)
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
    PutText(surface, drawn, Kind::Title, -1, {x, y}, text, colour);
}

void DrawAxes(GraphData& data, print::Surface& surface, const QRectF& rect, const DrawSettings& settings,
              std::vector<DrawnText>* drawn)
{
    const PlotRect& p = data.plot;
    const double bottom = p.Bottom();
    const int32_t bg = surface.IsPaper() ? 0xFFFFFF : print::RgbValue(surface.BackColor());
    const QColor scale = print::RgbColor(settings.ScaleColor);
    const print::Pen pen{scale, settings.ScaleLineWidth, print::LineStyle::Solid};
    const print::Pen grid{print::RgbColor(MixColor(bg, settings.ScaleColor, kGridMix)), settings.ScaleLineWidth,
                          print::LineStyle::DashDotDot};
    surface.Box(QRectF(QPointF(p.Left, p.Top), QPointF(p.Right(), bottom)), pen);

    const ScaleRoom room = MeasureScales(data, surface);
    const TextLines lines = LinesOf(data, room, rect);
    for (const XLabel& label : XLabels(data, surface)) {
        surface.Line({label.x, bottom}, {label.x, bottom + kTickLength}, pen);
        PutText(surface, drawn, Kind::XLabel, -1, {label.x - label.width / 2, lines.XLabels}, label.text, scale);
        if (label.grid)
            surface.Line({label.x, p.Top}, {label.x, bottom}, grid);
    }

    for (int k = 1; k <= 9; ++k) {
        const double y = double(p.Height) / 10 * k + p.Top;
        surface.Line({p.Left - kSideTick, y}, {p.Left, y}, pen);
        surface.Line({p.Right(), y}, {p.Right() + kSideTick, y}, pen);
        surface.Line({p.Left, y}, {p.Right(), y}, grid);
    }

    // One column of name, tick labels and unit per shown series; hidden ones keep their margin.
    // A title that does not fit between the names or units of its line has a line of its own.
    const std::vector<AxisColumn> columns = AxisColumns(data, room, rect);
    const TitleSpans spans = FreeSpans(data, columns, rect, surface);
    const TextSpan whole{rect.left(), rect.right()};
    const double gap = surface.TextWidth(QStringLiteral("  "));
    if (!data.TitleTop.isEmpty())
        PrintTitle(surface, drawn, data.TitleTop, p.TitleTopOwnLine ? whole : spans.top, gap, lines.TitleTop, scale);
    if (!data.TitleBottom.isEmpty())
        PrintTitle(surface, drawn, data.TitleBottom, p.TitleBottomOwnLine ? whole : spans.foot, gap, lines.TitleBottom,
                   scale);

    for (const AxisColumn& c : columns) {
        GraphSeries& g = data.series[size_t(c.s)];
        const QColor colour = print::RgbColor(g.Colour);
        PutText(surface, drawn, Kind::Name, c.s, {c.Edge - NamePlaceWidth(g, c.s, c, surface), rect.top() + 2 * kPixel},
                g.Name, colour);
        PutText(surface, drawn, Kind::Unit, c.s, {c.Edge - surface.TextWidth(g.unit), lines.Units}, g.unit, colour);
        // Upwards from the lowest; in a plot too low for all of them, a label only where it
        // clears the one printed below it.
        double lastTop = 1e300;
        for (int32_t k = 0, nY = TickCount(g); k <= nY; ++k) {
            const float v = float(k) * g.PosYStp + g.MinY;
            const QString text = TickLabel(g, k);
            const double y = yPos(data, v, c.s) - room.HalfDigits;
            if (y + surface.TextHeight(text) > lastTop)
                continue;
            PutText(surface, drawn, Kind::YLabel, c.s, {c.Edge - surface.TextWidth(text), y}, text, colour);
            lastTop = y;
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

// The rectangle a marker covers: from its tip one pixel off the row to its base.
QRectF MarkerBox(double x, double row, bool up)
{
    const double half = 0.83 * kMarkerSize;
    const double height = 2.2 * kMarkerSize;
    return up ? QRectF(x - half, row + kPixel, 2 * half, height - kPixel)
              : QRectF(x - half, row - height, 2 * half, height - kPixel);
}

// Whether a series' event row is in use: its events are shown and one of them has a text.
bool ShowsEvents(const GraphData& data, int s)
{
    const GraphSeriesEvents& ev = data.events[size_t(s)];
    if (!ev.EventVisible)
        return false;
    for (int32_t e = 0, n = data.UsableEventCount(s); e < n; ++e)
        if (!ev.Texts[size_t(e)].isEmpty())
            return true;
    return false;
}

bool ShowsGlobalEvents(const GraphData& data)
{
    if (!data.GlobalEventsVisible)
        return false;
    for (int32_t i = 0, last = std::min(data.SampleCount - 1, kMaxEvents); i <= last; ++i)
        if (!data.GlobalEventText[size_t(i)].isEmpty())
            return true;
    return false;
}

// The rows of the event markers and their texts. The design's rows: a left series' row 300
// plus 150 a series below the plot's top, its text 240 above it; a right series' row 600 plus
// 150 a series above the bottom, its text 120 under it; the global row 300 above the bottom,
// its text 180 above the bottom. A row keeps its place wherever its texts fit there. It moves
// only where its text would cross the plot's frame or cover its own marker (a larger font), or
// run into the text or marker of a neighbouring row that is in use as well, and then just far
// enough for the two to touch without overlapping. A row that shows no events takes no room.
// Which rows are in use does not depend on the part of the events in view, so that the rows
// stay put while the user zooms and scrolls.
class EventRows {
public:
    EventRows(const GraphData& data, double textHeight)
    {
        const int count = data.SeriesCount();
        const double top = data.plot.Top;
        const double bottom = data.plot.Bottom();
        rows_.resize(size_t(count));
        leftText_ = std::max(kLeftText, kMarkerHeight + textHeight);
        globalText_ = bottom - std::max(kGlobalText, textHeight);
        global_ = std::min(bottom - kGlobal, globalText_ - kMarkerHeight);

        // Downwards from the top: a text keeps below the frame and the marker of the row above.
        double above = top;
        for (int s = 0; s < count && IsLeftSeries(s, count); ++s) {
            double& row = rows_[size_t(s)];
            row = top + kLeftFirst + s * kPitch;
            if (!ShowsEvents(data, s))
                continue;
            row = std::max(row, above + leftText_);
            above = MarkerBox(0, row, false).bottom();
        }
        // Upwards from the bottom: a text keeps above the frame and the global marker, or the
        // marker of the row below.
        double below = ShowsGlobalEvents(data) ? MarkerBox(0, global_, true).top() : bottom;
        for (int s = 0; s < count; ++s) {
            if (IsLeftSeries(s, count))
                continue;
            double& row = rows_[size_t(s)];
            row = bottom - kRightFirst - s * kPitch;
            if (!ShowsEvents(data, s))
                continue;
            row = std::min(row, below - textHeight - kRightText);
            below = MarkerBox(0, row, false).top();
        }
    }

    double Row(int s) const { return rows_[size_t(s)]; }
    // The top of an event text of series s.
    double TextTop(int s, int count) const
    {
        return IsLeftSeries(s, count) ? Row(s) - leftText_ : Row(s) + kRightText;
    }
    double GlobalRow() const { return global_; }
    double GlobalTextTop() const { return globalText_; }

private:
    static constexpr double kLeftFirst = 300;
    static constexpr double kRightFirst = 600;
    static constexpr double kPitch = 150;
    static constexpr double kLeftText = 240;   // a left text's top above its row
    static constexpr double kRightText = 120;  // a right text's top under its row
    static constexpr double kGlobal = 300;
    static constexpr double kGlobalText = 180;
    static constexpr double kMarkerHeight = 2.2 * kMarkerSize;

    std::vector<double> rows_;
    double leftText_ = kLeftText;
    double global_ = 0;
    double globalText_ = 0;  // the global text's top
};

std::vector<DrawnMarker> DrawEventLabels(GraphData& data, print::Surface& surface, const DrawSettings& settings,
                                         std::vector<DrawnText>* texts)
{
    std::vector<DrawnMarker> drawn;
    const QFont kept = surface.Font();
    QFont small = kept;
    small.setBold(false);
    small.setPointSizeF(std::max(1.0, kept.pointSizeF() - 3.5));
    surface.SetFont(small);
    const int count = data.SeriesCount();
    const EventRows rows(data, surface.TextHeight(QStringLiteral("8")));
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
            const double row = rows.Row(s);
            const double textTop = rows.TextTop(s, count);
            DrawEventMarker(surface, x, row, false, kMarkerSize, data.series[size_t(s)].Colour, settings);
            if (texts != nullptr)
                texts->push_back({Kind::EventMarker, s, MarkerBox(x, row, false), text});
            ev.EventRowY = float(row);
            const double w = surface.TextWidth(text);
            if (lastEnd < x - w / 2) {
                PutText(surface, texts, Kind::EventText, s, {x - w / 2, textTop}, text, colour);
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
            DrawEventMarker(surface, x, rows.GlobalRow(), true, kMarkerSize, kGlobalEventColour, settings);
            if (texts != nullptr)
                texts->push_back({Kind::EventMarker, -1, MarkerBox(x, rows.GlobalRow(), true), text});
            const double w = surface.TextWidth(text);
            if (lastEnd < x - w / 2) {
                PutText(surface, texts, Kind::EventText, -1, {x - w / 2, rows.GlobalTextTop()}, text,
                        print::RgbColor(kGlobalEventColour));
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

DrawResult DrawGraph(GraphData& data, print::Surface& surface, const QRectF& rect, const DrawSettings& settings,
                     bool noteTexts)
{
    DrawResult result;
    surface.SetFont(settings.Font);
    LayoutPlot(data, surface, rect);
    if (!(data.XScale > 0))
        return result;
    std::vector<DrawnText>* texts = noteTexts ? &result.Texts : nullptr;
    DrawAxes(data, surface, rect, settings, texts);
    DrawCurves(data, surface, settings);
    result.Markers = DrawEventLabels(data, surface, settings, texts);
    result.Drawn = true;
    return result;
}

}  // namespace graph
