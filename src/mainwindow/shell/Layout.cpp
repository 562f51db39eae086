/*
 * Computes main-window placements in twips from plain inputs: the frame and page buttons, then one
 * function per page. Each page function takes the page size plus measured font needs and returns
 * boxes and column widths. Each function fills a fresh result top-down, deriving later boxes from
 * earlier ones, so statement order carries meaning. Column widths come out as (column, twips)
 * pairs rounded by RoundTwips, and a later pair for the same column overrides an earlier one. The
 * two Calibration History boxes share one private rule, applied per box after its frame is set.
 */
#include "mainwindow/shell/Layout.h"

#include "mainwindow/shell/TextFit.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace layout {

int RoundTwips(double value)
{
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int>(std::nearbyint(value));
}

WindowSize EnforceMinimum(WindowSize size)
{
    if (size.Width < kMinWindowWidth)
        size.Width = kMinWindowWidth;
    if (size.Height < kMinWindowHeight)
        size.Height = kMinWindowHeight;
    return size;
}

WindowSize FirstRunSize(float screenWidth, float screenHeight)
{
    const float w = 0.8F * screenWidth;
    const float h = 0.6F * screenHeight;
    // Each side is a share of the screen but never below 11640 by 8250. For example, a
    // 14400-twip-wide screen gives 11520 wide, which is raised to 11640.
    return {w > 11640.0F ? w : 11640.0F, h > 8250.0F ? h : 8250.0F};
}

Frame FrameLayout(float scaleWidth, float scaleHeight)
{
    Frame f;
    // The menu column takes 12% of the width. With a width of 12000 it is 1440, and the page is
    // 12000 - 1440 - 240 = 10320 wide.
    const float c = scaleWidth * 0.12F;
    f.MenuColumn = c;
    f.Page = {0, 120, scaleWidth - c - 240, scaleHeight - 180};
    // The seven buttons share the height less 840 equally, each one stacked 120 below the one
    // before, in the menu column.
    f.Buttons[0] = {scaleWidth - c - 120, 180, c, (scaleHeight - 840) / kPageButtonCount};
    for (int k = 1; k < kPageButtonCount; ++k) {
        const Box& prev = f.Buttons[k - 1];
        f.Buttons[k] = {f.Buttons[0].Left, prev.Top + prev.Height + 120, f.Buttons[0].Width,
                        f.Buttons[0].Height};
    }
    return f;
}

int FirstVisiblePage(const std::array<bool, kPageCount>& visible)
{
    for (int i = 0; i < kPageCount; ++i)
        if (visible[i])
            return i;
    return -1;
}

int PageOfButton(int button)
{
    // Buttons 3 and 4 open pages 4 and 5. Button 5 and any unlisted index give -1, and no button
    // maps to page 3.
    switch (button) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 5;
    case 6: return 6;
    default: return -1;
    }
}

