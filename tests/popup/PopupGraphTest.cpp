// The pop-up's graph: zoom list, automatic infrared unit, the plotted values it hands to the graph
// control, the alarm moment's event, and the drawn picture.
#include "core/modMain.h"
#include "mainwindow/dataview/TrendGraph.h"
#include "popup/PopupGraph.h"
#include "support/LocaleGuard.h"

#include "AlarmRecord.h"

#include <gtest/gtest.h>

namespace {

// English message texts, the C locale and one 900 × 500 graph control that every fill in a test
// draws into.
class PopupGraph : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Captions such as Alarm and Temperature are checked in English; TearDown clears the
        // override so later tests get the default language back.
        modMain::SetMessageLanguageOverride("EN");
        graph.resize(900, 500);
    }
    void TearDown() override { modMain::SetMessageLanguageOverride(""); }

    // A fresh fill: the Event box as given, fixed colours for the three channels and the other
    // input fields as constructed, so the fill chooses the infrared unit itself.
    popup::GraphFillResult Fill(const clsAlarm& r, bool event = true)
    {
        popup::GraphFillInput in;
        in.eventChecked = event;
        // The picture test finds 0xFF0000 drawn as qRgb(0, 0, 255) and 0x0080FF as qRgb(255, 128,
        // 0), so these values carry red in the low byte.
        in.colors = {0x00FF00, 0xFF0000, 0x0080FF};
        return popup::FillTrendGraph(graph, r, in);
    }
    // Counts the pixels exactly equal to the colour over the whole image; a shade off by one is
    // not counted.
    static int CountColor(const QImage& image, QRgb color)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == color ? 1 : 0;
        return n;
    }

    // The C locale fixes decimal points and date texts whatever the machine's locale.
    LocaleGuard locale_{QLocale::c()};
    uclVlnGraph graph;
};

}  // namespace

// Thirty samples offer only 1, the 31st adds 3, 360 samples offer up to 30 and 501 also 50.
TEST(PopupZoom, EntriesBySampleCount)
{
    EXPECT_EQ(dataview::ZoomFactors(30), QStringList({"1"}));
    EXPECT_EQ(dataview::ZoomFactors(31), QStringList({"1", "3"}));
    EXPECT_EQ(dataview::ZoomFactors(360), QStringList({"1", "3", "5", "10", "20", "30"}));
    EXPECT_EQ(dataview::ZoomFactors(501), QStringList({"1", "3", "5", "10", "20", "30", "50"}));
}

// Sample 181 is one minute after the alarm moment: MakeAlarm dates sample i at the alarm time plus
// (i − 180) minutes.
TEST(PopupUnit, VolWhenTheFirstTwoUnitChannelReadsAboveFullScaleAfterTheAlarm)
{
    struct Case {
        const char* what;
        float reading;       // channel 0 at sample index 181
        bool enabled;
        float factor;
        int16_t expected;
    };
    // 45 %LEL counts as above the 5 vol% full scale and 5 does not; a special value or a disabled
    // channel gives %LEL, and a Factor of −101 still gives vol%.
    const Case cases[] = {
        {"above full scale", 45, true, 20, graph::kUnitIrVol},
        {"at full scale", 5, true, 20, graph::kUnitIrLel},
        {"special value", -118, true, 20, graph::kUnitIrLel},
        {"channel off", 45, false, 20, graph::kUnitIrLel},
        {"no factor, two units", 45, true, -101, graph::kUnitIrVol},
    };
    for (const Case& c : cases) {
        auto r = MakeAlarm(360);
        r->SetValue(0, 181, c.reading);
        r->Head().Gas[0].Enable = c.enabled;
        r->Head().Gas[0].Factor = c.factor;
        EXPECT_EQ(popup::AutomaticUnitIR(*r), c.expected) << c.what;
    }
    // A record shorter than the alarm moment reads the cleared store there.
    EXPECT_EQ(popup::AutomaticUnitIR(*MakeAlarm(5)), graph::kUnitIrLel);
}

