/*
 * Checks PlottedValue, which turns one stored reading into the value drawn for a channel. It clips
 * the reading at full scale, rounds it to the channel's decimals or step, and converts infrared
 * readings from %LEL to vol% through the channel's factor. No-value readings, special readings,
 * NaN and minus infinity become kPlotGap instead. TwoRange, Ir and Single build channels of the
 * three shapes the cases need. With copies a channel and changes one float member through a
 * pointer to member, so a single case can zero or shrink one field.
 */
#include "graph/PlotValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using graph::PlotChannel;

PlotChannel TwoRange()  // 0-100 ppm with a low range below 30 at two decimals
{
    PlotChannel c;
    c.full = 100, c.desit = 1, c.point = 0, c.unit = "ppm";
    // The low range: below 30 the value is kept to one decimal, so 12.34 is drawn as 12.3. Above
    // 30 the value is rounded to whole units, so 30.6 becomes 31.
    c.factor = 1, c.full_l = 30, c.point_l = 1, c.unit_l = "ppm";
    return c;
}

PlotChannel Ir()  // %LEL as stored, vol% through Factor 20 and steps of 0.5
{
    PlotChannel c;
    c.full = 5, c.desit = 0.5f, c.point = 0, c.unit = "vol%";
    // In vol%, 45 %LEL gives 45 / 20 = 2.25, which is 4.5 steps of 0.5. Rounding half to even
    // gives 4 steps, so 2. Likewise 55 gives 2.75, which is 5.5 steps, which rounds to 6, so 3.
    c.factor = 20, c.full_l = 100, c.point_l = 0, c.unit_l = "%LEL";
    return c;
}

PlotChannel Single()
{
    PlotChannel c;
    // A channel with no low range, which IsIrChannel rejects.
    c.full = 25, c.desit = 0.1f, c.point = 1, c.unit = "%", c.factor = -101, c.unit_l = "ppm";
    return c;
}

struct PlotCase {
    const char* name;
    PlotChannel channel;
    // The unit an infrared channel is shown in. The cases also pass it for non-infrared channels.
    int16_t unitIR;
    float v;
    float expected;
};

PlotChannel With(PlotChannel c, float PlotChannel::*member, float value)
{
    c.*member = value;
    return c;
}

TEST(PlottedValue, ClipsRoundsConvertsAndLeavesGaps)
{
    const float inf = std::numeric_limits<float>::infinity();
    // -101 and -121 become gaps, but -100.5 is drawn as given. Positive infinity is clipped to the
    // full scale, while minus infinity leaves a gap.
    const PlotCase cases[] = {
        {"low range keeps its decimal", TwoRange(), graph::kUnitIrLel, 12.34f, 12.3f},
        {"normal range whole", TwoRange(), graph::kUnitIrLel, 30.6f, 31},
        {"at full scale", TwoRange(), graph::kUnitIrLel, 100, 100},
        {"above full scale drawn at it", TwoRange(), graph::kUnitIrLel, 120, 100},
        {"no value", TwoRange(), graph::kUnitIrLel, -101, graph::kPlotGap},
        {"special reading", TwoRange(), graph::kUnitIrLel, -121, graph::kPlotGap},
        {"just above no value", TwoRange(), graph::kUnitIrLel, -100.5f, -100.5f},
        {"not a number", TwoRange(), graph::kUnitIrLel, std::nanf(""), graph::kPlotGap},
        {"infinite", TwoRange(), graph::kUnitIrLel, inf, 100},
        {"minus infinite", TwoRange(), graph::kUnitIrLel, -inf, graph::kPlotGap},
        {"IR in %LEL as stored", Ir(), graph::kUnitIrLel, 45, 45},
        {"IR %LEL clipped at the low full scale", Ir(), graph::kUnitIrLel, 130, 100},
        {"IR in vol%, halves to even", Ir(), graph::kUnitIrVol, 45, 2},
        {"IR in vol%, up the other half", Ir(), graph::kUnitIrVol, 55, 3},
        {"IR vol% clipped", Ir(), graph::kUnitIrVol, 400, 5},
        {"IR special reading", Ir(), graph::kUnitIrVol, -104, graph::kPlotGap},
        {"IR Factor 0", With(Ir(), &PlotChannel::factor, 0), graph::kUnitIrVol, 45, graph::kPlotGap},
        {"IR Desit 0", With(Ir(), &PlotChannel::desit, 0), graph::kUnitIrVol, 45, graph::kPlotGap},
        {"IR step count beyond 16 bits", With(Ir(), &PlotChannel::desit, 1e-6f), graph::kUnitIrVol, 45,
         graph::kPlotGap},
        {"single range", Single(), graph::kUnitIrVol, 20.94f, 20.9f},
    };
    for (const PlotCase& c : cases) {
        const float got = graph::PlottedValue(c.v, c.channel, c.unitIR);
        EXPECT_FLOAT_EQ(got, c.expected) << c.name;
    }
}

TEST(PlottedValue, InfraredIsTwoRangesInTwoUnits)
{
    // Of the three channel shapes, only the one with a low range in a second unit counts as
    // infrared.
    EXPECT_TRUE(graph::IsIrChannel(Ir()));
    EXPECT_FALSE(graph::IsIrChannel(TwoRange()));
    EXPECT_FALSE(graph::IsIrChannel(Single()));
}

}  // namespace
