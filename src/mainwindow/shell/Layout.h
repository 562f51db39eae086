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

// ---- Calibration History page -------------------------------------------------------
struct HistoryInput {
    float PL = 0, PT = 120, PW, PH;
    bool NoBumpHistory = false;
    int HistoryCols = 8;
    int BumpCols = 8;
    float OptHeight = 252;
    float BoxShift = 0;  // how far the boxes' contents move down under their titles in the chosen font
    std::array<float, 3> OptWidths{};  // the mode buttons' widths (HistoryOptionWidths); 0: a quarter of the page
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
// The widths of a box's three mode buttons on a page PW wide, each needing need[i] for its caption on
// one line: a quarter of the page each while every caption fits it; else the captions' own widths
// with the room left before Print shared out, while all three fit there on one line; else that room
// in three equal parts, so that they wrap alike.
std::array<float, 3> HistoryOptionWidths(float PW, const std::array<float, 3>& need);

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
