// The Set page's settings grid: how it is filled from the instrument, how an edit of a level is
// judged and stored, and the order and range checks that colour cells and that the upload runs
// before it sends anything. Plain functions over the instrument and the grid model.
#pragma once

#include <QString>

class clsInstrument;
namespace grid {
class GridModel;
}

namespace operations {

// Rows 0 and 1 are headings; gas g is row g + 2. Columns 1..6: Warning, Alarm, AlarmH, STEL,
// TWA, Auto Cal. (the column is also the range code of CheckAlarmRange).
inline constexpr int kOptionRows = 4;
inline constexpr int kOptionCols = 7;

bool IsOxygen(const clsInstrument& instrument, int gas);
// Warning, alarm and high alarm in order (for oxygen: alarm <= warning <= high alarm); true
// when warning or alarm is not set.
bool CheckAlarmOrder(const clsInstrument& instrument, int gas);
// A level against its neighbours and limits (code 1..5 the column); -101 always passes.
bool CheckAlarmRange(const clsInstrument& instrument, int gas, float value, int code);
// -101, or within CalLoLimit..CalHiLimit.
bool CheckAutoCalRange(const clsInstrument& instrument, int gas, float value);

// Fills the grid: headings, gas titles and levels (data state), or "-----" (no-data state).
void FillOptionGrid(grid::GridModel& grid, const clsInstrument& instrument, bool dataState);
// BeforeEdit: refuses heading rows and heading-coloured cells.
bool OptionBeforeEdit(const grid::GridModel& grid, int row, int col);
// ValidateEdit: false refuses the entry (the editor keeps the typed text). An accepted number
// is snapped to the gas's step, stored in the instrument (raising its flag) and `text` becomes
// the stored value's text; an empty Auto Cal. entry stores "not set".
bool OptionValidateEdit(clsInstrument& instrument, int row, int col, QString& text);
// AfterEdit: repaints the order and range colours.
void CheckOptionAlarmCells(grid::GridModel& grid, const clsInstrument& instrument);
void CheckOptionRanges(grid::GridModel& grid, const clsInstrument& instrument);

// The checks the upload runs before it sends; 0 when it may send, else the message text number
// (5361 order, 5380 auto calibration, 5365 no sensor).
int UploadRefusal(const clsInstrument& instrument);

}  // namespace operations
