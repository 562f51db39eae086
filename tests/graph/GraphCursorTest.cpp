/*
 * Checks how the graph finds the event under a point, moves the cursor with keys, writes and
 * places the cursor read-out, and pulls the cursor back into the X window. The HitTest fixture
 * fills three series and shows their events. Event stores an event's date and text, Draw renders
 * onto a recording surface and keeps the markers that drawing returned, and Found searches only
 * those markers. So every Event call and window change has to come before the Draw whose markers a
 * search is meant to see.
 */
#include "graph/GraphCursor.h"
#include "graph/GraphScale.h"
#include "platform/print/RecordingSurface.h"
#include "support/GraphFixture.h"
#include "support/LocaleGuard.h"

#include <gtest/gtest.h>

using graph::GraphData;

namespace {

// The no-value mark, used to put a missing reading into series 1 at sample 50.
constexpr float M = graph::kNoValueMark;

// Three series over 4001 samples a second apart (X window 0 to 4000 s), drawn once.
class HitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Readings are s + i % 10, so series 2 at sample 13 reads 5.
        graphtest::Fill(d, 3, 4001, [](int s, int32_t i) { return float(s + i % 10); });
        for (int s = 0; s < 3; ++s)
            d.SetEventVisible(s, true);
    }
    void Event(int s, int32_t n, double seconds, const QString& text)
    {
        // Dates are in days, so a time in seconds is divided by 86400: 1000 s gives kStart +
        // 1000/86400.
        d.SetEventX(s, n, graphtest::kStart + seconds / 86400);
        d.SetEventFlag(s, n, text);
    }
    void Draw()
    {
        print::RecordingSurface surface(17500, 8000);
        // Each drawing replaces the stored markers, so searches after it see only what that
        // drawing placed.
        markers = graph::DrawGraph(d, surface, QRectF(0, 0, 17500, 8000), graphtest::Settings()).Markers;
    }
    QString Found(float x, int32_t y) const { return graph::SearchEvent(d, markers, x, y).Text; }
    // EventRowY is set by drawing, so it is only meaningful after Draw.
    float Row(int s) const { return d.events[size_t(s)].EventRowY; }

    GraphData d;
    std::vector<graph::DrawnMarker> markers;
};

}  // namespace

// With a 4000 s window the horizontal reach is 4000 / 40 = 100 s, and the vertical reach covers
// 179 units but not 200.
TEST_F(HitTest, ReachIsAFortiethOfTheWindowAnd180Units)
{
    Event(0, 0, 1000, "A");
    Draw();
    ASSERT_FLOAT_EQ(d.MaxX - d.MinX, 4000);
    EXPECT_EQ(Found(1099.4f, int32_t(Row(0))), "A") << "99.4 s rounds to 99, within 100";
    EXPECT_EQ(Found(1099.6f, int32_t(Row(0))), "") << "99.6 s rounds to 100";
    EXPECT_EQ(Found(1000, int32_t(Row(0)) + 179), "A");
    EXPECT_EQ(Found(1000, int32_t(Row(0)) + 200), "") << "200 units from the row";
    EXPECT_EQ(Found(-5, int32_t(Row(0))), "") << "outside the window";
    const graph::FoundEvent hit = graph::SearchEvent(d, markers, 1000, int32_t(Row(0)));
    // A hit carries the event's own date, not the searched X.
    EXPECT_EQ(hit.Date, graphtest::kStart + 1000.0 / 86400);
}

// The cursor at 1010 is 10 s from both events, so only the vertical distance to each row decides.
TEST_F(HitTest, EqualDistanceOnTwoRowsFindsTheNearerRow)
{
    Event(0, 0, 1000, "upper");
    Event(1, 0, 1020, "lower");
    Draw();
    EXPECT_EQ(Found(1010, int32_t(Row(0)) + 20), "upper");
    EXPECT_EQ(Found(1010, int32_t(Row(1)) - 20), "lower");
}

TEST_F(HitTest, OnlyTheMarkersOfTheLastDrawingAreFound)
{
    Event(2, 0, 2000, "ALARM");
    Draw();
    const int32_t row = int32_t(Row(2));
    EXPECT_EQ(Found(2000, row), "ALARM");
    d.series[2].Visible = true;
    d.SetEventVisible(2, false);  // its markers hidden: the row it had is empty plot now
    Draw();
    EXPECT_EQ(Found(2000, row), "");
    d.SetEventVisible(2, true);
    // The narrowed window leaves the event at 2000 s undrawn, and restoring the window afterwards
    // adds no markers back without a new Draw.
    d.MinX = 2500;
    d.MaxX = 3000;  // the event outside the window is not drawn
    Draw();
    d.MinX = 0;
    d.MaxX = 4000;
    EXPECT_EQ(Found(2000, row), "");
}

