// The one drawing routine of the graph: frame, grid, titles, X labels, Y axes, curves and event
// markers with their texts, onto any surface inside a rectangle (the control's own picture, an
// image, a printer page). Positions are those of LayoutPlot, so lines, texts and markers of one
// drawing share one coordinate system on every surface.
#pragma once

#include "graph/GraphData.h"

#include <QFont>
#include <QLineF>
#include <QRectF>

#include <vector>

namespace print {
class Surface;
}

namespace graph {

// The pens and colours the host chose for the drawing.
struct DrawSettings {
    int32_t ScaleColor = 0;
    float ScaleLineWidth = 1;
    float DrawLineWidth = 1;
    QFont Font;
};

// A series event whose marker was drawn: what the hit test searches.
struct DrawnMarker {
    int Series = 0;
    int32_t Event = 0;
    int32_t X = 0;
    float Row = 0;
};

// Where a text or an event marker went, as measured on the surface: what a check of the
// drawing's layout compares (texts apart from each other and from the plot's frame).
struct DrawnText {
    enum class Kind { XLabel, YLabel, Name, Unit, Title, EventText, EventMarker };
    Kind kind = Kind::XLabel;
    int Series = -1;  // -1: the scale's own texts and the global events
    QRectF Box;
    QString Text;
};

struct DrawResult {
    bool Drawn = false;  // false: a window of zero width, nothing drawn after the layout
    std::vector<DrawnMarker> Markers;
    std::vector<DrawnText> Texts;  // only when asked for
};

// Lays out and draws. The caller has cleared the surface. With noteTexts, the result also tells
// where every text and event marker went.
DrawResult DrawGraph(GraphData& data, print::Surface& surface, const QRectF& rect, const DrawSettings& settings,
                     bool noteTexts = false);

// Each part of each colour moved from colour2 towards colour1 by the ratio.
int32_t MixColor(int32_t colour1, int32_t colour2, float ratio);

// From this many samples in the window per device column of the plot on, a curve is drawn as its
// per-column envelope; below it, sample to sample.
inline constexpr double kEnvelopeSamplesPerColumn = 4;

// The segments of a series' curve inside the X window, clipped to the plot rectangle. A
// zero-length segment is a dot. With columnsPerTwip above 0 and at least
// kEnvelopeSamplesPerColumn samples in the window per device column of the plot, each run of
// present readings inside one device column becomes one vertical line between its highest and
// lowest reading, joined to its neighbours by the segments of its first and last reading: the
// same picture with far fewer lines. A sparser window keeps a segment per sample pair, which one
// polyline draws faster than the envelope would save.
std::vector<QLineF> CurveSegments(const GraphData& data, int s, double columnsPerTwip);

// Segments as they are drawn, in their order: each long run of segments that join end to start
// is one polyline; the others (dots among them) are drawn as lines, neighbours in one batch.
struct JoinedSegments {
    struct Piece {
        bool polyline = false;
        size_t begin = 0;  // in points for a polyline, else in lines
        size_t end = 0;
    };
    std::vector<QPointF> points;
    std::vector<QLineF> lines;
    std::vector<Piece> pieces;
};
JoinedSegments JoinSegments(const std::vector<QLineF>& segments);

}  // namespace graph