DownloadLayout LayoutDownload(const DownloadInput& in)
{
    DownloadLayout d;
    const float PW = in.PW;
    const float PH = in.PH;
    const float s = in.BoxShift;
    // A lamp and its label stand in one row, centred on each other; a label taller than its lamp
    // starts at the row's top, not above it across the box's line, and the box makes room.
    const float row = std::max(in.LampWidth, in.LabelHeight);
    d.fraDown0 = {120, 240, PW * 0.6F, in.StatusBoxHeight + s};
    if (row > in.LampWidth)
        d.fraDown0.Height = std::max(d.fraDown0.Height, 240 + s + row + 60);
    const float lampLeft[4] = {120, d.fraDown0.Width / 4, d.fraDown0.Width / 2, d.fraDown0.Width * 3 / 4};
    for (int i = 0; i < 4; ++i) {
        // A lamp stands where the design puts it, or right of the label before it when that
        // label is wider in the chosen font.
        float left = lampLeft[i];
        if (i > 0 && in.LabelWidth[i - 1] > 0)
            left = std::max(left, d.lblStatus[i - 1].Left + in.LabelWidth[i - 1] + 120);
        d.shpStatus[i] = {left, 240 + s + (row - in.LampWidth) / 2, in.LampWidth, in.LampWidth};
        d.lblStatus[i] = {left + in.LampWidth + 60, 240 + s + (row - in.LabelHeight) / 2, in.LabelWidth[i], in.LabelHeight};
    }
    d.lblTitle0 = {120, d.fraDown0.Top + d.fraDown0.Height + 60, 0, in.TitleHeight};
    d.rtbLog = {120, d.lblTitle0.Top + in.TitleHeight + 120, PW * 0.6F, PH * 0.55F};
    d.fraDown3 = {120, d.rtbLog.Bottom() + 120, PW * 0.6F, PH - d.rtbLog.Top - d.rtbLog.Height - 240};
    // An identity group grown for the chosen font needs its height under the box's title band:
    // the status box above gives up what is missing (it scrolls its lines).
    const bool grown = s > 0 || in.CenterHeight > 975;
    const float identityNeed = 240 + s + in.CenterHeight + 60;
    if (grown && d.fraDown3.Height < identityNeed) {
        // The log keeps at least 1200 twips: it gives up only what the identity group lacks, and
        // never more than its height above 1200.
        const float give = std::min(identityNeed - d.fraDown3.Height, std::max(0.0F, d.rtbLog.Height - 1200));
        d.rtbLog.Height -= give;
        d.fraDown3.Top -= give;
        d.fraDown3.Height += give;
    }
    // The automatic-mode box grows by what its title and its three check boxes need.
    const float grow = std::max(0.0F, in.CheckHeight - in.AutoBoxHeight / 5);
    d.fraDown1 = {d.rtbLog.Left + d.rtbLog.Width + 60, 240, PW - d.rtbLog.Width - 240,
                  in.AutoBoxHeight + s + 3 * grow};
    const float checkHeight = std::max(d.fraDown1.Height / 5, in.CheckHeight);
    d.chkAutoLoad0 = {120, 240 + s, d.fraDown1.Width - 240, checkHeight};
    d.chkAutoLoad1 = {120, d.chkAutoLoad0.Top + d.chkAutoLoad0.Height + 60, d.fraDown1.Width - 240, checkHeight};
    d.chkAutoLoad2 = {120, 720, 2412, 225};
    if (s > 0 || grow > 0) {
        d.chkAutoLoad2 = {120, std::max(720 + s + 2 * grow, d.chkAutoLoad1.Bottom()),
                          std::max(2412.0F, d.fraDown1.Width - 240), 225 + grow};
        // The box is stretched to hold the third check box plus 150 below it.
        d.fraDown1.Height = std::max(d.fraDown1.Height, d.chkAutoLoad2.Bottom() + 150);
    }
    d.fraDown2 = {d.rtbLog.Left + d.rtbLog.Width + 60, d.fraDown1.Top + d.fraDown1.Height,
                  PW - d.rtbLog.Width - 240, PH - d.fraDown1.Top - d.fraDown1.Height - 120};
    // Nine button heights share the box less 900 and the shift, and five buttons are stacked with
    // 120 gaps.
    d.cmdDown[0] = {120, 240 + s, d.fraDown2.Width - 240, (d.fraDown2.Height - 900 - s) / 9};
    for (int k = 1; k < 5; ++k)
        d.cmdDown[k] = {120, d.cmdDown[k - 1].Top + d.cmdDown[k - 1].Height + 120, d.cmdDown[0].Width,
                        d.cmdDown[0].Height};
    d.fraDown3Ceneter = {d.fraDown3.Width / 2 - in.CenterWidth / 2,
                         (d.fraDown3.Height + s) / 2 - in.CenterHeight / 2 - 240, in.CenterWidth, in.CenterHeight};
    // The centred top is clamped to at least the title band's bottom, but never so low that the
    // group overruns the box's bottom less 60.
    if (grown)
        d.fraDown3Ceneter.Top = std::max(d.fraDown3Ceneter.Top, std::min(240 + s, d.fraDown3.Height - in.CenterHeight - 60));
    // Two button steps below the fifth button, which leaves one slot empty between them.
    d.cmdInportDat = {120, d.cmdDown[4].Top + 2 * (d.cmdDown[4].Height + 120), d.cmdDown[0].Width,
                      d.cmdDown[0].Height};
    return d;
}