// One series of 100 samples, so the last index is 99. The last argument is the label height that
// bounds the nudge.
TEST(GraphCursor, ArrowKeysMoveTheCursorAndNudgeTheLabel)
{
    GraphData d;
    graphtest::Fill(d, 1, 100, [](int, int32_t) { return 1.0f; });
    EXPECT_FALSE(graph::CursorKey(d, graph::kKeyLeft, 0, 40)) << "at sample 0";
    d.CursorIndex = 89;
    // Shift moves ten samples: 89 + 10 lands exactly on 99.
    EXPECT_TRUE(graph::CursorKey(d, graph::kKeyRight, graph::kShiftBit, 40));
    EXPECT_EQ(d.CursorIndex, 99);
    d.CursorIndex = 90;
    // 90 + 10 would pass sample 99, so the key is refused and the cursor stays put.
    EXPECT_FALSE(graph::CursorKey(d, graph::kKeyRight, graph::kShiftBit, 40));
    EXPECT_EQ(d.CursorIndex, 90);
    // The extra bit beside Shift still gives a ten-sample step.
    EXPECT_TRUE(graph::CursorKey(d, graph::kKeyLeft, graph::kShiftBit | 2, 40));
    EXPECT_EQ(d.CursorIndex, 80);
    int ups = 0;
    // Each plain Up press lowers LabelNudge by one until it reaches -40, so the loop counts 40
    // presses.
    while (graph::CursorKey(d, graph::kKeyUp, 0, 40))
        ++ups;
    EXPECT_EQ(ups, 40);
    EXPECT_EQ(d.LabelNudge, -40) << "up stops at minus the label's height";
    while (graph::CursorKey(d, graph::kKeyDown, graph::kShiftBit, 40)) {
    }
    EXPECT_EQ(d.LabelNudge, 40);
    EXPECT_FALSE(graph::CursorKey(d, 65, 0, 40)) << "other keys change nothing";
}

TEST(GraphCursor, ReadOutTextAndPlace)
{
    // Fixes the date and number formats the read-out text is compared against.
    LocaleGuard locale(QLocale::English, QLocale::UnitedStates);
    GraphData d;
    // Series 0 at sample 50 reads 50 % 7 = 1 and series 2 reads 20 + 1 = 21. Series 1 is missing
    // there.
    graphtest::Fill(d, 3, 100, [](int s, int32_t i) { return s == 1 && i == 50 ? M : float(s * 10 + i % 7); });
    d.series[0].FormatY.clear();
    d.series[2].Formats_l = "#0.00";
    d.series[2].FullScale_l = 30;
    // A hidden series gets no line in the read-out.
    d.series[2].Visible = false;
    d.CursorIndex = 50;
    print::RecordingSurface surface(17500, 8000);
    // Sets d.plot, which the x and y positions used below depend on.
    graph::LayoutPlot(d, surface, QRectF(0, 0, 17500, 8000));
    EXPECT_EQ(graph::CursorText(d), "[05/14 08:00:50]\nG0 : 1.0\nG1 : -----\n");
    EXPECT_EQ(d.series[0].FormatY, "##0.0") << "kept for the next drawing";
    d.series[2].Visible = true;
    EXPECT_EQ(graph::CursorText(d), "[05/14 08:00:50]\nG0 : 1.0\nG1 : -----\nG2 : 21.00\n");

    // The missing reading of series 1 lies at the plot's bottom: the label ends there.
    const graph::CursorPlace place = graph::PlaceCursor(d, 900, 600);
    EXPECT_FLOAT_EQ(place.LineX, graph::xPos(d, 50));
    EXPECT_FLOAT_EQ(place.LineTop, d.plot.Top + 15);
    EXPECT_FLOAT_EQ(place.LineBottom, d.plot.Bottom() - 15);
    EXPECT_FLOAT_EQ(place.LabelTop, d.plot.Bottom() - 600);
    EXPECT_FLOAT_EQ(place.LabelLeft, place.LineX - 900 - 30) << "right half: the label left of the line";
    // Sample 10 lies in the left half, so the label goes right of the line.
    d.CursorIndex = 10;
    d.LabelNudge = -4;
    const graph::CursorPlace left = graph::PlaceCursor(d, 900, 600);
    EXPECT_FLOAT_EQ(left.LabelLeft, left.LineX + 30);
    float lowest = 0;  // the curve point lowest on the page, of any series
    for (int s = 0; s < 3; ++s)
        lowest = std::max(lowest, graph::yPos(d, d.series[size_t(s)].Value(10), s));
    EXPECT_FLOAT_EQ(left.LabelTop, lowest - 600 - 60);
}

TEST(GraphCursor, TheCursorIsPulledBackIntoTheWindow)
{
    GraphData d;
    // Samples are 10 s apart, so sample i sits at X = 10 i.
    graphtest::Fill(d, 1, 100, [](int, int32_t) { return 1.0f; }, 10);
    d.MinX = 205;
    d.MaxX = 500;
    d.CursorIndex = 3;
    graph::KeepCursorInWindow(d);
    // 205 lies between samples 20 (200) and 21 (210), so the cursor goes to 21.
    EXPECT_EQ(d.CursorIndex, 21) << "the first sample at or after MinX";
    d.CursorIndex = 90;
    graph::KeepCursorInWindow(d);
    // Sample 90 is beyond MaxX 500, so the cursor goes back to sample 50, which sits exactly at
    // 500.
    EXPECT_EQ(d.CursorIndex, 50);
}
