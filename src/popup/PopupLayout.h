// The alarm-trend pop-up's layout as a pure function: from the window's size, its view, the
// summary's and the IR frame's states and the grids' columns to the place of every control in
// twips and the grids' column widths. The window only applies what this returns.
#pragma once

#include "mainwindow/shell/BrowseLayout.h"

#include <QString>
#include <array>
#include <vector>

namespace popup {

inline constexpr float kMinWidth = 11640.0F;
inline constexpr float kMinHeight = 8250.0F;

struct PopupLayoutInput {
    float SW = 0, SH = 0;             // the window's inside (client area)
    float OuterW = 0, OuterH = 0;     // the window's outer size
    bool Graph = false;               // optBrowse(1) selected
    bool SummaryVisible = false;
    QString IrTag;                    // the IR frame's tag: "", "True" or "False"
    bool IrVisible = false;           // the IR frame's visibility now
    std::array<bool, 8> BoxVisible{}; // chkBrowse(0..7) as the graph fill left them
    int BrowseCols = 0;
    int SummaryCols = 0;
    // Sizes the layout keeps.
    float OptWidth0 = 1092, OptWidth1 = 972, OptHeight = 252;
    float EventWidth = 1575, EventHeight = 252, BoxHeight = 252;
    float ZoomLabelWidth = 444, ComboWidth = 1452, IrWidth = 2775;
    // How far the frame's title in the display font reaches below the designed title band: the
    // controls stand that much lower and the frame's inside is that much shorter.
    float TitleShift = 0;
    // The width the date column's texts need in the grid's font; the column gets at least that.
    int DateColumnMin = 0;
    // The display font: what the command buttons' captions need (0: not measured) and the
    // buttons' height, what the series boxes' captions need, the Event box's width and the
    // height of the tallest control under the series boxes.
    std::array<float, 5> ButtonNeed{};
    float ButtonHeight = 0;
    float EventNeed = 0;  // what the Event Only box's caption needs: the rest the buttons may take
    std::array<float, 6> SeriesNeed{};
    float EventBoxWidth = 0, CursorBoxWidth = 0;
    float SecondRowHeight = 0;
    // The grids as measured: their current widths (the summary reads two of the table's), their
    // hidden columns and, once known, what their columns need (none: the table's fractions and
    // the summary's shares alone).
    layout::GridRoom Browse, Summary;
};

struct PopupLayout {
    // The outer size after the minimum; a change is a resize that lays the window out again.
    float OuterW = 0, OuterH = 0;
    bool Resized = false;
    layout::Box fraMenu;
    layout::Box body;                 // the controls' area inside the frame, under its title
    bool IrVisible = false;
    bool BoxesHidden = false;         // the Table view hides every chkBrowse box
    bool ZoomVisible = false;         // lblTitle(1) and cmbBrowse
    layout::Box optBrowse0, optBrowse1, chkEvent;
    bool SummaryPlaced = false;
    layout::Box vfgSummary, vfgBrowse, vlnGraph;
    std::array<layout::Box, 8> chkBrowse;  // 0..5 left, top, width; 6 and 7 left and top
    layout::Box lblTitle1, cmbBrowse, fraIr;
    std::array<layout::Box, 5> cmdBrowse;  // 1 is not placed
    layout::ColumnWidths BrowseWidths, SummaryWidths;
};

// The width fractions of the table's columns by its column count; a column past the list keeps
// its width.
std::vector<double> TableWidthFractions(int cols);

PopupLayout LayoutPopup(const PopupLayoutInput& in);

}  // namespace popup