InstrumentsLayout LayoutInstruments(const InstrumentsInput& in)
{
    InstrumentsLayout r;
    const float PW = in.PW;
    const float PH = in.PH;
    r.fraInst = {120, 240, PW * 0.25F, PH * 0.55F};
    // A group grown for the chosen font gets the height it needs under the title band.
    if (in.BoxShift > 0 || in.CenterHeight > 3015)
        r.fraInst.Height = std::max(r.fraInst.Height, 240 + in.BoxShift + in.CenterHeight + 60);
    r.fraInstCeneter = {r.fraInst.Width / 2 - in.CenterWidth / 2,
                        (r.fraInst.Height + in.BoxShift) / 2 - in.CenterHeight / 2, in.CenterWidth, in.CenterHeight};
    // A group grown for the chosen font never starts in the box's title band.
    if (in.BoxShift > 0 || in.CenterHeight > 3015)
        r.fraInstCeneter.Top = std::max(r.fraInstCeneter.Top, 240 + in.BoxShift);
    r.vfgInst = {r.fraInst.Left + r.fraInst.Width + 120, 360, PW - r.fraInst.Left - r.fraInst.Width - 240,
                 r.fraInst.Height / 2 - 120};
    r.vfgBump = {r.vfgInst.Left, 360 + r.vfgInst.Height + 120, r.vfgInst.Width, r.fraInst.Height / 2 - 120};
    // Grid column shares exist only for these two languages and for 5 or 6 instrument columns. Any
    // other case leaves InstWidths and BumpWidths empty.
    if (in.Language == QLatin1String("EN") || in.Language == QLatin1String("JP")) {
        std::vector<float> inst;
        std::vector<float> bump;
        if (in.InstCols == 5) {
            inst = {0.19F, 0.25F, 0.12F, 0.12F};
            bump = {0.19F, 0.25F, 0.12F};
        } else if (in.InstCols == 6) {
            inst = {0.19F, 0.25F, 0.12F, 0.12F, 0.12F};
            bump = {0.19F, 0.25F, 0.18F, 0.18F};
        }
        for (size_t c = 0; c < inst.size(); ++c)
            r.InstWidths.emplace_back(int(c), RoundTwips(r.vfgInst.Width * inst[c]));
        for (size_t c = 0; c < bump.size(); ++c)
            r.BumpWidths.emplace_back(int(c), RoundTwips(r.vfgBump.Width * bump[c]));
    }
    r.vfgInstSensor = {120, r.fraInst.Top + r.fraInst.Height + 120, PW - 240,
                       PH - r.fraInst.Top - r.fraInst.Height - 360};
    const float w = r.vfgInstSensor.Width;
    const int n = in.SensorCols;
    if (n >= 1) {
        // The first sensor column takes a quarter and the rest share three quarters, then column
        // n-1 is overridden to 100. With n = 6 and width 10000 this gives 2500, 1500 four times,
        // then 100.
        r.SensorWidths.emplace_back(0, RoundTwips(w * 0.25F));
        for (int i = 1; i < n; ++i)
            r.SensorWidths.emplace_back(i, RoundTwips(w * 0.75F / float(n - 1)));
        r.SensorWidths.emplace_back(n - 1, 100);
    }
    return r;
}

DataLayout LayoutData(const DataInput& in)
{
    DataLayout r;
    const float PW = in.PW;
    const float PH = in.PH;
    r.tvwLog = {120, 240, PW * 0.35F, PH * 0.75F};
    r.fraLog = {120, r.tvwLog.Top + r.tvwLog.Height, r.tvwLog.Width, PH - r.tvwLog.Top - r.tvwLog.Height - 120};
    r.fraLogCenter = {r.fraLog.Width / 2 - in.CenterWidth / 2, r.fraLog.Height / 2 - in.CenterHeight / 2,
                      in.CenterWidth, in.CenterHeight};
    r.lvwLog = {r.tvwLog.Left + r.tvwLog.Width + 120, 240, PW - r.tvwLog.Left - r.tvwLog.Width - 240, PH * 0.42F};
    r.vfgLog = {r.tvwLog.Left + r.tvwLog.Width + 120, r.lvwLog.Top + r.lvwLog.Height + 120, r.lvwLog.Width,
                PH * 0.42F};
    r.cmdDetail = {r.tvwLog.Left + r.tvwLog.Width + 180 + r.vfgLog.Width * 0.48F / 2,
                   r.vfgLog.Top + r.vfgLog.Height + 240, r.vfgLog.Width * 0.48F,
                   PH - r.vfgLog.Top - r.vfgLog.Height - 480};
    r.chkRawData = {r.cmdDetail.Left + r.cmdDetail.Width + 100, r.cmdDetail.Top, 1215, 465};

    int n = 0;
    // Only visible log columns count. For example, three visible columns at a width of 6000 give
    // 1800, 2100 and 2100, while fewer than two or more than seven give no widths.
    for (bool hidden : in.LogColHidden)
        n += hidden ? 0 : 1;
    float first = 0;
    float rest = 0;
    int restCount = 0;
    switch (n) {
    case 2: first = 0.3F; rest = 0.7F; restCount = 1; break;
    case 3: first = 0.3F; rest = 0.7F / 2; restCount = 2; break;
    case 4: first = 0.3F; rest = 0.7F / 3; restCount = 3; break;
    case 5:
        if (in.Language == QLatin1String("EN")) {
            first = 0.25F; rest = 0.7F / 4;
        } else {
            first = 0.2F; rest = 0.8F / 4;
        }
        restCount = 4;
        break;
    // Six or seven columns share the 0.8 after the first among themselves: four shares for five
    // columns would make the grid a fifth wider than itself, and leave the seventh unset.
    case 6: first = 0.2F; rest = 0.8F / 5; restCount = 5; break;
    case 7: first = 0.2F; rest = 0.8F / 6; restCount = 6; break;
    default: break;
    }
    if (restCount > 0) {
        const float w = r.vfgLog.Width;
        r.LogWidths.emplace_back(0, RoundTwips(w * first));
        for (int c = 1; c <= restCount; ++c)
            r.LogWidths.emplace_back(c, RoundTwips(w * rest));
    }
    return r;
}

