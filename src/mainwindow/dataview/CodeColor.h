// The background colour of a cell that shows a reading state: alarms in reds, warnings in
// orange, the normal state in green, instrument failures in grey, the end of a state in olive.
// Colours are 32-bit numbers with red in the lowest byte; 0 means the cell has no colour of its
// own, which the drill-down relies on to tell event cells from readings.
#pragma once

#include <cstdint>

namespace dataview {

// The colour for a cell showing the state code, given the colour the cell has now. A code
// without a colour gives 0; the acknowledgement codes keep the current colour, and a zero or
// "no value" turns an already coloured cell grey but leaves an uncoloured one alone.
int32_t GetCodeColor(int32_t code, int32_t current);

}  // namespace dataview
