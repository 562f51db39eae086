// The value a trend graph plots for a stored reading: clipped at the channel's full scale,
// a gap for a special reading, rounded to the decimals of its range, and for an infrared
// channel shown in %LEL as stored or converted to vol%. The pop-up viewer and the printed
// graph plot through it alike.
#pragma once

#include <QString>
#include <cstdint>

namespace graph {

// The ranges of one channel, as a trend record's gas list gives them.
struct PlotChannel {
    float full = 0;        // full scale of the normal range
    float desit = 0;       // step (resolution) of the normal range
    int16_t point = 0;     // decimals of the normal range
    QString unit;
    float factor = -101;   // conversion factor between the ranges; -101 when there is none
    float full_l = 0;      // full scale of the low range
    int16_t point_l = 0;   // decimals of the low range
    QString unit_l;
};

inline constexpr int16_t kUnitIrLel = -173;
inline constexpr int16_t kUnitIrVol = -175;
// A missing value inside the graph: a gap in the curve.
inline constexpr float kPlotGap = -0.01f;

// An infrared channel: two ranges in different units, shown one at a time.
bool IsIrChannel(const PlotChannel& channel);

// The plotted value of reading v. unitIR chooses the range of an infrared channel (-173 %LEL,
// the low range as stored; -175 vol%, the normal range, the reading divided by Factor and
// snapped to a multiple of Desit). A conversion that is not defined (Factor or Desit 0, a
// result that is not finite or a step count beyond 16 bits) plots a gap rather than a number.
float PlottedValue(float v, const PlotChannel& channel, int16_t unitIR);

}  // namespace graph