namespace {

// A history box's grid spans the page less 60 twips each side; Print stands at its right end.
float HistoryGridWidth(float PW) { return PW - 120; }
float HistoryPrintWidth(float gridWidth) { return gridWidth * 0.142F; }

void HistoryBoxRule(HistoryBox& b, float PW, float optHeight, int cols, float shift, const std::array<float, 3>& optWidths)
{
    const float top = 240 + shift;
    // A zero width from the input falls back to a quarter of the page.
    const auto width = [&](int i) { return optWidths[i] > 0 ? optWidths[i] : PW / 4; };
    b.Options[0] = {60, top, width(0), optHeight};
    b.Options[1] = {b.Options[0].Right() + 120, top, width(1), optHeight};
    b.Options[2] = {b.Options[1].Right() + 120, top, width(2), optHeight};
    // The grid fills the frame below the buttons, so Frame must be set before this rule runs.
    b.Grid = {60, b.Options[0].Top + b.Options[0].Height + 60, HistoryGridWidth(PW),
              b.Frame.Height - b.Options[0].Top - b.Options[0].Height - 120};
    const float W = b.Grid.Width;
    if (cols >= 1) {
        // Column 0 gets 6%. Columns 1 through cols-2 each get 94% divided by cols-1, and the last
        // column gets no entry here.
        b.Widths.emplace_back(0, RoundTwips(W * 0.06F));
        for (int i = 1; i <= cols - 2; ++i)
            b.Widths.emplace_back(i, RoundTwips(W * 0.94F / float(cols - 1)));
    }
    const float print = HistoryPrintWidth(b.Grid.Width);
    // Print stands on the buttons' row, with its right edge on the grid's right edge.
    b.Print = {b.Grid.Left + b.Grid.Width - print, top, print, optHeight};
}

}  // namespace

std::array<float, 3> HistoryOptionWidths(float PW, const std::array<float, 3>& need)
{
    const float quarter = PW / 4;
    if (need[0] <= quarter && need[1] <= quarter && need[2] <= quarter)
        return {quarter, quarter, quarter};
    // From the first button's left edge to Print's, less the gaps between them.
    const float grid = HistoryGridWidth(PW);
    // Example: PW 10000 gives a 9880 grid, a 1402.96 Print and a room of 8117.04. Needs of 3000,
    // 2000 and 2000 sum to 7000, so each gets 372.35 more.
    const float room = (grid - HistoryPrintWidth(grid)) - 3 * 120;
    const float sum = need[0] + need[1] + need[2];
    if (sum <= room) {
        const float spare = (room - sum) / 3;
        return {need[0] + spare, need[1] + spare, need[2] + spare};
    }
    return {room / 3, room / 3, room / 3};
}

HistoryLayout LayoutHistory(const HistoryInput& in)
{
    HistoryLayout r;
    if (!in.NoBumpHistory) {
        // With bump history, each box takes half the page, the bump box directly under the
        // calibration box. Otherwise the calibration box alone takes the page less 120.
        r.Cal.Frame = {in.PL, in.PT, in.PW, in.PH / 2};
        HistoryBoxRule(r.Cal, in.PW, in.OptHeight, in.HistoryCols, in.BoxShift, in.OptWidths);
        r.Bump.Frame = {in.PL, in.PT + r.Cal.Frame.Height, in.PW, in.PH / 2};
        HistoryBoxRule(r.Bump, in.PW, in.OptHeight, in.BumpCols, in.BoxShift, in.OptWidths);
        r.BumpVisible = true;
    } else {
        r.Cal.Frame = {in.PL, in.PT, in.PW, in.PH - 120};
        HistoryBoxRule(r.Cal, in.PW, in.OptHeight, in.HistoryCols, in.BoxShift, in.OptWidths);
        r.BumpVisible = false;
    }
    return r;
}

