/*
 * Twips arithmetic behind the browse windows' layout: it places the command buttons, fits the
 * series boxes and the second row under the graph, and fits grid columns. FitPlacedColumns and
 * SummaryColumnWidths both pass a GridRoom's measurements to FitToGrid, which takes off the frame
 * and, when needed, the scroll bar before calling FitColumns. Each function only returns or
 * rewrites the boxes and widths it is given.
 */
#include "mainwindow/shell/BrowseLayout.h"

#include "mainwindow/shell/TextFit.h"

#include <algorithm>

namespace layout {

namespace {

// How far under the top row the command buttons stand when they need a row of their own.
constexpr float kOwnRowGap = 60;
// The designed room under the graph for its two rows of controls.
constexpr float kRowsUnderGraph = 1080;

}  // namespace

ColumnWidths FitPlacedColumns(const ColumnWidths& placed, std::vector<int>& widths, size_t sized,
                              const GridRoom& room, const Box& grid)
{
    // With no measured needs the layout's shares stand as they are and `widths` is left untouched.
    if (room.Needed.empty())
        return placed;
    const std::vector<int> fitted =
        FitToGrid(widths, room.Needed, room.Hidden, room.Chrome, room.ScrollBar, room.RowsHeight, grid);
    ColumnWidths shown;
    for (size_t c = 0; c < fitted.size(); ++c)
        if (c < sized || fitted[c] != widths[c])
            shown.emplace_back(int(c), fitted[c]);
    widths = fitted;
    return shown;
}

ColumnWidths SummaryColumnWidths(int labelWidth, int cols, const std::vector<bool>& colHidden, const GridRoom& room,
                                 const Box& grid)
{
    ColumnWidths placed{{0, labelWidth}};
    int m = 0;
    // Counts the shown columns after the label column; a column past the end of colHidden counts
    // as shown. m falls back to 1 so the share below never divides by zero.
    for (int c = 1; c < cols; ++c)
        m += (c < int(colHidden.size()) && colHidden[c]) ? 0 : 1;
    if (m == 0)
        m = 1;
    const double V = grid.Width;
    // Columns 1 to cols-2 each get an equal share of the width less the label and a 1% margin; the
    // last column is not placed. E.g. width 10000, label 3000, four columns none hidden: m is 3,
    // so columns 1 and 2 get 6900 / 3 = 2300.
    for (int c = 1; c <= cols - 2; ++c)
        placed.emplace_back(c, RoundTwips((V - labelWidth - 0.01 * V) / m));
    if (room.Needed.empty())
        return placed;
    std::vector<int> widths = room.Widths;
    widths.resize(size_t(cols), 0);
    for (const auto& [c, width] : placed)
        widths[size_t(c)] = width;
    std::vector<bool> hidden = room.Hidden;
    hidden.resize(size_t(cols), false);
    const std::vector<int> fitted =
        FitToGrid(widths, room.Needed, hidden, room.Chrome, room.ScrollBar, room.RowsHeight, grid);
    // Unlike FitPlacedColumns, every fitted column is returned, the last one included.
    ColumnWidths all;
    for (size_t c = 0; c < fitted.size(); ++c)
        all.emplace_back(int(c), fitted[c]);
    return all;
}

CommandRow PlaceCommandButtons(float gridLeft, float gridWidth, float boxesEnd, float rowBottom, float height,
                               const std::array<float, 5>& need)
{
    CommandRow row;
    const float needed = *std::max_element(need.begin(), need.end());
    const bool measured = needed > 0;
    const float rowEnd = gridLeft + gridWidth;
    float bw = std::max(0.12F * gridWidth, needed);
    float top = 240;
    // Overlap is checked only once captions are measured; the four buttons span 4 × bw + 240. E.g.
    // rowEnd 9120, bw 1080: they start at 4560, and with boxesEnd 5000 they narrow to (9120 - 5000
    // - 240) / 4 = 970 and start at 5000, still in the row. Had a caption needed 1000, they would
    // start at 4880 and take their own row.
    if (measured && rowEnd - (4 * bw + 240) < boxesEnd) {
        bw = std::max(needed, (rowEnd - boxesEnd - 240) / 4);
        if (rowEnd - (4 * bw + 240) < boxesEnd) {
            row.OwnRow = true;
            top = rowBottom + kOwnRowGap;
        }
    }
    // Print, Export and Summary stand side by side, touching; Return 240 apart.
    std::array<Box, 5>& b = row.Buttons;
    b[4] = {rowEnd - bw, top, bw, height};
    b[3] = {b[4].Left - bw - 240, top, bw, height};
    b[2] = {b[3].Left - bw, top, bw, height};
    b[0] = {b[2].Left - bw, top, bw, height};
    return row;
}

void FitSeriesBoxes(std::array<Box, 8>& boxes, const std::array<bool, 8>& visible, const std::array<float, 6>& need,
                    float W, float step)
{
    float widest = 0;
    int shown = 0;
    for (int i = 0; i < 6; ++i)
        if (visible[size_t(i)]) {
            widest = std::max(widest, need[size_t(i)]);
            ++shown;
        }
    // Nothing moves while no visible caption needs more than its step.
    if (!(widest > step))
        return;
    // The common width is capped so all shown boxes fit between 120-twip margins. The row starts
    // at step but moves left until the last box ends 120 before W, never left of 120. E.g. W 9000,
    // step 1500, three boxes needing up to 2000: wide 2000, left min(1500, 2880) = 1500.
    const float wide = std::min(widest, (W - 240) / float(shown));
    float left = std::max(120.0F, std::min(step, W - 120 - wide * float(shown)));
    for (int i = 0; i < 6; ++i) {
        if (!visible[size_t(i)])
            continue;
        boxes[size_t(i)].Left = left;
        boxes[size_t(i)].Width = wide;
        left += wide;
    }
}

std::vector<int> FitToGrid(const std::vector<int>& widths, const std::vector<int>& needed,
                           const std::vector<bool>& hidden, float chrome, float scrollBar, float rowsHeight,
                           const Box& grid)
{
    const bool scrolled = rowsHeight > grid.Height - chrome;
    const float room = grid.Width - chrome - (scrolled ? scrollBar : 0);
    return FitColumns(widths, needed, hidden, RoundTwips(room));
}

void FitSecondRow(Box& event, Box& cursor, Box& ir, float W, float comboRight, float eventWidth, float cursorWidth)
{
    if (!(eventWidth > 0 && cursorWidth > 0))
        return;
    cursor.Left = std::max(cursor.Left, event.Left + eventWidth + 120);
    ir.Left = std::max(ir.Left, cursor.Left + cursorWidth + 120);
    // On overflow the frame is right-aligned to W and the boxes are pulled left of it with 120
    // gaps, but none goes left of 240 past the zoom list's end; that floor wins over the gaps.
    if (ir.Left + ir.Width > W) {
        ir.Left = std::max(W - ir.Width, comboRight + 240);
        cursor.Left = std::max(std::min(cursor.Left, ir.Left - 120 - cursorWidth), comboRight + 240);
        event.Left = std::max(std::min(event.Left, cursor.Left - 120 - eventWidth), comboRight + 240);
    }
}

float RowsUnderGraph(float boxHeight, float secondRowHeight)
{
    // E.g. boxes 252 high and a 585-high second row need 1017, so the designed 1080 stands.
    return std::max(kRowsUnderGraph, 120 + boxHeight + secondRowHeight + 60);
}

}  // namespace layout
