/*
 * Writes a list of values as text into consecutive cells of one grid row, and sets alignment or
 * merging over ranges of cells, columns or rows; every function works directly on the GridModel
 * given, keeping nothing between calls.
 */
#include "mainwindow/shell/GridRows.h"

#include "core/Vb.h"

namespace gridrows {

void SetGridRow(grid::GridModel& grid, int row, int firstCol, bool extend, const QVariantList& values)
{
    const int cols = grid.Cols();
    // The last column to write, clamped to the grid: three values from column 2 in a four-column
    // grid give 4, cut to 3, so only two are written.
    int last = int(values.size()) - 1 + firstCol;
    if (last >= cols)
        last = cols - 1;
    QString written;
    int c = firstCol;
    for (; c <= last; ++c) {
        written = vb::VariantText(values.at(c - firstCol));
        grid.SetTextMatrix(row, c, written);
    }
    // After the loop c is one past the last written column; with no values written, `written` is
    // still empty, so the extended cells get the empty text.
    if (extend && c < cols && c >= 0)
        for (; c < cols; ++c)
            grid.SetTextMatrix(row, c, written);
}

void AlignCells(grid::GridModel& grid, int row1, int col1, int row2, int col2, grid::Align align)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            grid.SetCellAlignment(r, c, align);
}

void AlignAllColumns(grid::GridModel& grid, grid::Align align)
{
    for (int c = 0; c < grid.Cols(); ++c)
        grid.SetColAlignment(c, align);
}

void MergeRows(grid::GridModel& grid, int from, int to, bool merge)
{
    for (int r = from; r <= to; ++r)
        grid.SetMergeRow(r, merge);
}

}  // namespace gridrows
