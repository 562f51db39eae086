#include "graph/PlotValue.h"

#include "core/Vb.h"

#include <cmath>
#include <limits>

namespace graph {

namespace {

constexpr float kNoValue = -101;

// The reading rounded to d decimals as the grids show it ("#0" to "#0.000"; whole numbers for
// any other count), read back as a number.
float RoundTo(float v, int16_t decimals)
{
    static const QString patterns[] = {"#0", "#0.0", "#0.00", "#0.000"};
    const QString& pattern = decimals >= 0 && decimals <= 3 ? patterns[decimals] : patterns[0];
    return vb::FormatSingleInvariant(v, pattern).toFloat();
}

// The reading in vol%: v / Factor snapped to a whole number of Desit steps (halves to even).
// Empty when the conversion is not defined for these values.
bool ToVolume(float v, const PlotChannel& channel, float& result)
{
    if (channel.factor == 0 || channel.desit == 0)
        return false;
    const float quotient = v / channel.factor;
    const double steps = static_cast<double>(quotient) / channel.desit;
    if (!std::isfinite(steps))
        return false;
    const double whole = vb::RoundHalfEven(steps);
    if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max())
        return false;
    result = static_cast<float>(whole * channel.desit);
    return std::isfinite(result);
}

}  // namespace

bool IsIrChannel(const PlotChannel& channel)
{
    return channel.factor != kNoValue && channel.unit != channel.unit_l;
}

float PlottedValue(float v, const PlotChannel& channel, int16_t unitIR)
{
    if (std::isnan(v))
        return kPlotGap;
    const bool ir = IsIrChannel(channel);
    float limit = channel.full;
    if (v > kNoValue && ir) {
        if (unitIR == kUnitIrLel) {
            limit = channel.full_l;
        } else if (!ToVolume(v, channel, v)) {
            return kPlotGap;
        }
    }
    if (v >= limit)
        return limit;
    if (v <= kNoValue)
        return kPlotGap;
    int16_t decimals = channel.point;
    if (ir)
        decimals = unitIR == kUnitIrLel ? channel.point_l : channel.point;
    else if (v < channel.full_l)
        decimals = channel.point_l;
    return RoundTo(v, decimals);
}

}  // namespace graph
