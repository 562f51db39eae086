// Writing one row of values into a grid, as the pages fill their tables.
#pragma once

#include "platform/grid/GridModel.h"

#include <QVariantList>

namespace gridrows {

// Writes value k into cell (row, firstCol + k), stopping at the grid's last column. With extend
// set, the columns after the last one written receive the last value written (the empty text
// when nothing was written). Values become text as vb::VariantText writes them (the user's
// decimal separator, dates as "General Date").
void SetGridRow(grid::GridModel& grid, int row, int firstCol, bool extend, const QVariantList& values);

}  // namespace gridrows
