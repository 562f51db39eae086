// The Data View page's layout: the view buttons and boxes, the command buttons, the summary
// and row grids or the graph, and the rows of boxes under the graph.
#pragma once

#include "mainwindow/shell/BrowseLayout.h"

#include <QString>
#include <array>
#include <vector>

namespace layout {

struct DataViewInput {
    float W, H;
    bool Table = false;  // optBrowse(0)
    bool Graph = false;  // optBrowse(1)
    bool SummaryVisible = false;
    std::array<bool, 8> BrowseBoxVisible{};  // chkBrowse(0..7) as the rest of the view left them
    QString IrTag{};
    bool IrVisible = false;
    int BrowseCols = 0;
    bool BrowseCol2Hidden = false;
    // The row grid and the summary grid as measured (no needs: the columns get the shares of
    // the grid's width alone); the summary's hidden columns also leave its shares to the others.
    GridRoom Browse{};
    int SummaryCols = 0;
    GridRoom Summary{};
    // design sizes of controls the step moves without resizing
    float OptWidth0 = 855, OptWidth1 = 855, OptHeight = 252;
    float EventWidth = 1215, OutlineWidth = 1455, BoxHeight = 252;
    float ZoomLabelWidth = 444, ComboWidth = 1452, IrWidth = 2775;
    float GraphHeight = 3735;  // current graph height (kept when the graph is not moved)
    // The chosen display font: what each command button's caption needs on one line (0: not
    // measured) and the height a button needs for its caption (0: the boxes' height).
    std::array<float, 5> ButtonNeed{};
    float ButtonHeight = 0;
    // What the Condensed box's caption needs (0: not measured): the part of its width the
    // buttons may take when they have no other room.
    float OutlineNeed = 0;
    // What each series box (chkBrowse 0..5) needs for its caption (0: not measured), and the
    // widths of the Event and Cursor boxes (0: not measured).
    std::array<float, 6> SeriesNeed{};
    float EventBoxWidth = 0, CursorBoxWidth = 0;
    float SecondRowHeight = 0;  // the tallest shown control of the row under the series boxes
};
struct DataViewLayout {
    bool BrowseVisible = false, GraphVisible = false, IrVisible = false;
    bool ZoomVisible = false, EventVisible = false;
    std::array<bool, 8> BoxVisible{};
    Box optBrowse0, optBrowse1, chkEvent, chkOutline;
    Box vfgSummary, vfgBrowse, vlnGraph;
    bool SummaryMoved = false, GraphMoved = false;
    std::array<Box, 8> chkBrowse;  // 0..5 Left/Top/Width; 6, 7 Left/Top
    Box lblTitle1, cmbBrowse, fraIr;
    std::array<Box, 5> cmdBrowse;  // index 1 not placed
    bool CommandsOwnRow = false;   // the buttons did not fit beside the top row's boxes
    ColumnWidths BrowseWidths, SummaryWidths;
};
DataViewLayout LayoutDataView(const DataViewInput& in);


}  // namespace layout
