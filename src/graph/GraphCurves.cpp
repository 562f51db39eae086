// The curves: the segment rules of the missing readings, the per-column envelope of long
// windows and the clipping to the plot rectangle.
#include "graph/GraphDraw.h"

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

struct CurvePoint {
    double x = 0;
    double y = 0;
    bool present = false;
};

// Clips a segment to the rectangle (Liang-Barsky); false when nothing of it is inside. An end
// cut at an edge lies exactly on that edge, so a segment between two huge readings keeps its
// place however much precision its far ends lose.
bool Clip(QLineF& line, const PlotRect& r)
{
    const double x0 = line.x1();
    const double y0 = line.y1();
    const double dx = line.x2() - x0;
    const double dy = line.y2() - y0;
    const double edges[4] = {r.Left, r.Right(), r.Top, r.Bottom()};
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - edges[0], edges[1] - x0, y0 - edges[2], edges[3] - y0};
    double t0 = 0;
    double t1 = 1;
    int edge0 = -1;
    int edge1 = -1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0 && t > t0) {
            t0 = t;
            edge0 = i;
        } else if (p[i] > 0 && t < t1) {
            t1 = t;
            edge1 = i;
        }
    }
    if (t0 > t1 + 1e-12)
        return false;
    t1 = std::max(t0, t1);
    const auto at = [&](double t, int edge) {
        QPointF pt(x0 + t * dx, y0 + t * dy);
        if (edge == 0 || edge == 1)
            pt.setX(edges[edge]);
        else if (edge >= 2)
            pt.setY(edges[edge]);
        return QPointF(std::clamp(pt.x(), edges[0], edges[1]), std::clamp(pt.y(), edges[2], edges[3]));
    };
    line = QLineF(edge0 < 0 ? line.p1() : at(t0, edge0), edge1 < 0 ? line.p2() : at(t1, edge1));
    return true;
}

// The rule for one pair of neighbouring readings: a line between present ones, a dot at a
// present reading before a missing one, a flat line at the height of a present reading from the
// missing one before it.
void AddSegment(const CurvePoint& a, const CurvePoint& b, const PlotRect& plot, std::vector<QLineF>& out)
{
    QLineF line;
    if (a.present && b.present)
        line = QLineF(a.x, a.y, b.x, b.y);
    else if (a.present)
        line = QLineF(a.x, a.y, a.x, a.y);
    else if (b.present)
        line = QLineF(a.x, b.y, b.x, b.y);
    else
        return;
    if (Clip(line, plot))
        out.push_back(line);
}

// One run of present or of missing readings inside one device column.
struct ColumnRun {
    CurvePoint first;
    CurvePoint last;
    double top = 0;     // the highest and lowest point on the page of a present run
    double bottom = 0;
    bool single = true;
};

// Sums up each device column as its runs of present and of missing readings: the segments
// inside a run of one column cover no more than the column between its highest and lowest
// point, so one vertical line draws them; the segments between runs are drawn as they are.
// Fed one point at a time.
class Envelope {
public:
    Envelope(double columnsPerTwip, size_t expected) : columnsPerTwip_(columnsPerTwip)
    {
        runs_.reserve(expected / 4 + 8);
    }
    void Add(const CurvePoint& p)
    {
        const double col = std::floor(p.x * columnsPerTwip_);
        if (!runs_.empty() && col == column_ && p.present == runs_.back().first.present) {
            ColumnRun& r = runs_.back();
            r.last = p;
            r.single = false;
            r.top = std::min(r.top, p.y);
            r.bottom = std::max(r.bottom, p.y);
            return;
        }
        column_ = col;
        runs_.push_back({p, p, p.y, p.y, true});
    }
    const std::vector<ColumnRun>& Runs() const { return runs_; }

private:
    double columnsPerTwip_;
    double column_ = 0;
    std::vector<ColumnRun> runs_;
};

}  // namespace

