/*
 * Checks the graph data store directly: adding series, clearing, sample times in whole seconds,
 * long logs, index bounds, events and the missing-reading test. Each test builds a GraphData,
 * mostly filled through the shared fixture, and asserts the stored fields. The data is checked
 * without drawing. Series indexes follow three rules: past the series count, a reading is ignored;
 * past the table, it throws out_of_range. For events, an index past the count instead addresses
 * the global events.
 */
#include "graph/GraphData.h"
#include "support/GraphFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using graph::GraphData;

TEST(GraphData, AddSampleFillsEntryZeroThenAppends)
{
    GraphData d;
    EXPECT_EQ(d.SeriesCount(), 1) << "after Clear the count reads 1 with no series added";
    EXPECT_EQ(d.series[0].Name, "");
    // AddSample returns the entry it used. An empty name still lands in entry 0, and the next call
    // writes over it there.
    EXPECT_EQ(d.AddSample("", 1, "u"), 0);
    EXPECT_EQ(d.AddSample("Temperature", 2, "C"), 0) << "an empty name in entry 0 is overwritten";
    EXPECT_EQ(d.series[0].Name, "Temperature") << "entry 0 keeps the name as given";
    // A series added once entry 0 is named goes to the next entry, here under the shorter name
    // "Temp.". Format "#0.0", full scale 5 and Formats_l "#0.00" are passed in.
    EXPECT_EQ(d.AddSample("Temperature", 3, "C", "#0.0", 5, "#0.00", 2), 1);
    EXPECT_EQ(d.SeriesCount(), 2);
    EXPECT_EQ(d.series.size(), 3u) << "one empty spare entry";
    const graph::GraphSeries& s = d.series[1];
    EXPECT_EQ(s.Name, "Temp.");
    EXPECT_EQ(s.FormatY, "#0.0");
    EXPECT_EQ(s.Formats_l, "#0.00");
    EXPECT_FLOAT_EQ(s.FullScale, 5);
    EXPECT_TRUE(s.Visible);
    EXPECT_FALSE(d.events[1].EventVisible);
    EXPECT_FLOAT_EQ(d.series[0].FullScale, 10) << "FullScale defaults to 10";
    EXPECT_EQ(d.series[0].FormatY, "") << "an empty format is not stored";
}

TEST(GraphData, ClearEmptiesSeriesEventsAndGlobalTextsButKeepsTheRest)
{
    GraphData d;
    graphtest::Fill(d, 3, 20, [](int, int32_t i) { return float(i); });
    // Series 1000 is beyond the count, so the flag goes to the global events.
    d.SetEventFlag(1000, 5, "Alarm");
    d.GlobalEventsVisible = true;
    d.TitleTop = "top";
    d.MaxX = 15;
    d.CursorIndex = 7;
    d.Clear();
    EXPECT_EQ(d.SeriesCount(), 1);
    EXPECT_EQ(d.SampleCount, 0);
    EXPECT_EQ(d.CursorIndex, 0);
    EXPECT_EQ(d.EventFlag(1000, 5), "");
    EXPECT_TRUE(d.GlobalEventsVisible);
    EXPECT_EQ(d.TitleTop, "top");
    EXPECT_EQ(d.MaxX, 15);
    EXPECT_EQ(d.X(19), 19) << "the sample-time table stays";
}

TEST(GraphData, SampleDatesAreWholeSecondsFromSampleZero)
{
    GraphData d;
    const OleDate t0 = graphtest::kStart;
    d.SetValueX(0, t0);
    d.SetValueX(1, t0 + 0.5 / 86400);
    d.SetValueX(2, t0 + 1.5 / 86400);
    // Each X counts seconds from sample 0's date, rounded half to even: 0.5 s gives 0 and 1.5 s
    // gives 2.
    d.SetValueX(3, t0 - 60.0 / 86400);  // dates not ascending: a negative X, no failure
    EXPECT_EQ(d.X(1), 0) << "halves go to the even second";
    EXPECT_EQ(d.X(2), 2);
    EXPECT_EQ(d.X(3), -60);
    // Moving sample 0's date does not recompute the seconds already stored for later samples.
    d.SetValueX(0, t0 + 10.0 / 86400);
    EXPECT_EQ(d.X(0), 0);
    EXPECT_EQ(d.X(2), 2) << "later samples keep the seconds of their setting";
    EXPECT_EQ(d.SampleCount, 0) << "valueX leaves SampleCount";
    // SetDataX raises SampleCount to index + 1, here 10. SetValueX leaves the count alone.
    d.SetDataX(9, t0);
    EXPECT_EQ(d.SampleCount, 10);
    d.SetDataX(graph::kMaxSamples, t0);
    EXPECT_EQ(d.SampleCount, 10) << "DataX ignores the last index";
    // 1e9 days is far outside the int32 range of seconds, so X is clamped to its maximum.
    d.SetValueX(5, 1e9);  // far beyond 32 bits of seconds: held at the bound
    EXPECT_EQ(d.X(5), std::numeric_limits<int32_t>::max());
}

