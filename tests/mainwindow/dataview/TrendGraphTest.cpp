// The Data View's trend graph built from records in memory: plottable counts, the samples an
// interval trend places, the reading rule, the events kept, the alarm moment and the zoom list.
#include "core/modMain.h"
#include "mainwindow/dataview/TrendGraph.h"
#include "mainwindow/shell/DataViewPage.h"
#include "support/LocaleGuard.h"

#include <gtest/gtest.h>

using namespace dataview;

namespace {

// These tests check the trend graph's helper functions directly, and ShowTrendGraph through a
// fixture that owns the page, the browse state and the graph state that the call fills.
// FillInterval builds every interval trend in memory: three channels named CH4, O2 and Temp, with
// samples 10 seconds apart from kStart. The fixture makes messages English for each test, so
// titles and check-box texts compare as English text, and clears the override afterwards. Tests
// call Show again on the same page and state; redraw decides whether the choices already made on
// the page are kept.
const OleDate kStart = OleDateFromParts(2020, 3, 5, 10, 0, 0);
// An OleDate counts days, so the seconds are turned into a day fraction: At(86400) is one day
// after kStart.
OleDate At(int second) { return kStart + second / 86400.0; }

// An interval trend of the given readings (the same on every channel unless per channel).
void FillInterval(clsInterval& r, const std::vector<std::array<float, 3>>& samples, std::array<bool, 3> enabled = {true, true, true})
{
    // Clearing first means a later fill in the same test leaves nothing of the earlier one.
    r.ClearDatas();
    for (int g = 0; g < 3; ++g) {
        r.SetGasListInfo(g, 0, g == 0 ? "CH4" : g == 1 ? "O2" : "Temp");
        // Fields 1 and 3 get the full scale of 100 and 1 decimal, the values the last test passes
        // to GraphReading. Field 10 takes the channel's enabled flag.
        r.SetGasListInfo(g, 1, 100.0f);
        r.SetGasListInfo(g, 3, int16_t{1});
        r.SetGasListInfo(g, 4, "%LEL");
        r.SetGasListInfo(g, 10, enabled[static_cast<size_t>(g)]);
    }
    r.SetDataCount(static_cast<int32_t>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i) {
        const int32_t n = static_cast<int32_t>(i);
        r.SetDateTimes(n, At(n * 10));
        for (int g = 0; g < 3; ++g)
            r.SetGasValue(g, n, samples[i][static_cast<size_t>(g)]);
    }
}

std::array<float, 3> All(float v) { return {v, v, v}; }

TEST(CountPlottableSamples, CountsTheBetterEnabledGas)
{
    struct Case {
        const char* name;
        std::vector<std::array<float, 3>> samples;
        std::array<bool, 3> enabled;
        int32_t expected;
    };
    // In the first case, 0, 5 and -107 count while -101, -104 and -118 do not, which gives 3. The
    // count is the larger one of the two enabled gas channels, and the third channel, the
    // temperature, is never counted.
    const std::vector<Case> cases{
        {"readings of 0 or more and over range count", {All(0), All(5), All(-107), All(-101), All(-104), All(-118)},
         {true, true, true}, 3},
        {"the better of the two gases", {{1, -101, 9}, {2, -101, 9}, {3, 4, 9}}, {true, true, true}, 3},
        {"a disabled gas does not count", {{1, -101, 9}, {2, -101, 9}, {3, 4, 9}}, {false, true, true}, 1},
        {"both gases disabled", {All(1), All(2), All(3), All(4), All(5)}, {false, false, true}, 0},
        {"the temperature never counts", {{-101, -101, 20}, {-101, -101, 21}}, {true, true, true}, 0},
    };
    for (const Case& c : cases) {
        clsInterval r;
        FillInterval(r, c.samples, c.enabled);
        EXPECT_EQ(CountPlottableSamples(r), c.expected) << c.name;
    }
}

TEST(GraphReading, ClipsRoundsAndLeavesGaps)
{
    struct Case {
        float v, fs;
        int16_t decimals;
        float expected;
    };
    // 120 is clipped to the full scale of 100. 12.345 rounds to one decimal as 12.3 and to two as
    // 12.35. 7.6 becomes 8 with both 0 and 5 decimals. The readings -101, -118 and -121 all become
    // -0.01, which plots as a gap.
    for (const Case& c : {Case{120, 100, 0, 100}, Case{100, 100, 0, 100}, Case{12.345f, 100, 1, 12.3f},
                          Case{12.345f, 100, 2, 12.35f}, Case{7.6f, 100, 0, 8}, Case{7.6f, 100, 5, 8},
                          Case{-101, 100, 0, -0.01f}, Case{-118, 100, 0, -0.01f}, Case{-121, 100, 0, -0.01f},
                          Case{0, 100, 1, 0}})
        EXPECT_FLOAT_EQ(GraphReading(c.v, c.fs, c.decimals), c.expected) << c.v << " fs " << c.fs << " dec " << c.decimals;
}

TEST(ZoomFactors, FollowTheSampleCount)
{
    // Up to 30 samples there is one zoom step. 31 adds 3, 501 adds 50, and the list grows with the
    // count.
    EXPECT_EQ(ZoomFactors(30), QStringList{"1"});
    EXPECT_EQ(ZoomFactors(31), (QStringList{"1", "3"}));
    EXPECT_EQ(ZoomFactors(500), (QStringList{"1", "3", "5", "10", "20", "30"}));
    EXPECT_EQ(ZoomFactors(501), (QStringList{"1", "3", "5", "10", "20", "30", "50"}));
}

class TrendGraphTest : public ::testing::Test {
protected:
    void SetUp() override { modMain::SetMessageLanguageOverride("EN"); }
    void TearDown() override { modMain::SetMessageLanguageOverride(""); }

