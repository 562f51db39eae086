/*
 * Checks what LayoutPlot computes from a GraphData: the automatic Y range of each series, the plot
 * rectangle and which side each axis goes on, the X window and the conversions between data and
 * page coordinates, and the lookups behind zoom and scrolling. Each test fills a GraphData, either
 * directly or through the fixture's Fill. It then lays the data out on a RecordingSurface whose
 * text sizes are fixed, and reads the fields the layout wrote. LayoutPlot must run before xPos,
 * yPos, xData and yData, because those read the scales it stores.
 */
#include "graph/GraphScale.h"
#include "platform/print/RecordingSurface.h"
#include "support/GraphFixture.h"

#include <gtest/gtest.h>

#include <limits>

using graph::GraphData;

namespace {

constexpr float M = graph::kNoValueMark;

// One series over the readings, laid out on a recording surface.
GraphData Scaled(std::vector<float> readings, float fullScale)
{
    // A single series is enough here, because each case reads only series 0.
    GraphData d;
    d.AddSample("A", 0, "u", "#0", fullScale);
    for (size_t i = 0; i < readings.size(); ++i) {
        // X values are days, so dividing by 86400 places the samples one second apart from the
        // fixture's start.
        d.SetValueX(int32_t(i), graphtest::kStart + double(i) / 86400);
        d.SetValueY(0, int32_t(i), readings[i]);
    }
    // The count is set after the values, so the layout reads exactly the readings given.
    d.SampleCount = int32_t(readings.size());
    print::RecordingSurface surface(6000, 4000);
    graph::LayoutPlot(d, surface, QRectF(0, 0, 6000, 4000));
    return d;
}

}  // namespace

TEST(GraphScale, AutomaticYRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<float> readings;
        float fullScale, minY, maxY;
    } cases[] = {
        {"up to 50, step 10", {3, 50, 12}, 100, 0, 70},
        {"up to 20.9: f = 25", {20.9f, 1}, 25, 0, 30},
        {"up to 4.5, step 1", {4.5f, 0.5f}, 5, 0, 6},
        {"largest 0", {0, 0}, 10, 0, 10},
        {"a missing reading as the lowest starts at 0", {M, 5}, 10, 0, 10},
        {"a negative minimum goes down to the whole number below", {-25.3f, 4}, 10, -26, 10},
        {"a small negative minimum too", {-0.5f, 4}, 10, -1, 10},
        {"all missing: no range", {M, M, M}, 10, 0, 0},
        {"not a number is missing", {nan, 7, nan}, 10, 0, 10},
        {"all negative: the top stays 0", {-5, -3}, 10, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphData d = Scaled(c.readings, c.fullScale);
        EXPECT_FLOAT_EQ(d.series[0].MinY, c.minY);
        EXPECT_FLOAT_EQ(d.series[0].MaxY, c.maxY);
        // The step is a tenth of the range: for example, 0 to 70 gives 7, and an empty range gives
        // 0.
        EXPECT_FLOAT_EQ(d.series[0].PosYStp, (c.maxY - c.minY) / 10);
        // With no range, the scale is expected to be 0 rather than the result of dividing by zero.
        if (c.maxY == c.minY) {
            EXPECT_EQ(d.series[0].YScale, 0);
        }
    }
}

TEST(GraphScale, TheCurveOfANegativeMinimumStaysInsideTheFrame)
{
    const GraphData d = Scaled({-25.3f, 4}, 10);
    // The lowest reading, -25.3, must map on or above the bottom edge, since the range goes down
    // to -26.
    EXPECT_LE(graph::yPos(d, -25.3f, 0), d.plot.Bottom());
}

TEST(GraphScale, HugeReadingsGiveAFiniteRange)
{
    // A reading at the largest float must still leave the stored maximum and scale finite.
    const GraphData d = Scaled({1, std::numeric_limits<float>::max()}, 10);
    EXPECT_TRUE(std::isfinite(d.series[0].MaxY));
    EXPECT_TRUE(std::isfinite(d.series[0].YScale));
}