SetLayout LayoutSet(const SetInput& in)
{
    SetLayout r;
    const float W = in.W;
    const float H = in.H;
    r.fraOption0 = {120, 240, 0.3F * W, 0.7F * H};
    r.fraOptionCenter0 = {r.fraOption0.Width / 2 - in.Center0Width / 2,
                          (r.fraOption0.Height + in.BoxShift) / 2 - in.Center0Height / 2, in.Center0Width,
                          in.Center0Height};
    if (in.StatusState) {
        r.fraOption1 = {r.fraOption0.Right() + 120, 240, W - r.fraOption0.Left - r.fraOption0.Width - 360,
                        r.fraOption0.Height - in.OptionButtonHeight - 120};
        const float B = r.fraOption1.Bottom() + 120;
        // For example, a frame 8400 wide gives buttons 2000 wide. A need of 2600 with three
        // buttons shown is capped at (8400 - 240) / 3 = 2720, so the buttons become 2600.
        float b = r.fraOption1.Width / 4.2F;
        if (in.OptionButtonNeed > b && in.OptionButtonsShown > 0) {
            const int n = in.OptionButtonsShown;
            b = std::max(b, std::min(in.OptionButtonNeed, (r.fraOption1.Width - 120 * float(n - 1)) / float(n)));
        }
        // All four button boxes are laid out side by side, whether or not all four are shown.
        r.cmdOption[0] = {r.fraOption1.Left, B, b, in.OptionButtonHeight};
        for (int k = 1; k < 4; ++k)
            r.cmdOption[k] = {r.cmdOption[k - 1].Right() + 120, B, b, in.OptionButtonHeight};
        r.fraOptionCenter1 = {r.fraOption1.Width / 2 - in.Center1Width / 2,
                              (r.fraOption1.Height + in.BoxShift) / 2 - in.Center1Height / 2, in.Center1Width,
                              in.Center1Height};
        // A form grown for the chosen font never starts in the frame's title band.
        if (in.BoxShift > 0 || in.Center1Height > 4980)
            r.fraOptionCenter1.Top = std::max(r.fraOptionCenter1.Top, 240 + in.BoxShift);
    } else {
        r.fraOption2 = {r.fraOption0.Right() + 120, 240, W - r.fraOption0.Left - r.fraOption0.Width - 360,
                        r.fraOption0.Height};
        r.vfgCal = {120, 240 + in.BoxShift, r.fraOption2.Width - 240, 0.7F * r.fraOption2.Height - in.BoxShift};
        const float B = r.vfgCal.Bottom() + 120;
        const float h = r.fraOption2.Height - r.vfgCal.Top - r.vfgCal.Height - 240;
        const float b = 0.31F * r.vfgCal.Width;
        const float V = r.vfgCal.Width;
        r.cmdCal[0] = {120, B, b, h};
        r.cmdCal[1] = {V - 0.666F * V, B, b, h};
        r.cmdCal[2] = {V - 0.333F * V - 120, B, b, h};
    }
    {
        // While the status frame is shown, vfgCal is not laid out here, so its width from the last
        // placement is used.
        const float G = in.StatusState ? in.CurrentCalWidth : r.vfgCal.Width;
        r.CalWidths = {{0, RoundTwips(0.3F * G)}, {1, RoundTwips(0.1F * G)}, {2, RoundTwips(0.3F * G)}};
    }
    r.vfgOption = {120, r.fraOption0.Bottom() + 120, W - 240, H - r.fraOption0.Top - r.fraOption0.Height - 360};
    const float G = r.vfgOption.Width;
    const int K = in.OptionCols;
    float first = 0;
    float rest = 0;
    if (in.Language == QLatin1String("EN")) {
        first = 0.15F;
        rest = 0.85F;
    } else if (in.Language == QLatin1String("JP")) {
        first = 0.13F;
        rest = 0.87F;
    }
    // Option column shares exist only for these two languages. Column 0 gets the first share, the
    // rest split evenly, and then the last column is overridden to 100.
    if (first > 0 && K >= 1) {
        r.OptionWidths.emplace_back(0, RoundTwips(first * G));
        for (int c = 1; c <= K - 1; ++c)
            r.OptionWidths.emplace_back(c, RoundTwips(rest * G / float(K - 1)));
        r.OptionWidths.emplace_back(K - 1, 100);
    }
    return r;
}

TimeLayout LayoutTime(const Box& page, float comboWidth, float comboHeight)
{
    TimeLayout r;
    r.cmbSerial = {page.Left + 120, 360, comboWidth, comboHeight};
    // The summary grid starts 1200 down and fills the page less 120 margins on each side and
    // below.
    r.vfgTimeSummary = {page.Left + 120, 1200, page.Width - 240, page.Height - 1200 - 120};
    return r;
}

}  // namespace layout
