// The tables of the Data View: the Property/Value summary of every log type and the row table
// of each, written into grid models from the browsed log's loaded record.
#pragma once

#include "mainwindow/shell/BrowseDatasType.h"

#include <QString>
#include <optional>

namespace grid {
class GridModel;
class GridView;
}

namespace dataview {

// The page's state that the tables depend on.
struct TableState {
    bool tableSelected = true;   // the Table option: without it only the summary is written
    bool eventOnly = false;      // the interval table shows its event rows only
    bool debugControls = false;  // debug mode: range-change events are shown
    bool condensed = false;      // the Condensed box: coloured cells of long tables aligned too
    QString databasePath;        // for the tables that read the database themselves
};

// What the fill leaves for the page beyond the two grids.
struct TableResult {
    bool summaryVisible = true;  // false: the page hides the summary grid (a type without one)
    int centreRow = -1;          // the row the page scrolls to the middle of the view (AlarmTopRow)
    QString error;               // why a table read from the database stopped ("" when it did not)
};

// The alarm moment's row of an alarm-trend table.
inline constexpr int kAlarmMomentRow = 181;
// The top row that puts the alarm moment in the middle of a view whose last visible row is
// bottomRow while row 1 is at the top (halves to the even row).
int AlarmTopRow(int bottomRow);
// Scrolls a shown alarm-trend table so that its alarm moment stands in the middle of the view.
void CentreAlarmMoment(grid::GridView& view);

// Fills the summary and, while the table is selected, the row table of the browsed log, whose
// record the caller has loaded. The interval and alarm tables make their rows from that record
// while they are shown, so the holder's record must stay as loaded until the table is filled
// again (a reload is followed by a new fill); the event tables keep the events they read.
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