    // With redraw set, ShowTrendGraph keeps what the user has changed on the page, as the test of
    // clipped readings shows.
    void Show(bool redraw = false) { ShowTrendGraph(page, browse, state, redraw); }
    uclVlnGraph& graph() { return *page.vlnGraph; }

    DataViewPage page;
    BrowseDatasType browse;
    GraphState state;
};

TEST_F(TrendGraphTest, AnIntervalTrendPlacesTheEndsOfEachRun)
{
    browse.Types = 1;
    // For the readings 1, 1, 1, 1, 2, the run of four 1s keeps only its first and last samples (0
    // and 3) and the single 2 is kept. That gives three points at 0, 30 and 40 seconds.
    FillInterval(*browse.Interval, {All(1), All(1), All(1), All(1), All(2)});
    EXPECT_EQ(PlacedIntervalSamples(*browse.Interval), (std::vector<int32_t>{0, 3, 4}));
    Show();
    ASSERT_EQ(graph().SampleCount(), 3);
    EXPECT_EQ(OleDateToSeconds(graph().valueX(0)), OleDateToSeconds(At(0)));
    EXPECT_EQ(OleDateToSeconds(graph().valueX(1)), OleDateToSeconds(At(30)));
    EXPECT_EQ(OleDateToSeconds(graph().valueX(2)), OleDateToSeconds(At(40)));
    // The third point of channel 0 is the 2.
    EXPECT_FLOAT_EQ(graph().valueY(0, 2), 2);
    EXPECT_EQ(page.cmbBrowse->count(), 1);
    EXPECT_EQ(page.fraIrTag, "False");
    EXPECT_TRUE(page.optIr[0]->isChecked());
    EXPECT_EQ(graph().TitleTop().endsWith(" - Interval Trend"), true);
    EXPECT_EQ(page.chkBrowse[2]->text(), "Temperature");
}

// The bottom title names the first and the last sample in the medium date, in a locale whose
// short date reads otherwise; the pop-up and the printed graph write the same title.
TEST_F(TrendGraphTest, TheBottomTitleWritesTheMediumDate)
{
    const LocaleGuard locale(QLocale::English, QLocale::UnitedStates);
    browse.Types = 1;
    FillInterval(*browse.Interval, {All(1), All(2), All(3), All(4), All(5)});
    Show();
    EXPECT_EQ(graph().TitleBottom(), "Sampling Date/Time: 05-Mar-20 10:00:00 to 05-Mar-20 10:00:40");
    EXPECT_EQ(GraphDatesTitle(OleDateFromParts(2009, 12, 31, 23, 59, 58), OleDateFromParts(2010, 1, 1, 0, 0, 1)),
              "Sampling Date/Time: 31-Dec-09 23:59:58 to 01-Jan-10 00:00:01");
}

TEST_F(TrendGraphTest, ReadingsAreClippedRoundedAndDisabledChannelsAreGaps)
{
    browse.Types = 1;
    // Channel 0 clips 120 to 100 and turns -101 into a gap. Channel 1 rounds 12.345 to one
    // decimal. Channel 2 is disabled, so all of its points are -0.01.
    FillInterval(*browse.Interval, {{120, 12.345f, 5}, {-101, 3, 6}, {50, 3, 7}}, {true, true, false});
    Show();
    ASSERT_EQ(graph().SampleCount(), 3);
    EXPECT_FLOAT_EQ(graph().valueY(0, 0), 100);
    EXPECT_FLOAT_EQ(graph().valueY(1, 0), 12.3f);
    EXPECT_FLOAT_EQ(graph().valueY(0, 1), -0.01f);
    for (int n = 0; n < 3; ++n)
        EXPECT_FLOAT_EQ(graph().valueY(2, n), -0.01f) << n;
    // A first show sets the boxes from the channels; a redraw keeps the user's choice.
    EXPECT_TRUE(page.chkBrowse[0]->isChecked());
    EXPECT_FALSE(page.chkBrowse[2]->isChecked());
    page.chkBrowse[0]->setChecked(false);
    // A redraw keeps both the unchecked box and the unit chosen here. The plain Show below resets
    // them from the channels, back to checked and %LEL.
    state.unitIR = kUnitIrVol;
    Show(true);
    EXPECT_FALSE(page.chkBrowse[0]->isChecked());
    EXPECT_FALSE(graph().SampleVisible(0));
    EXPECT_EQ(state.unitIR, kUnitIrVol);
    EXPECT_TRUE(page.optIr[1]->isChecked());
    Show();
    EXPECT_EQ(state.unitIR, kUnitIrLel);
    EXPECT_TRUE(graph().SampleVisible(0));
}

TEST_F(TrendGraphTest, RangeChangesAreNoEventsButOtherStatesAre)
{
    browse.Types = 1;
    clsInterval& r = *browse.Interval;
    FillInterval(r, {All(1), All(2)});
    // Of the six codes on channel 0, the graph keeps two, and the second of them, flagged ALARM,
    // is the one at 3 s. The -101 codes on channel 1 give no event.
    const std::vector<float> codes{-173, -174, -175, -104, -101, 5};
    r.SetEventCount(static_cast<int32_t>(codes.size()));
    for (size_t e = 0; e < codes.size(); ++e) {
        r.SetEventDateTimes(static_cast<int32_t>(e), At(static_cast<int>(e)));
        r.SetGasEvent(0, static_cast<int32_t>(e), codes[e]);
        r.SetGasEvent(1, static_cast<int32_t>(e), -101.0f);
    }
    Show();
    ASSERT_EQ(graph().EventCount(0), 2);
    EXPECT_EQ(graph().EventFlag(0, 0), "ppm");
    EXPECT_EQ(graph().EventFlag(0, 1), "ALARM");
    EXPECT_EQ(OleDateToSeconds(graph().EventX(0, 1)), OleDateToSeconds(At(3)));
    EXPECT_EQ(graph().EventCount(1), 0);
}

TEST_F(TrendGraphTest, ZoomListsFollowThePlacedSamples)
{
    browse.Types = 1;
    // 30 samples give the single zoom step and 501 samples the full list. Each show selects the
    // first step again.
    for (int count : {30, 501}) {
        std::vector<std::array<float, 3>> samples;
        for (int i = 0; i < count; ++i)
            samples.push_back(All(static_cast<float>(i)));
        FillInterval(*browse.Interval, samples);
        Show();
        EXPECT_EQ(graph().SampleCount(), count);
        QStringList zooms;
        for (int i = 0; i < page.cmbBrowse->count(); ++i)
            zooms << page.cmbBrowse->itemText(i);
        EXPECT_EQ(zooms, ZoomFactors(count)) << count;
        EXPECT_EQ(page.cmbBrowse->currentIndex(), 0);
    }
}

TEST_F(TrendGraphTest, AnAlarmTrendPlacesEverySampleAndMarksTheAlarmMoment)
{
    browse.Types = 2;
    clsAlarm& a = *browse.Alarm;
    for (int g = 0; g < 3; ++g) {
        a.SetGasListInfo(g, 0, QStringLiteral("G%1").arg(g));
        a.SetGasListInfo(g, 1, 100.0f);
        // Only channel 0 is enabled, but the values are put on channel 1, which is plotted anyway.
        a.SetGasListInfo(g, 10, g == 0);
    }
    // The sample at index 180 gets the Alarm flag only when there are more than 181 samples, so it
    // appears with 360 samples and not with 181.
    for (int count : {181, 360}) {
        a.SetDataCount(static_cast<int16_t>(count));
        for (int k = 0; k < count; ++k) {
            a.SetDateTimes(k, At(k));
            a.SetValue(1, k, 3.0f);
        }
        page.chkBrowse[6]->setChecked(true);
        Show();
        EXPECT_EQ(graph().SampleCount(), count);
        EXPECT_FLOAT_EQ(graph().valueY(1, 5), 3.0f);  // placed although its channel is disabled
        EXPECT_FALSE(page.chkBrowse[1]->isChecked());
        EXPECT_EQ(graph().EventFlag(1000, 180), count > 181 ? "Alarm" : "") << count;
    }
    // Types 5 has no trend graph, so the graph is emptied and the zoom list keeps one entry.
    browse.Types = 5;
    Show();
    EXPECT_EQ(graph().SampleCount(), 0);
    EXPECT_EQ(page.cmbBrowse->count(), 1);
}

}  // namespace

