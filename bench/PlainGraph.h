#pragma once
// The graph drawn plainly, the reference of the graph benchmarks: the pixels the graph control
// paints, with one QPainter in device pixels.
//
// Taken from one drawing of the control, noted before the clock starts (NotingSurface): the
// frame, the ticks and grid lines, every text with its place, font and colour, and the event
// markers, in device pixels. So the reference leaves out the layout (texts measured, labels,
// axes and event rows placed) and the making of the label texts. Worked out in every drawing,
// from the samples: the curves, by the control's method (PlainCurves): sample to sample, or,
// from graph::kEnvelopeSamplesPerColumn samples a device column on, each column's run of
// readings as one vertical line between its highest and lowest point, joined to its neighbours.
// DifferingPixels compares a plain picture with the control's before anything is timed: the two
// must be equal pixel for pixel, since a part of the work left out (a lone reading's dot is a
// single pixel) differs in only a few.
#include "graph/GraphData.h"
#include "graph/GraphDraw.h"
#include "platform/print/PainterSurface.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <vector>

namespace plaingraph {

// Everything but the curves, as the control painted it, in its order: what it painted before
// the curves and what after them (the event markers and their texts).
struct Noted {
    struct Item {
        enum Kind { Line, Box, Text, Marker } kind = Line;
        QLineF line;       // Line
        QRectF box;        // Box
        QPen pen;          // Line, Box, Marker
        QPointF baseline;  // Text
        QString text;
        QColor colour;     // Text; a Marker's fill
        QFont font;
        std::array<QPointF, 3> points{};  // Marker
    };
    QColor back;
    std::vector<Item> before, after;
};

// A surface that paints as the control's does and notes in device pixels what it painted, the
// curves (Lines, Polyline) apart.
class NotingSurface : public print::PainterSurface {
public:
    NotingSurface(QImage& image, const QColor& back, Noted& noted)
        : PainterSurface(image, back), image_(image), noted_(noted)
    {
        noted_ = Noted{};
        noted_.back = back;
    }
    void Line(QPointF from, QPointF to, const print::Pen& pen) override
    {
        PainterSurface::Line(from, to, pen);
        Note().line = QLineF(Device(from), Device(to));
    }
    void Lines(const std::vector<QLineF>& lines, const print::Pen& pen) override
    {
        PainterSurface::Lines(lines, pen);
        curves_ = true;
    }
    void Polyline(const QPointF* points, size_t count, const print::Pen& pen) override
    {
        PainterSurface::Polyline(points, count, pen);
        curves_ = true;
    }
    void Box(const QRectF& box, const print::Pen& pen) override
    {
        PainterSurface::Box(box, pen);
        Noted::Item& i = Note(Noted::Item::Box);
        i.box = QRectF(Device(box.topLeft()), Device(box.bottomRight()));
    }
    void Triangle(const std::array<QPointF, 3>& points, const QColor& fill, const print::Pen& pen) override
    {
        PainterSurface::Triangle(points, fill, pen);
        Noted::Item& i = Note(Noted::Item::Marker);
        i.points = {Device(points[0]), Device(points[1]), Device(points[2])};
        i.colour = fill;
    }
    void Text(QPointF topLeft, const QString& text, const QColor& colour) override
    {
        PainterSurface::Text(topLeft, text, colour);
        Noted::Item& i = Note(Noted::Item::Text);
        const QPointF at = Device(topLeft);
        i.baseline = QPointF(at.x(), at.y() + QFontMetricsF(Font(), &image_).ascent());
        i.text = text;
        i.colour = colour;
        i.font = Font();
    }

private:
    QPointF Device(QPointF twips) const { return twips * DotsPerTwip(); }
    Noted::Item& Note(Noted::Item::Kind kind = Noted::Item::Line)
    {
        std::vector<Noted::Item>& to = curves_ ? noted_.after : noted_.before;
        to.push_back({});
        to.back().kind = kind;
        to.back().pen = Painter().pen();
        return to.back();
    }
    QImage& image_;
    Noted& noted_;
    bool curves_ = false;
};

// A series as the curves need it: its pen and its scale, in device pixels.
struct Series {
    bool visible = false;
    QPen pen;
    double minY = 0;
    double yScale = 0;  // twips a unit of the reading
};

// The scales of the drawing: where a moment (seconds from the first sample) and a reading go.
struct Scales {
    double dots = 1.0 / 15;  // device pixels a twip
    double minX = 0, xScale = 0, left = 0, bottom = 0, width = 0;
    std::vector<Series> series;
};

inline Scales ScalesOf(const graph::GraphData& d, const graph::DrawSettings& settings, double dots)
{
    Scales s;
    s.dots = dots;
    s.minX = d.MinX;
    s.xScale = d.XScale;
    s.left = d.plot.Left;
    s.bottom = d.plot.Bottom();
    s.width = d.plot.Width;
    for (const graph::GraphSeries& g : d.series) {
        // The line width is in screen pixels (15 twips each); one device pixel or less is a
        // cosmetic pen, as the control draws it.
        const double width = settings.DrawLineWidth * dots * 15;
        s.series.push_back({g.Visible, QPen(print::RgbColor(g.Colour), width <= 1.0 ? 0.0 : width), g.MinY, g.YScale});
    }
    return s;
}

// The buffers of one curve, kept from one drawing to the next: polylines (points, and where each
// ends), lines and dots.
struct Scratch {
    std::vector<QPointF> points;
    std::vector<size_t> ends;
    std::vector<QLineF> lines;
    std::vector<QPointF> dots;
    void Clear()
    {
        points.clear();
        ends.clear();
        lines.clear();
        dots.clear();
    }
};

// One series' curve, from its samples in device pixels: x(i) the moment of sample i in seconds
// from the first, value(i) its reading, missing when NaN.
template <class X, class Value>
void PlainCurves(const Scales& sc, const Series& s, size_t count, X x, Value value, Scratch& out)
{
    struct Point {
        double x = 0, y = 0;
        bool present = false;
    };
    const auto at = [&](size_t i) {
        const float v = value(i);
        Point p;
        p.x = ((x(i) - sc.minX) * sc.xScale + sc.left) * sc.dots;
        p.present = !std::isnan(v);
        p.y = p.present ? (sc.bottom - (double(v) - s.minY) * s.yScale) * sc.dots : 0;
        return p;
    };
    // A line between present readings, a dot at one before a missing one, a flat line into a
    // present one after a missing one.
    const auto join = [&](const Point& a, const Point& b) {
        if (a.present && b.present)
            out.lines.emplace_back(a.x, a.y, b.x, b.y);
        else if (a.present)
            out.dots.emplace_back(a.x, a.y);
        else if (b.present)
            out.lines.emplace_back(a.x, b.y, b.x, b.y);
    };
    if (count < 2)
        return;
    const bool envelope = double(count - 1) >= graph::kEnvelopeSamplesPerColumn * sc.width * sc.dots;
    if (!envelope) {
        // Sample to sample: each run of present readings one polyline.
        Point a = at(0);
        if (a.present)
            out.points.emplace_back(a.x, a.y);
        for (size_t i = 1; i < count; ++i) {
            const Point b = at(i);
            if (a.present && b.present) {
                out.points.emplace_back(b.x, b.y);
            } else {
                if (a.present && out.points.size() > (out.ends.empty() ? 0 : out.ends.back()))
                    out.ends.push_back(out.points.size());
                join(a, b);
                if (b.present)
                    out.points.emplace_back(b.x, b.y);
            }
            a = b;
        }
        if (out.points.size() > (out.ends.empty() ? 0 : out.ends.back()))
            out.ends.push_back(out.points.size());
        return;
    }
    Point first = at(0), last = first;
    double column = std::floor(first.x), top = first.y, bottom = first.y;
    bool single = true;
    const auto close = [&] {
        if (first.present && !single)
            out.lines.emplace_back(first.x, top, first.x, bottom);
    };
    for (size_t i = 1; i < count; ++i) {
        const Point p = at(i);
        if (std::floor(p.x) == column && p.present == first.present) {
            last = p;
            single = false;
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
            continue;
        }
        close();
        join(last, p);
        first = last = p;
        column = std::floor(p.x);
        top = bottom = p.y;
        single = true;
    }
    close();
}

// Noted lines, texts and markers.
inline void PaintNoted(QPainter& painter, const std::vector<Noted::Item>& items)
{
    painter.setBrush(Qt::NoBrush);
    for (const Noted::Item& i : items) {
        switch (i.kind) {
        case Noted::Item::Line:
            painter.setPen(i.pen);
            if (i.line.p1() == i.line.p2())
                painter.drawPoint(i.line.p1());
            else
                painter.drawLine(i.line);
            break;
        case Noted::Item::Box:
            painter.setPen(i.pen);
            painter.drawRect(i.box);
            break;
        case Noted::Item::Text:
            painter.setFont(i.font);
            painter.setPen(i.colour);
            painter.drawText(i.baseline, i.text);
            break;
        case Noted::Item::Marker:
            painter.setPen(i.pen);
            painter.setBrush(i.colour);
            painter.drawPolygon(i.points.data(), 3);
            painter.setBrush(Qt::NoBrush);
            break;
        }
    }
}

// The whole picture onto a painter whose device is the picture: the background, what was noted
// before the curves, the curves of the shown series, what was noted after them. value(s, i) is
// sample i of series s (NaN: missing), x(i) its moment in seconds from the first sample.
template <class X, class Value>
void PaintGraph(QPainter& painter, const Noted& n, const Scales& sc, size_t count, X x, Value value, Scratch& scratch)
{
    painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()), n.back);
    PaintNoted(painter, n.before);
    for (size_t s = 0; s < sc.series.size(); ++s) {
        const Series& series = sc.series[s];
        if (!series.visible)
            continue;
        scratch.Clear();
        PlainCurves(sc, series, count, x, [&](size_t i) { return value(s, i); }, scratch);
        painter.setPen(series.pen);
        size_t from = 0;
        for (size_t end : scratch.ends) {
            if (end - from > 1)
                painter.drawPolyline(scratch.points.data() + from, int(end - from));
            else
                painter.drawPoint(scratch.points[from]);
            from = end;
        }
        painter.drawLines(scratch.lines.data(), int(scratch.lines.size()));
        painter.drawPoints(scratch.dots.data(), int(scratch.dots.size()));
    }
    PaintNoted(painter, n.after);
}

// How many pixels of two pictures of one size differ; -1 when their sizes differ.
inline qint64 DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 n = 0;
    for (int r = 0; r < x.height(); ++r) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            n += p[c] != q[c];
    }
    return n;
}

}  // namespace plaingraph
