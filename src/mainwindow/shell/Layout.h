// The main window's layout arithmetic, in twips and single precision, as pure functions:
// the window frame and page buttons, and the control layout of each page. The widgets only
// apply what these return, so every position can be checked without a window.
#pragma once

#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace layout {

constexpr float kMinWindowWidth = 11640.0F;
constexpr float kMinWindowHeight = 9840.0F;
constexpr int kPageCount = 7;
constexpr int kPageButtonCount = 7;

struct Box {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    float Right() const { return Left + Width; }
    float Bottom() const { return Top + Height; }
};

// Column widths as (column, twips) in the order they are set; a later entry overrides.
using ColumnWidths = std::vector<std::pair<int, int>>;

// Whole twips, halves to the even neighbour.
int RoundTwips(double value);

// ---- window frame and page buttons --------------------------------------------------
struct WindowSize {
    float Width;
    float Height;
};
// The window size after the minimum is enforced.
WindowSize EnforceMinimum(WindowSize size);

struct Frame {
    float MenuColumn = 0;                  // C
    Box Page;                              // the rectangle of every page frame
    std::array<Box, kPageButtonCount> Buttons;
};
Frame FrameLayout(float scaleWidth, float scaleHeight);

// Index of the first visible page, or -1.
int FirstVisiblePage(const std::array<bool, kPageCount>& visible);

// Which page a page button opens (-1: none, e.g. Exit).
int PageOfButton(int button);

// ---- Download page ------------------------------------------------------------------
struct DownloadInput {
    float PW, PH;
    float StatusBoxHeight = 612;      // fraDown(0)
    float LampWidth = 200;            // shpStatus
    float TitleHeight = 204;          // lblTitle(0), sized to its text
    float AutoBoxHeight = 1095;       // fraDown(1)
    float CenterWidth = 5055, CenterHeight = 975;  // fraDown3Ceneter
    // The chosen display font: how far the boxes' contents move down under their titles, what
    // each lamp label needs (0: not measured) and what a check box of the automatic-mode box
    // needs (0: the design's fifth of the box). With the defaults the places are the design's.
    float BoxShift = 0;
    std::array<float, 4> LabelWidth{};
    float LabelHeight = 0;  // a lamp label's height (0: not measured, no taller than a lamp)
    float CheckHeight = 0;
};
struct DownloadLayout {
    Box fraDown0;
    std::array<Box, 4> shpStatus;  // Left/Top only meaningful; sizes kept
    std::array<Box, 4> lblStatus;  // Left/Top; the width and height measured
    Box lblTitle0;                 // Left/Top
    Box rtbLog, fraDown3, fraDown1;
    Box chkAutoLoad0, chkAutoLoad1;
    Box chkAutoLoad2;  // the design's place unless the font needs more room
    Box fraDown2;
    std::array<Box, 5> cmdDown;
    Box fraDown3Ceneter;  // Left/Top
    Box cmdInportDat;
};
DownloadLayout LayoutDownload(const DownloadInput& in);

// ---- Instruments page ---------------------------------------------------------------
struct InstrumentsInput {
    float PW, PH;
    QString Language{};  // text 101
    int InstCols = 6;
    int SensorCols = 6;
    float CenterWidth = 2415, CenterHeight = 3015;  // fraInstCeneter
    float BoxShift = 0;  // how far the identity box's title band grew in the chosen font
};
struct InstrumentsLayout {
    Box fraInst, fraInstCeneter, vfgInst, vfgBump, vfgInstSensor;
    ColumnWidths InstWidths, BumpWidths, SensorWidths;
};
InstrumentsLayout LayoutInstruments(const InstrumentsInput& in);

// ---- Data page ----------------------------------------------------------------------
struct DataInput {
    float PW, PH;
    QString Language;
    std::vector<bool> LogColHidden{};  // one per column of vfgLog
    float CenterWidth = 2655, CenterHeight = 975;  // fraLogCenter
};
struct DataLayout {
    Box tvwLog, fraLog, fraLogCenter, lvwLog, vfgLog, cmdDetail, chkRawData;
    ColumnWidths LogWidths;
};
DataLayout LayoutData(const DataInput& in);

// ---- Data View page -----------------------------------------------------------------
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
    std::vector<int> BrowseColWidths{};  // current widths of vfgBrowse (for the summary)
    // What the row grid's columns need to show their texts whole (0 for a hidden column) and
    // which are hidden; the width the grid's frame takes from the room its columns share, the
    // width of its vertical scroll bar (taken too when the rows are higher than the grid) and
    // the rows' height. No needs: the columns get the shares of the grid's width alone.
    std::vector<int> BrowseNeeded{};
    std::vector<bool> BrowseColHidden{};
    float BrowseChrome = 0, BrowseScrollBar = 0, BrowseRowsHeight = 0;
    int SummaryCols = 0;
    std::vector<bool> SummaryColHidden{};
    // The summary grid as the row grid above: its current widths, what its columns need (none:
    // the shares alone), its frame, scroll bar and rows' height.
    std::vector<int> SummaryColWidths{};
    std::vector<int> SummaryNeeded{};
    float SummaryChrome = 0, SummaryScrollBar = 0, SummaryRowsHeight = 0;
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

// The browse windows' shared rules (the Data View page and the trend pop-up).
//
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

// ---- Calibration History page -------------------------------------------------------
struct HistoryInput {
    float PL = 0, PT = 120, PW, PH;
    bool NoBumpHistory = false;
    int HistoryCols = 8;
    int BumpCols = 8;
    float OptHeight = 252;
    float BoxShift = 0;  // how far the boxes' contents move down under their titles in the chosen font
};
struct HistoryBox {
    Box Frame;
    std::array<Box, 3> Options;
    Box Grid, Print;
    ColumnWidths Widths;
};
struct HistoryLayout {
    HistoryBox Cal, Bump;
    bool BumpVisible = true;
};
HistoryLayout LayoutHistory(const HistoryInput& in);

// ---- Set page -----------------------------------------------------------------------
struct SetInput {
    float W, H;
    bool StatusState = true;  // fraOption(1) visible
    QString Language;
    int OptionCols = 7;
    float Center0Width = 2055, Center0Height = 3135;
    float Center1Width = 5895, Center1Height = 4980;
    float OptionButtonHeight = 372;
    float CurrentCalWidth = 3012;  // vfgCal's width from its last placement
    // The chosen display font: how far the frames' contents move down under their titles, and
    // the width the widest command button's caption needs (0: not measured); the shown buttons
    // (OptionButtonsShown of them) widen to it as far as they fit side by side in the frame.
    float BoxShift = 0;
    float OptionButtonNeed = 0;
    int OptionButtonsShown = 3;
};
struct SetLayout {
    Box fraOption0, fraOptionCenter0;
    Box fraOption1, fraOptionCenter1;
    std::array<Box, 4> cmdOption;
    Box fraOption2, vfgCal;
    std::array<Box, 3> cmdCal;
    Box vfgOption;
    ColumnWidths OptionWidths, CalWidths;
};
SetLayout LayoutSet(const SetInput& in);

// ---- Time page ----------------------------------------------------------------------
struct TimeLayout {
    Box cmbSerial, vfgTimeSummary;
};
TimeLayout LayoutTime(const Box& page, float comboWidth = 3135, float comboHeight = 315);

// ---- first-run window size ----------------------------------------------------------
// The window size on the first run (run counter 1) for a screen of the given size.
WindowSize FirstRunSize(float screenWidth, float screenHeight);

}  // namespace layout