TEST_F(PopupGraph, FreshFillPlotsTheChosenUnitAndMarksTheAlarm)
{
    auto r = MakeAlarm(360);
    r->SetValue(0, 181, 45);   // above 5 vol%: the fill chooses vol%
    r->SetValue(0, 10, -104);  // a state: a gap
    r->SetValue(1, 11, 600);   // clipped at full scale
    r->Head().Gas[2].Enable = false;
    const popup::GraphFillResult res = Fill(*r);
    EXPECT_EQ(res.unitIR, graph::kUnitIrVol);
    EXPECT_TRUE(res.irFrame);
    ASSERT_TRUE(res.swatches[0].has_value());
    EXPECT_FALSE(res.swatches[1].has_value());
    // Full 5 with Point 1 gives the caption's 5.0; channel 2, named TMP, is captioned Temperature.
    EXPECT_EQ(res.captions[0], "CH4(5.0vol%)");
    EXPECT_EQ(res.captions[2], "Temperature");
    // Channel 2, disabled, starts unchecked; 360 samples give the six zoom entries 1 to 30.
    EXPECT_EQ(res.seriesChecked, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(res.zoomEntries.size(), 6);

    EXPECT_EQ(graph.SampleDataCount(), 3);
    EXPECT_EQ(graph.SampleCount(), 360);
    EXPECT_FLOAT_EQ(graph.valueY(0, 181), 2);     // 45 / 20 = 2.25, 4.5 steps of 0.5 to even: 2
    EXPECT_FLOAT_EQ(graph.valueY(0, 0), 0.5f);    // 10 / 20
    EXPECT_FLOAT_EQ(graph.valueY(0, 10), graph::kPlotGap);
    EXPECT_FLOAT_EQ(graph.valueY(1, 11), 500);
    EXPECT_FLOAT_EQ(graph.valueY(2, 0), 20) << "a channel not in use is still handed over";
    EXPECT_FALSE(graph.SampleVisible(2));
    EXPECT_EQ(graph.EventFlag(popup::kGlobalEvents, popup::kAlarmSample), "Alarm");
    EXPECT_EQ(graph.TitleTop(), "Data Browse (al05100000_A1) - Alarm Trend");
    // The range runs 180 minutes before and 179 after the 10:00 alarm: sample 0 at 07:00, sample
    // 359 at 12:59.
    EXPECT_TRUE(graph.TitleBottom().startsWith("Sampling Date/Time: 05-Mar-20 07:00:00 to 05-Mar-20 12:59:00"))
        << graph.TitleBottom().toStdString();

    // The %LEL range plots the low range as stored.
    popup::GraphFillInput in;
    // keepUnit makes the fill use the given unit and check boxes instead of choosing them.
    in.keepUnit = true;
    in.unitIR = graph::kUnitIrLel;
    in.seriesChecked = {false, true, true};
    popup::FillTrendGraph(graph, *r, in);
    EXPECT_FLOAT_EQ(graph.valueY(0, 181), 45);
    EXPECT_FLOAT_EQ(graph.valueY(0, 0), 10);
    EXPECT_FALSE(graph.SampleVisible(0)) << "the kept boxes decide";
    EXPECT_TRUE(graph.SampleVisible(2));
}

TEST_F(PopupGraph, AlarmEventNeedsMoreThan181Samples)
{
    for (int samples : {181, 182}) {
        // Cleared first, so each sample count sees only its own fill's event flags.
        graph.Clear();
        Fill(*MakeAlarm(samples));
        EXPECT_EQ(graph.EventFlag(popup::kGlobalEvents, popup::kAlarmSample).isEmpty(), samples == 181) << samples;
    }
}

TEST_F(PopupGraph, PictureShowsTheEnabledCurvesAndTheAlarmMarker)
{
    auto r = MakeAlarm(360);
    // A sawtooth 0–89 on channel 0 and a ramp 100–459 on channel 1, both inside their full scales,
    // so both curves cross the plot.
    for (int i = 0; i < 360; ++i) {
        r->SetValue(0, i, float(i % 90));
        r->SetValue(1, i, float(100 + i));
    }
    r->Head().Gas[2].Enable = false;
    Fill(*r, true);
    // A copy, so the refill below cannot change the picture it is compared with.
    const QImage withEvent = graph.Picture().copy();
    ASSERT_FALSE(withEvent.isNull());
    EXPECT_GT(CountColor(withEvent, qRgb(0, 255, 0)), 50) << "channel 0's curve";
    EXPECT_GT(CountColor(withEvent, qRgb(0, 0, 255)), 50) << "channel 1's curve";
    EXPECT_EQ(CountColor(withEvent, qRgb(255, 128, 0)), 0) << "channel 2 is not in use";
    Fill(*r, false);
    EXPECT_NE(graph.Picture(), withEvent) << "the Alarm marker is drawn only with the Event box";
}

TEST_F(PopupGraph, FactorZeroInVolPlotsGaps)
{
    // With Factor 0, channel 0's vol% conversion gives gaps, while channel 1, not converted, keeps
    // its 5 ppm.
    auto r = MakeAlarm(10);
    r->Head().Gas[0].Factor = 0;
    popup::GraphFillInput in;
    in.keepUnit = true;
    in.unitIR = graph::kUnitIrVol;
    popup::FillTrendGraph(graph, *r, in);
    EXPECT_FLOAT_EQ(graph.valueY(0, 3), graph::kPlotGap);
    EXPECT_FLOAT_EQ(graph.valueY(1, 3), 5);
}
