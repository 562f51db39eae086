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

// Keeps of each device column the first, lowest, highest and last point of each run of present
// readings and the last of each run of missing ones: the segments between the kept points
// cover the pixels that the segments between all points cover. Fed one point at a time.
class Envelope {
public:
    Envelope(double columnsPerTwip, size_t expected) : columnsPerTwip_(columnsPerTwip)
    {
        kept_.reserve(expected / 4 + 8);
    }
    void Add(const CurvePoint& p)
    {
        const double col = std::floor(p.x * columnsPerTwip_);
        if (open_ && (col != column_ || p.present != first_.present))
            Flush();
        if (!open_) {
            open_ = true;
            column_ = col;
            first_ = low_ = high_ = last_ = p;
            lowIndex_ = highIndex_ = 0;
            count_ = 1;
            return;
        }
        last_ = p;
        if (p.y > low_.y) {  // lower on the page
            low_ = p;
            lowIndex_ = count_;
        }
        if (p.y < high_.y) {
            high_ = p;
            highIndex_ = count_;
        }
        ++count_;
    }
    std::vector<CurvePoint> Finish()
    {
        if (open_)
            Flush();
        return std::move(kept_);
    }

private:
    void Flush()
    {
        open_ = false;
        if (!first_.present) {
            kept_.push_back(last_);
            return;
        }
        kept_.push_back(first_);
        const size_t lastIndex = count_ - 1;
        const bool lowFirst = lowIndex_ <= highIndex_;
        const CurvePoint* inner[2] = {lowFirst ? &low_ : &high_, lowFirst ? &high_ : &low_};
        const size_t innerIndex[2] = {lowFirst ? lowIndex_ : highIndex_, lowFirst ? highIndex_ : lowIndex_};
        for (int k = 0; k < 2; ++k)
            if (innerIndex[k] != 0 && innerIndex[k] != lastIndex && (k == 0 || innerIndex[1] != innerIndex[0]))
                kept_.push_back(*inner[k]);
        if (lastIndex != 0)
            kept_.push_back(last_);
    }

    double columnsPerTwip_;
    std::vector<CurvePoint> kept_;
    bool open_ = false;
    double column_ = 0;
    CurvePoint first_, low_, high_, last_;
    size_t lowIndex_ = 0, highIndex_ = 0, count_ = 0;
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
    if (columnsPerTwip > 0 && ascending && inside == last - first + 1 && double(inside) > columns) {
        Envelope envelope(columnsPerTwip, size_t(inside) + 1);
        for (int32_t j = first; j <= last + 1; ++j)
            envelope.Add(point(j));
        const std::vector<CurvePoint> kept = envelope.Finish();
        out.reserve(kept.size());
        for (size_t k = 0; k + 1 < kept.size(); ++k)
            AddSegment(kept[k], kept[k + 1], plot, out);
        return out;
    }
    out.reserve(size_t(inside));
    for (int32_t j = first; j <= last; ++j)
        if (inWindow(j))
            AddSegment(point(j), point(j + 1), plot, out);
    return out;
}

}  // namespace graph