TEST(GraphScale, AHostRangeIsKept)
{
    GraphData d;
    // Two series of ten samples, each with values 0 to 9.
    graphtest::Fill(d, 2, 10, [](int, int32_t i) { return float(i); });
    d.series[0].MinY = 5;
    d.series[0].MaxY = 50;
    d.series[1].MinY = 5;  // MaxY 0: automatic, MinY computed as well
    print::RecordingSurface surface(6000, 4000);
    graph::LayoutPlot(d, surface, QRectF(0, 0, 6000, 4000));
    // Series 0 has a nonzero MaxY, so the layout keeps both of its bounds as given.
    EXPECT_FLOAT_EQ(d.series[0].MinY, 5);
    EXPECT_FLOAT_EQ(d.series[0].MaxY, 50);
    // Series 1 comes out with the same automatic range as any 0 to 9 data: 0 to 20, replacing the
    // MinY of 5.
    EXPECT_FLOAT_EQ(d.series[1].MinY, 0);
    EXPECT_FLOAT_EQ(d.series[1].MaxY, 20);
}

TEST(GraphScale, MarginsAndAxisSidesForOneTwoAndThreeSeries)
{
    // The recording surface's characters are 100 wide: "#0.0" takes 400 + 850 per series.
    struct Case {
        int series;
        float left, width;
    } cases[] = {{1, 0, 6000 - 1250}, {2, 1250, 6000 - 2500}, {3, 2500, 6000 - 3750}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        GraphData d;
        graphtest::Fill(d, c.series, 10, [](int, int32_t i) { return float(i); });
        d.TitleTop = "T";
        d.TitleBottom = "B";
        d.series[0].Visible = false;  // a hidden series keeps its margin
        print::RecordingSurface surface(6000, 4000);
        graph::LayoutPlot(d, surface, QRectF(0, 0, 6000, 4000));
        EXPECT_FLOAT_EQ(d.plot.Left, c.left);
        EXPECT_FLOAT_EQ(d.plot.Width, c.width);
        // The top and the height do not depend on the number of series; only the horizontal
        // margins do.
        EXPECT_FLOAT_EQ(d.plot.Top, 120 + 200);
        EXPECT_FLOAT_EQ(d.plot.Height, 4000 - 200 - 3 * 200 - 120);
    }
    // In these cases the last series' axis goes on the right and every earlier one goes on the
    // left.
    EXPECT_FALSE(graph::IsLeftSeries(0, 1));
    EXPECT_TRUE(graph::IsLeftSeries(0, 2));
    EXPECT_FALSE(graph::IsLeftSeries(1, 2));
    EXPECT_TRUE(graph::IsLeftSeries(1, 3));
    EXPECT_FALSE(graph::IsLeftSeries(2, 3));
}

