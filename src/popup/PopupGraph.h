// The pop-up's graph: the alarm-trend record handed to the graph control (one series per channel,
// the plotted values, the "Alarm" mark at the alarm moment, titles), the automatic choice of the
// infrared unit, and the zoom list. The window applies the box and frame states this returns.
#pragma once

#include "graph/PlotValue.h"
#include "graph/uclVlnGraph.h"
#include "logs/trend/clsAlarm.h"

#include <QColor>
#include <QStringList>
#include <array>
#include <optional>

namespace popup {

// The sample index of the alarm moment, which carries the graph's global "Alarm" event.
inline constexpr int kAlarmSample = 180;
// The graph control's index of its global events.
inline constexpr int kGlobalEvents = 1000;

// The unit a fresh fill chooses: vol% when the first channel in use with two units reads above
// its full scale just after the alarm moment, else %LEL.
int16_t AutomaticUnitIR(const clsAlarm& record);

// The ranges of channel gas as the plotted value reads them.
graph::PlotChannel PlotChannelOf(const clsAlarm& record, int gas);

// What the window's controls steer the fill with.
struct GraphFillInput {
    bool keepUnit = false;                   // from the IR options: unit and series boxes stay
    int16_t unitIR = graph::kUnitIrLel;
    std::array<bool, 3> seriesChecked{};     // the series boxes as they are (used when keepUnit)
    bool eventChecked = false;
    bool cursorChecked = false;
    std::array<int32_t, 3> colors{};         // the graph colours, red in the low byte
};

// What the fill leaves for the window's controls.
struct GraphFillResult {
    int16_t unitIR = graph::kUnitIrLel;
    std::array<QString, 3> captions;
    std::array<QColor, 3> captionColors;
    std::array<bool, 3> seriesChecked{};     // ticked and, after a fresh fill, visible
    bool irFrame = false;                    // the record has an infrared channel
    // The swatch of each channel in the IR frame: its colour, or none to leave it as it is.
    std::array<std::optional<QColor>, 3> swatches;
    QStringList zoomEntries;
};

// Fills the graph from the record and redraws it.
GraphFillResult FillTrendGraph(uclVlnGraph& graph, const clsAlarm& record, const GraphFillInput& in);

}  // namespace popup