std::vector<QLineF> CurveSegments(const GraphData& data, int s, double columnsPerTwip)
{
    std::vector<QLineF> out;
    const GraphSeries& g = data.Series(s);
    const int32_t lastStart = std::min<int32_t>(g.LastIndex, int32_t(data.times.size()) - 1);
    const PlotRect& plot = data.plot;
    const auto point = [&](int32_t j) {
        const float v = g.Value(j);
        CurvePoint p;
        p.x = (double(data.X(j)) - data.MinX) * data.XScale + plot.Left;
        p.present = !IsMissing(v);
        p.y = p.present ? double(plot.Bottom()) - (double(v) - g.MinY) * g.YScale : 0;
        return p;
    };
    const auto inWindow = [&](int32_t j) {
        const float x = float(data.X(j));
        return x >= data.MinX && x < data.MaxX;
    };

    // The segment starts inside the window; with ascending dates they are one run of indexes.
    int32_t first = -1;
    int32_t last = -1;
    int32_t inside = 0;
    bool ascending = true;
    for (int32_t j = 0; j < lastStart; ++j) {
        if (data.X(j + 1) < data.X(j))
            ascending = false;
        if (inWindow(j)) {
            if (first < 0)
                first = j;
            last = j;
            ++inside;
        }
    }
    if (inside == 0)
        return out;
    const double columns = double(plot.Width) * columnsPerTwip;
    if (columnsPerTwip > 0 && ascending && inside == last - first + 1
        && double(inside) >= kEnvelopeSamplesPerColumn * columns) {
        Envelope envelope(columnsPerTwip, size_t(inside) + 1);
        for (int32_t j = first; j <= last + 1; ++j)
            envelope.Add(point(j));
        const std::vector<ColumnRun>& runs = envelope.Runs();
        out.reserve(runs.size() * 2);
        for (size_t k = 0; k < runs.size(); ++k) {
            const ColumnRun& r = runs[k];
            if (r.first.present && !r.single) {
                QLineF span(r.first.x, r.top, r.first.x, r.bottom);
                if (Clip(span, plot))
                    out.push_back(span);
            }
            if (k + 1 < runs.size())
                AddSegment(r.last, runs[k + 1].first, plot, out);
        }
        return out;
    }
    out.reserve(size_t(inside));
    for (int32_t j = first; j <= last; ++j)
        if (inWindow(j))
            AddSegment(point(j), point(j + 1), plot, out);
    return out;
}

JoinedSegments JoinSegments(const std::vector<QLineF>& segments)
{
    JoinedSegments out;
    out.points.reserve(segments.size() + 1);
    size_t chain = 0;  // where the run being joined begins in points
    const auto addLine = [&](const QLineF& l) {
        if (out.pieces.empty() || out.pieces.back().polyline)
            out.pieces.push_back({false, out.lines.size(), out.lines.size()});
        out.lines.push_back(l);
        out.pieces.back().end = out.lines.size();
    };
    // A short run is left in the batch of lines around it: a call of its own would cost more.
    constexpr size_t kShortestPolyline = 8;
    const auto closeChain = [&]() {
        const size_t n = out.points.size() - chain;
        if (n >= kShortestPolyline) {
            out.pieces.push_back({true, chain, out.points.size()});
        } else {
            for (size_t i = chain + 1; i < out.points.size(); ++i)
                addLine(QLineF(out.points[i - 1], out.points[i]));
            out.points.resize(chain);
        }
        chain = out.points.size();
    };
    for (const QLineF& l : segments) {
        const bool dot = l.p1() == l.p2();
        if (!dot && out.points.size() > chain && out.points.back() == l.p1()) {
            out.points.push_back(l.p2());
            continue;
        }
        closeChain();
        if (dot) {
            addLine(l);
        } else {
            out.points.push_back(l.p1());
            out.points.push_back(l.p2());
        }
    }
    closeChain();
    return out;
}

}  // namespace graph