TEST(GraphScale, AForeignRectangleAndADegenerateOne)
{
    GraphData d;
    graphtest::Fill(d, 1, 10, [](int, int32_t i) { return float(i); });
    print::RecordingSurface surface(20000, 20000);
    // The rectangle sits away from the surface's origin, so the plot is placed relative to the
    // rectangle.
    graph::LayoutPlot(d, surface, QRectF(300, 8000, 15000, 6000));
    EXPECT_FLOAT_EQ(d.plot.Left, 300);
    // Without titles the plot's top stands 120 below the rectangle's, unless the series' names
    // need more: here the name line (a pixel under the top, 200 high) over the highest tick
    // label (half its height above the plot), touching it by a pixel at most.
    EXPECT_FLOAT_EQ(d.plot.Top, 8000 + 15 + 200 + 100);
    // An empty rectangle still yields a plot of width and height 1.
    graph::LayoutPlot(d, surface, QRectF(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(d.plot.Width, 1);
    EXPECT_FLOAT_EQ(d.plot.Height, 1);
}

TEST(GraphScale, XWindowAndConversions)
{
    GraphData d;
    // 101 samples 60 seconds apart give X from 0 to 6000, and values that repeat 0 to 9.
    graphtest::Fill(d, 1, 101, [](int, int32_t i) { return float(i % 10); }, 60);
    print::RecordingSurface surface(6000, 4000);
    d.MinX = 600;
    d.MaxX = 300;  // below MinX: the whole range's end, MinX kept
    graph::LayoutPlot(d, surface, QRectF(0, 0, 6000, 4000));
    EXPECT_FLOAT_EQ(d.MaxX, 6000);
    EXPECT_FLOAT_EQ(d.MinX, 600);
    // (6000 - 600) / 10 = 540, a tenth of the window.
    EXPECT_FLOAT_EQ(d.PosXStp, 540);
    // xPos maps MinX to the left edge and MaxX to the right edge.
    EXPECT_FLOAT_EQ(graph::xPos(d, 600), d.plot.Left);
    EXPECT_FLOAT_EQ(graph::xPos(d, 6000), d.plot.Right());
    // Converting to page coordinates and back must return the value within rounding.
    EXPECT_NEAR(graph::xData(d, graph::xPos(d, 1234)), 1234, 0.01);
    EXPECT_NEAR(graph::yData(d, graph::yPos(d, 7.5f, 0), 0), 7.5, 0.001);
    EXPECT_FLOAT_EQ(graph::yPos(d, d.series[0].MinY, 0), d.plot.Bottom());
    d.MaxX = 0;
    graph::LayoutPlot(d, surface, QRectF(0, 0, 6000, 4000));
    EXPECT_FLOAT_EQ(d.MinX, 0) << "MaxX 0 asks for the whole range";

    GraphData same;
    // A step of 0 puts every sample at the same X, so the X range is empty.
    graphtest::Fill(same, 1, 5, [](int, int32_t) { return 1.0f; }, 0);  // all in one second
    graph::LayoutPlot(same, surface, QRectF(0, 0, 6000, 4000));
    // With no X span, the scale is 0, and every position converts back to MinX.
    EXPECT_EQ(same.XScale, 0);
    EXPECT_FLOAT_EQ(graph::xData(same, 1000), same.MinX);
}

TEST(GraphScale, FindSampleIndexIsTheLastSampleAtOrBefore)
{
    GraphData d;
    // Five samples 10 apart, at X = 0, 10, 20, 30 and 40.
    graphtest::Fill(d, 1, 5, [](int, int32_t) { return 1.0f; }, 10);
    // A value before the first sample gives index 0.
    EXPECT_EQ(graph::FindSampleIndex(d, -5), 0);
    EXPECT_EQ(graph::FindSampleIndex(d, 0), 0);
    // 19.5 falls between 10 and 20, so the result is index 1; exactly 20 gives index 2.
    EXPECT_EQ(graph::FindSampleIndex(d, 19.5f), 1);
    EXPECT_EQ(graph::FindSampleIndex(d, 20), 2);
    // A value beyond the last sample gives the last index, 4.
    EXPECT_EQ(graph::FindSampleIndex(d, 1000), 4);
}

TEST(GraphScale, ZoomAndScrollWindows)
{
    // With 100 samples at zoom 10, the window is 100 / 10 = 10 samples wide. It starts at sample 0
    // and scrolls at most to 89.
    const graph::ZoomWindow z = graph::ZoomFor(100, 10);
    EXPECT_EQ(z.ScrollMax, 89);
    EXPECT_EQ(z.LargeChange, 9);
    EXPECT_EQ(z.First, 0);
    EXPECT_EQ(z.Last, 9);
    // Scrolling to the end gives First 89 and Last 89 + 10 = 99.
    const graph::ZoomWindow end = graph::ScrollTo(100, 10, 89);
    EXPECT_EQ(end.First, 89);
    EXPECT_EQ(end.Last, 99);
    // round(230 / 20 + 218) = 230, one past the last sample: the window ends at the last one.
    const graph::ZoomWindow past = graph::ScrollTo(230, 20, 218);
    EXPECT_EQ(past.First, 218);
    EXPECT_EQ(past.Last, 229);

    GraphData d;
    graphtest::Fill(d, 1, 230, [](int, int32_t) { return 1.0f; }, 10);
    // The entry at index 230 lies past SampleCount.
    d.SetValueX(230, graphtest::kStart - 1);  // a stale date after the log, from an earlier one
    graph::ShowWindow(d, past);
    // The window runs from sample 218's X to sample 229's X (2180 to 2290), not out to the stale
    // entry.
    EXPECT_FLOAT_EQ(d.MinX, 2180);
    EXPECT_FLOAT_EQ(d.MaxX, 2290);
}
