#include "mainwindow/dataview/DataTables.h"

#include "platform/grid/GridModel.h"

namespace dataview {

TableResult ShowDataTable(BrowseDatasType&, const TableState&, grid::GridModel&, grid::GridModel&)
{
    return {};
}

std::optional<RowMoment> IntervalRowMoment(const grid::GridModel&, int)
{
    return std::nullopt;
}

}  // namespace dataview
