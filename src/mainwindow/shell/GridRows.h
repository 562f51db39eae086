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

// The alignment of every cell of the block from (row1, col1) to (row2, col2).
void AlignCells(grid::GridModel& grid, int row1, int col1, int row2, int col2, grid::Align align);
// The alignment of every column.
void AlignAllColumns(grid::GridModel& grid, grid::Align align);
// Rows from..to merge their equal neighbouring cells (merge) or keep them apart.
void MergeRows(grid::GridModel& grid, int from, int to, bool merge);

}  // namespace gridrows
