// The tables of the Data View: the Property/Value summary of every log type and the row table
// of each, written into grid models from the browsed log's loaded record.
#pragma once

#include "mainwindow/shell/BrowseDatasType.h"

#include <QString>
#include <optional>

namespace grid {
class GridModel;
}

namespace dataview {

// The page's state that the tables depend on.
struct TableState {
    bool tableSelected = true;   // the Table option: without it only the summary is written
    bool eventOnly = false;      // the interval table shows its event rows only
    bool debugControls = false;  // debug mode: range-change events are shown
    QString databasePath;        // for the tables that read the database themselves
};

// What the fill leaves for the page beyond the two grids.
struct TableResult {
    bool summaryVisible = true;  // false: the page hides the summary grid (a type without one)
};

// Fills the summary and, while the table is selected, the row table of the browsed log, whose
// record the caller has loaded.
TableResult ShowDataTable(BrowseDatasType& browse, const TableState& state, grid::GridModel& summary,
                          grid::GridModel& table);

// What a row of the interval table shows: a sample or an event, with its date value (kept with
// the row, so a click on an event never reads a date back from its display text).
struct RowMoment {
    bool isEvent = false;
    double date = 0;
};
// The moment of a row of the interval table last written into the table; none for another
// table or a row out of range.
std::optional<RowMoment> IntervalRowMoment(const grid::GridModel& table, int row);

}  // namespace dataview
