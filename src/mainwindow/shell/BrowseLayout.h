// The layout rules the browse windows share (the Data View page and the trend pop-up): their
// command buttons, the rows of boxes under the graph and the fitting of their grids' columns.
#pragma once

#include "mainwindow/shell/Layout.h"

#include <array>
#include <vector>

namespace layout {

// The command buttons Print, Export, Summary and Return, right-aligned to the grid: each as wide
// as a share of the grid or as the widest caption needs, side by side, Return 240 apart from the
// others. With the captions measured (need above 0) the buttons, where they would run into the
// row's boxes (ending at boxesEnd), first narrow down to their need and then stand in a row of
// their own under the boxes' row (ending at rowBottom).
struct CommandRow {
    std::array<Box, 5> Buttons;  // index 1 not placed
    bool OwnRow = false;
};
CommandRow PlaceCommandButtons(float gridLeft, float gridWidth, float boxesEnd, float rowBottom, float height,
                               const std::array<float, 5>& need);
// Series boxes whose captions need more than their step of the row take the step the widest
// needs, moved left as far as the row's start where that step carries them past its end.
void FitSeriesBoxes(std::array<Box, 8>& boxes, const std::array<bool, 8>& visible, const std::array<float, 6>& need,
                    float W, float step);
// The Event and Cursor boxes and the IR frame of the row under the series boxes, placed at
// their shares of the width: where measured widths (above 0) would run them into each other,
// the Cursor box moves right of the Event box and the frame right of the Cursor box; where the
// frame would then run past the row's end, it ends there and the boxes move left of it, as far
// as the zoom list's end.
void FitSecondRow(Box& event, Box& cursor, Box& ir, float W, float comboRight, float eventWidth, float cursorWidth);
// The room under the graph for its two rows of controls: the design's 1080, or what the series
// boxes and the tallest control of the second row need.
float RowsUnderGraph(float boxHeight, float secondRowHeight);

// A grid's columns as measured in its font: the widths they have now, what their texts need (0 for
// a hidden column), which are hidden; the width its frame takes, its vertical scroll bar's width
// and its rows' height.
struct GridRoom {
    std::vector<int> Widths;
    std::vector<int> Needed;
    std::vector<bool> Hidden;
    float Chrome = 0, ScrollBar = 0, RowsHeight = 0;
};

// Column widths fitted to a grid's inside (FitColumns): its width less the frame's and, when its
// rows are higher than the grid, less the vertical scroll bar's.
std::vector<int> FitToGrid(const std::vector<int>& widths, const std::vector<int>& needed,
                           const std::vector<bool>& hidden, float chrome, float scrollBar, float rowsHeight,
                           const Box& grid);

// A grid's placed widths once its columns are fitted to what they show within `grid` (nothing to
// fit while the needs are unknown): the first `sized` columns, which the layout sized, always; the
// others where fitting changed them. `widths` (every column's) becomes the fitted widths.
ColumnWidths FitPlacedColumns(const ColumnWidths& placed, std::vector<int>& widths, size_t sized,
                              const GridRoom& room, const Box& grid);

// The summary grid's widths under a row grid: its label column `labelWidth` wide (the row grid's
// number and date columns), the others but the last sharing what is left among the columns
// `colHidden` leaves shown; then, with the needs known, a column too narrow for its texts (the
// last too, which keeps the width its table gave it) takes room from the others.
ColumnWidths SummaryColumnWidths(int labelWidth, int cols, const std::vector<bool>& colHidden, const GridRoom& room,
                                 const Box& grid);

}  // namespace layout
