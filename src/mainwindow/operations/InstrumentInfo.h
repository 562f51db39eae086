// The Instruments page's contents: identity, the calibration, bump-test and alarm-point grids,
// in the no-instrument, live and stored layouts.
#pragma once

#include <QString>
#include <array>

class clsInstrument;
namespace grid {
class GridModel;
}

namespace operations {

enum class InstrumentLayout { NoInstrument, Live, Stored };

struct InstrumentInfoTexts {
    QString frameCaption;
    QString serialNo, stationId, userId, romNumber, sum;
};

struct SpanState {
    bool spanRunning = false;                 // the mode word is 4
    std::array<bool, 3> gasSelected{};        // gases of the running span
    std::array<float, 3> beforeReadings{};    // the Before cell of a failed span row
};

InstrumentLayout ChooseLayout(bool storedView, int32_t linkStatus, const clsInstrument& instrument);

// Fills the three grids and returns the label texts.
InstrumentInfoTexts ShowInstrumentInfo(const clsInstrument& instrument, InstrumentLayout layout,
                                       grid::GridModel& vfgInst, grid::GridModel& vfgBump,
                                       grid::GridModel& vfgInstSensor, const SpanState& span = {});

}  // namespace operations
