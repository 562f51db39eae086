#include "mainwindow/shell/GridRows.h"

#include "core/Vb.h"

namespace gridrows {

void SetGridRow(grid::GridModel& grid, int row, int firstCol, bool extend, const QVariantList& values)
{
    const int cols = grid.Cols();
    int last = int(values.size()) - 1 + firstCol;
    if (last >= cols)
        last = cols - 1;
    QString written;
    int c = firstCol;
    for (; c <= last; ++c) {
        written = vb::VariantText(values.at(c - firstCol));
        grid.SetTextMatrix(row, c, written);
    }
    if (extend && c < cols && c >= 0)
        for (; c < cols; ++c)
            grid.SetTextMatrix(row, c, written);
}

}  // namespace gridrows