TEST(GraphData, ALogLongerThanTheOldTableIsHeldWhole)
{
    GraphData d;
    // 54000 samples 10 s apart: the last X is 53999 × 10 = 539990, and series 2 reads 2 + 1 = 3
    // there.
    graphtest::Fill(d, 3, 54000, [](int s, int32_t i) { return float(s + i % 7); }, 10);
    EXPECT_EQ(d.SampleCount, 54000);
    EXPECT_EQ(d.series[2].LastIndex, 53999);
    EXPECT_EQ(d.X(53999), 539990);
    EXPECT_FLOAT_EQ(d.ValueY(2, 53999), float(2 + 53999 % 7));
}

TEST(GraphData, ReadingsOfSeriesBeyondTheCountAreIgnoredAndBadIndexesRefused)
{
    GraphData d;
    graphtest::Fill(d, 3, 10, [](int, int32_t) { return 1.0f; });
    d.SetValueY(2, 5, 9);
    EXPECT_EQ(d.series[2].LastIndex, 9) << "a lower index leaves LastIndex";
    // Index 3 is the spare entry after the three series, so the write is dropped and the entry
    // reads 0.
    d.SetValueY(3, 5, 9);  // the spare entry: ignored
    EXPECT_FLOAT_EQ(d.ValueY(3, 5), 0);
    // Far past the count: silently ignored rather than thrown.
    d.SetValueY(1000, 5, 9);
    EXPECT_THROW(d.SetValueY(0, -1, 1), std::out_of_range);
    EXPECT_THROW(d.SetValueY(0, graph::kMaxSamples + 1, 1), std::out_of_range);
    EXPECT_THROW((void)d.ValueY(4, 0), std::out_of_range) << "beyond the table";
    EXPECT_THROW((void)d.ValueX(-1), std::out_of_range);
    EXPECT_FLOAT_EQ(d.ValueY(0, 9), 1);
}

TEST(GraphData, EventsNeedASampleDateAndStayInTheirTable)
{
    GraphData d;
    d.AddSample("A", 0, "u");
    d.AddSample("B", 0, "u");
    // Before sample 0 has a date, X stays 0 and the event is not counted, but its date is still
    // stored.
    d.SetEventX(0, 0, graphtest::kStart + 5.0 / 86400);
    EXPECT_EQ(d.events[0].Events[0].X, 0) << "no sample date yet";
    EXPECT_EQ(d.EventCount(0), 0);
    EXPECT_EQ(d.EventX(0, 0), graphtest::kStart + 5.0 / 86400) << "the date is kept";
    d.SetValueX(0, graphtest::kStart);
    // 125 s after sample 0 gives X 125, and writing event index 3 makes the count 4.
    d.SetEventX(1, 3, graphtest::kStart + 125.0 / 86400);
    EXPECT_EQ(d.events[1].Events[3].X, 125);
    EXPECT_EQ(d.EventCount(1), 4);
    d.SetEventX(1, graph::kMaxEvents, graphtest::kStart);  // ignored
    EXPECT_EQ(d.EventCount(1), 4);
    EXPECT_THROW(d.SetEventX(5, 0, graphtest::kStart), std::out_of_range) << "series beyond the table";

    d.SetEventFlag(1, 3, "ALARM");
    EXPECT_EQ(d.EventFlag(1, 3), "ALARM");
    d.SetEventFlag(1000, 180, "Alarm");  // a series number beyond the count: the global events
    EXPECT_EQ(d.GlobalEventText[180], "Alarm");
    d.SetEventFlag(1000, graph::kMaxEvents, "x");  // ignored
    EXPECT_EQ(d.GlobalEventText[graph::kMaxEvents], "");
    EXPECT_THROW((void)d.EventFlag(0, graph::kMaxEvents + 1), std::out_of_range);
    d.SetEventVisible(1000, true);
    EXPECT_TRUE(d.GlobalEventsVisible);
    EXPECT_FALSE(d.EventVisible(1));
    // The usable count is capped at kMaxEvents + 1, the table's size.
    d.SetEventCount(1, 30000);
    EXPECT_EQ(d.UsableEventCount(1), graph::kMaxEvents + 1) << "never beyond the table";
}

TEST(GraphData, MissingReadings)
{
    // Only the exact mark -0.01f counts as missing, along with NaN and infinity. A float just
    // below the mark and zero are ordinary readings.
    EXPECT_TRUE(graph::IsMissing(-0.01f));
    EXPECT_FALSE(graph::IsMissing(-0.0100001f)) << "compared exactly";
    EXPECT_TRUE(graph::IsMissing(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(graph::IsMissing(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(graph::IsMissing(0));
}
