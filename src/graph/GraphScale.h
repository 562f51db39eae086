// Layout and scales of the graph: the plot rectangle inside a drawing rectangle, the X window,
// the automatic Y ranges and the conversions between seconds/readings and drawing positions,
// plus the zoom and scroll windows. Functions of the data and a rectangle; texts are measured
// on the surface that will be drawn on.
#pragma once

#include "graph/GraphData.h"

#include <QRectF>

namespace print {
class Surface;
}

namespace graph {

// Rounds to the nearest whole number, halves to even, as every rounding of the graph does.
double Round(double value);

// Which side a series' Y axis stands on: the first round(count / 2) series on the left.
bool IsLeftSeries(int s, int count);

// Lays out the plot inside the rectangle (the whole surface on the screen), fixes the X window
// and runs AutoScaleY. FormatX becomes "mm/dd hh:nn:ss".
void LayoutPlot(GraphData& data, const print::Surface& surface, const QRectF& rect);
// The automatic Y range of every series whose MaxY is 0 (or not above MinY), its tick step and
// scale.
void AutoScaleY(GraphData& data);

float xPos(const GraphData& data, float seconds);
float yPos(const GraphData& data, float value, int s);
float xData(const GraphData& data, float position);
float yData(const GraphData& data, float position, int s);

// The last sample at or before x seconds (0 when x is not after sample 0).
int32_t FindSampleIndex(const GraphData& data, float x);

// The zoom factor's window: the scroll bar's range and the samples shown.
struct ZoomWindow {
    int32_t ScrollMax = 0;
    int32_t LargeChange = 0;
    int32_t First = 0;
    int32_t Last = 0;
};
ZoomWindow ZoomFor(int32_t sampleCount, int zoom);
// The window after scrolling to v: samples v to round(n / z + v), held at the last sample.
ZoomWindow ScrollTo(int32_t sampleCount, int zoom, int32_t v);
// Applies a window to MinX and MaxX.
void ShowWindow(GraphData& data, const ZoomWindow& window);

}  // namespace graph