namespace {

// Each distinct reading is worked out once and reused: with more distinct readings than the
// graph keeps at once, coming back in another order, every point still reads what the reading
// rule gives for its own reading.
TEST_F(TrendGraphTest, RepeatedReadingsArePlottedAsTheirOwnRuleGivesThem)
{
    browse.Types = 1;
    std::vector<std::array<float, 3>> samples;
    // Channel 0 steps by 3.7 through the range -5 to 115, which goes past both 0 and the full
    // scale of 100. Channel 1 cycles from 0 to 0.3, and channel 2 runs from 0 to 100 in quarter
    // steps.
    for (int i = 0; i < 2000; ++i)
        samples.push_back({static_cast<float>(i * 37 % 1201) / 10.0f - 5.0f, static_cast<float>(i % 7) * 0.05f,
                           static_cast<float>(i * 13 % 401) / 4.0f});
    FillInterval(*browse.Interval, samples);
    // Runs of equal readings are thinned, so each graph point n is compared with the sample that
    // placed[n] names.
    const std::vector<int32_t> placed = PlacedIntervalSamples(*browse.Interval);
    Show();
    ASSERT_EQ(graph().SampleCount(), static_cast<int32_t>(placed.size()));
    for (int32_t n = 0; n < graph().SampleCount(); ++n)
        for (int g = 0; g < 3; ++g) {
            const float v = samples[static_cast<size_t>(placed[static_cast<size_t>(n)])][static_cast<size_t>(g)];
            // The comparison is exact: each point must be what GraphReading gives for its own
            // reading with the fill's full scale of 100 and 1 decimal.
            ASSERT_EQ(graph().valueY(g, n), GraphReading(v, 100, 1)) << "point " << n << " channel " << g << " " << v;
        }
}

}  // namespace
