/*
 * Tests the shell's layout functions, which take a window or page size (plus language, column
 * counts and measured caption needs) and return boxes in twips and grid column widths.
 * FrameLayout's page box is the input to the per-page layouts: download, instruments, data, data
 * view, history, set and time. EnforceMinimum and FirstRunSize give window sizes. Column widths
 * come as (column, width) pairs rounded by RoundTwips, and FitToGrid fits widths into a grid's
 * inside. Most tests trace a worked example whose expected numbers follow from page-size fractions
 * plus fixed 60, 120 and 240 twip margins.
 */
#include "mainwindow/shell/Layout.h"
#include "mainwindow/shell/DataViewLayout.h"

#include <gtest/gtest.h>

using namespace layout;

namespace {

// Compares all four edges within 0.05 twips, which absorbs float error from fractional shares such
// as 0.12 × 11640; `what` labels the failing box.
void ExpectBox(const Box& b, float l, float t, float w, float h, const char* what)
{
    EXPECT_NEAR(b.Left, l, 0.05) << what;
    EXPECT_NEAR(b.Top, t, 0.05) << what;
    EXPECT_NEAR(b.Width, w, 0.05) << what;
    EXPECT_NEAR(b.Height, h, 0.05) << what;
}

// Returns -1 when the column has no pair. If a column appears twice, the loop keeps overwriting,
// so the last pair wins.
int WidthOf(const ColumnWidths& widths, int col)
{
    int result = -1;
    for (const auto& [c, w] : widths)
        if (c == col)
            result = w;
    return result;
}

}  // namespace

TEST(FrameLayout, MinimumSizeIsEnforcedOnlyBelowIt)
{
    // The cases straddle the 11640 × 9840 minimum. One twip short in either dimension raises only
    // that dimension, values at or above the minimum pass through, and 100 × 100 raises both.
    struct Case { float w, h, ew, eh; } cases[] = {
        {11639, 9840, 11640, 9840}, {11640, 9839, 11640, 9840}, {11640, 9840, 11640, 9840},
        {20000, 15000, 20000, 15000}, {100, 100, 11640, 9840}};
    for (const Case& c : cases) {
        const WindowSize s = EnforceMinimum({c.w, c.h});
        EXPECT_EQ(s.Width, c.ew);
        EXPECT_EQ(s.Height, c.eh);
    }
}

TEST(FrameLayout, PagesAndButtonColumn)
{
    // C, 12% of the window width, is the button column's width. The page loses C plus 240 twips of
    // width and 180 of height.
    const Frame f = FrameLayout(11640, 9840);
    const float C = 11640 * 0.12F;
    ExpectBox(f.Page, 0, 120, 11640 - C - 240, 9840 - 180, "page");
    // Worked example: each of the seven buttons is (9840 - 840) / 7 ≈ 1285.7 tall. Starting at 180
    // with six 120-twip gaps, they end at 180 + 9000 + 720 = 9900.
    ExpectBox(f.Buttons[0], 11640 - C - 120, 180, C, (9840 - 840) / 7.0F, "button 0");
    // The seventh button's bottom edge lies 60 twips below the client area.
    EXPECT_NEAR(f.Buttons[6].Bottom(), 9840 + 60, 0.05);
    EXPECT_NEAR(f.Buttons[3].Top, f.Buttons[2].Bottom() + 120, 0.01);
    // Buttons 3 and 4 map to pages 4 and 5, while 5 and 7 map to none (-1). Index 7 lies past the
    // seven buttons.
    EXPECT_EQ(PageOfButton(3), 4);
    EXPECT_EQ(PageOfButton(4), 5);
    EXPECT_EQ(PageOfButton(5), -1);
    EXPECT_EQ(PageOfButton(7), -1);
    // FirstVisiblePage returns the index of the first true flag, or -1 when there are no flags.
    EXPECT_EQ(FirstVisiblePage({false, false, true, true, false, false, false}), 2);
    EXPECT_EQ(FirstVisiblePage({}), -1);
}

TEST(FrameLayout, EverySizeIsPositiveAtTheMinimumWindow)
{
    // Guards against fixed margins eating a whole page: at the smallest window, the page layouts
    // must still yield positive heights.
    const Frame f = FrameLayout(kMinWindowWidth, kMinWindowHeight);
    const float PW = f.Page.Width;
    const float PH = f.Page.Height;
    const DownloadLayout d = LayoutDownload({PW, PH});
    EXPECT_GT(d.cmdDown[0].Height, 0);
    EXPECT_GT(d.fraDown3.Height, 0);
    const SetLayout s = LayoutSet({PW, PH, true, "EN"});
    EXPECT_GT(s.vfgOption.Height, 0);
    const DataLayout dl = LayoutData({PW, PH, "EN", {}});
    EXPECT_GT(dl.cmdDetail.Height, 0);
}

TEST(FirstRunSize, ScreenFractionsWithFloors)
{
    // A large screen gives 80% of its width and 60% of its height. On a small one, 9600 and 5400
    // fall below the floors of 11640 wide and 8250 high, so the floors apply.
    const WindowSize big = FirstRunSize(24000, 18000);
    EXPECT_FLOAT_EQ(big.Width, 19200);
    EXPECT_FLOAT_EQ(big.Height, 10800);
    const WindowSize small = FirstRunSize(12000, 9000);
    EXPECT_FLOAT_EQ(small.Width, 11640);
    EXPECT_FLOAT_EQ(small.Height, 8250);
}

TEST(DownloadLayout, WorkedExample)
{
    // On a 9600 × 7800 page, the status box takes 60% of the width (5760). The lamps stand at 120
    // and then at multiples of 1440, each label 260 right of its lamp.
    const DownloadLayout d = LayoutDownload({9600, 7800});
    EXPECT_FLOAT_EQ(d.fraDown0.Width, 5760);
    const float lamps[] = {120, 1440, 2880, 4320};
    const float labels[] = {380, 1700, 3140, 4580};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(d.shpStatus[i].Left, lamps[i]);
        EXPECT_FLOAT_EQ(d.lblStatus[i].Left, labels[i]);
    }
    EXPECT_FLOAT_EQ(d.rtbLog.Width, 5760);
    // 4290 is 55% of 7800; the log shares the status box's width.
    EXPECT_FLOAT_EQ(d.rtbLog.Height, 4290);
    EXPECT_FLOAT_EQ(d.fraDown1.Left, 5940);
    EXPECT_FLOAT_EQ(d.fraDown1.Width, 3600);
    EXPECT_FLOAT_EQ(d.fraDown2.Top, 1335);
    // The third box runs from 1335 down to 7680, 120 above the page's bottom.
    EXPECT_FLOAT_EQ(d.fraDown2.Height, 6345);
    EXPECT_FLOAT_EQ(d.cmdDown[0].Width, 3360);
    EXPECT_FLOAT_EQ(d.cmdDown[0].Height, 605);
    EXPECT_FLOAT_EQ(d.cmdDown[1].Top, 965);
    EXPECT_FLOAT_EQ(d.cmdInportDat.Top, 4590);
    // The automatic-mode check boxes are 219 tall, a fifth of the 1095 design height used in
    // LargerFontGivesTheTextsRoom.
    EXPECT_FLOAT_EQ(d.chkAutoLoad0.Height, 219);
    EXPECT_FLOAT_EQ(d.chkAutoLoad1.Height, 219);
}

TEST(InstrumentsLayout, GridColumnWidthsByLanguageAndCount)
{
    // vfgInst 4000 wide: PW chosen so that PW - 0.25 PW - 360 = 4000.
    InstrumentsInput in{5813.3333F, 6000, "EN", 5, 6};
    // With English and five instrument columns, only columns 0–3 get widths (760, 1000, 480, 480),
    // and the bump grid gets three.
    InstrumentsLayout r = LayoutInstruments(in);
    ASSERT_NEAR(r.vfgInst.Width, 4000, 0.01);
    EXPECT_EQ(r.InstWidths, (ColumnWidths{{0, 760}, {1, 1000}, {2, 480}, {3, 480}}));
    EXPECT_EQ(r.BumpWidths.size(), 3u);

    // Seven instrument columns is a count the layout leaves without widths, for both the
    // instrument and bump grids.
    in.InstCols = 7;
    r = LayoutInstruments(in);
    EXPECT_TRUE(r.InstWidths.empty());
    EXPECT_TRUE(r.BumpWidths.empty());

    // For French the instrument widths stay empty but the sensor grid still gets widths, so sensor
    // widths do not depend on the language.
    in.InstCols = 6;
    in.Language = "FR";
    r = LayoutInstruments(in);
    EXPECT_TRUE(r.InstWidths.empty());
    EXPECT_FALSE(r.SensorWidths.empty());

    in.Language = "JP";
    r = LayoutInstruments(in);
    EXPECT_EQ(r.InstWidths.size(), 5u);
    EXPECT_EQ(r.BumpWidths.size(), 4u);
}

TEST(InstrumentsLayout, AlarmPointGridLastColumnIs100)
{
    // vfgInstSensor is PW - 240 wide.
    InstrumentsInput in{7140, 6000, "EN", 6, 6};
    // vfgInstSensor is 7140 - 240 = 6900 wide. Column 0 takes 25% (1725), the middle columns 15%
    // (1035), and the last is always 100.
    InstrumentsLayout r = LayoutInstruments(in);
    const int six[] = {1725, 1035, 1035, 1035, 1035, 100};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(WidthOf(r.SensorWidths, c), six[c]) << c;
    in.SensorCols = 4;
    r = LayoutInstruments(in);
    const int four[] = {1725, 1725, 1725, 100};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(WidthOf(r.SensorWidths, c), four[c]) << c;
    // With one column, that column is the last, so it gets 100.
    in.SensorCols = 1;
    r = LayoutInstruments(in);
    EXPECT_EQ(WidthOf(r.SensorWidths, 0), 100);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // Exact halves round to the even neighbour (banker's rounding); other values round to nearest,
    // so 568.8 becomes 569.
    EXPECT_EQ(RoundTwips(1234.5), 1234);
    EXPECT_EQ(RoundTwips(1235.5), 1236);
    EXPECT_EQ(RoundTwips(568.8), 569);
}

TEST(DataLayout, WorkedExampleAndColumnSets)
{
    // On a 9600 × 7800 page, the tree takes 35% of the width (3360) and 75% of the height (5850).
    // The list and grid share the remaining 5880 width, each 42% of the height (3276), stacked 120
    // apart. cmdDetail is 48% of 5880 wide.
    DataLayout r = LayoutData({9600, 7800, "EN", {false, false, false}});
    ExpectBox(r.tvwLog, 120, 240, 3360, 5850, "tree");
    EXPECT_FLOAT_EQ(r.fraLog.Top, 6090);
    EXPECT_FLOAT_EQ(r.fraLog.Height, 1590);
    ExpectBox(r.lvwLog, 3600, 240, 5880, 3276, "list");
    ExpectBox(r.vfgLog, 3600, 3636, 5880, 3276, "grid");
    ExpectBox(r.cmdDetail, 5071.2F, 7152, 2822.4F, 408, "view data");

    // For a 5000-wide log grid, three English columns take 30% and 35% shares. Five English
    // columns take 25% and then 17.5% each; Japanese splits evenly. Six and seven columns give
    // 1000 to column 0 and split the remaining 4000. A hidden column drops out of the count, and
    // one column or eight gives no widths.
    struct Case { std::vector<bool> hidden; QString lang; std::vector<int> widths; } cases[] = {
        {{false, false, false}, "EN", {1500, 1750, 1750}},
        {{false, false, false, false, false}, "EN", {1250, 875, 875, 875, 875}},
        {{false, false, false, false, false}, "JP", {1000, 1000, 1000, 1000, 1000}},
        {{false, true, false, false}, "EN", {1500, 1750, 1750}},
        {std::vector<bool>(6, false), "EN", {1000, 800, 800, 800, 800, 800}},
        {std::vector<bool>(7, false), "EN", {1000, 667, 667, 667, 667, 667, 667}},
        {std::vector<bool>(8, false), "EN", {}},
        {{false}, "EN", {}},
    };
    // vfgLog 5000 wide: PW - 0.35 PW - 360 = 5000.
    const float PW = 5360 / 0.65F;
    // The pairs are numbered consecutively from 0, so after a hidden column the indices count
    // shown columns only.
    for (const Case& c : cases) {
        r = LayoutData({PW, 7800, c.lang, c.hidden});
        ASSERT_NEAR(r.vfgLog.Width, 5000, 0.01);
        ASSERT_EQ(r.LogWidths.size(), c.widths.size());
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(r.LogWidths[i], std::make_pair(int(i), c.widths[i]));
    }
}

TEST(DataViewLayout, TableModeWorkedExample)
{
    // A 9000 × 7000 table-mode view: the grid starts at 612 and spans 8760 (W - 240), ending 120
    // above the bottom.
    DataViewInput in{9000, 7000};
    in.Table = true;
    in.BrowseCols = 4;
    DataViewLayout r = LayoutDataView(in);
    ExpectBox(r.vfgBrowse, 120, 612, 8760, 6268, "rows");
    // Return is 12% of 8760 (1051.2) and ends at the grid's right edge. Summary stands 240 to its
    // left, and Export and Print follow touching: 6537.6 - 1051.2 = 5486.4, then 4435.2.
    EXPECT_NEAR(r.cmdBrowse[4].Left, 7828.8, 0.05);
    EXPECT_NEAR(r.cmdBrowse[4].Width, 1051.2, 0.05);
    EXPECT_NEAR(r.cmdBrowse[3].Left, 6537.6, 0.05);
    EXPECT_NEAR(r.cmdBrowse[2].Left, 5486.4, 0.05);
    EXPECT_NEAR(r.cmdBrowse[0].Left, 4435.2, 0.05);
    // Four browse columns take 7%, 21% and then 35.5% each of 8760, rounded: 613.2 becomes 613,
    // 1839.6 becomes 1840, and 3109.8 becomes 3110.
    EXPECT_EQ(r.BrowseWidths, (ColumnWidths{{0, 613}, {1, 1840}, {2, 3110}, {3, 3110}}));
    EXPECT_TRUE(r.BrowseVisible);
    EXPECT_FALSE(r.GraphVisible);
    EXPECT_FALSE(r.IrVisible);
    EXPECT_FALSE(r.ZoomVisible);
    EXPECT_TRUE(r.EventVisible);
    // n = 1 in table mode: the hidden series boxes are W wide and start at W.
    EXPECT_FLOAT_EQ(r.chkBrowse[0].Left, 9000);
    EXPECT_FLOAT_EQ(r.chkBrowse[0].Width, 9000);

    // The summary takes 2100 at the top and the rows move to 612 + 2100 + 120 = 2832, keeping the
    // same bottom.
    in.SummaryVisible = true;
    r = LayoutDataView(in);
    ExpectBox(r.vfgSummary, 120, 612, 8760, 2100, "summary");
    ExpectBox(r.vfgBrowse, 120, 2832, 8760, 4048, "rows under summary");
}

TEST(DataViewLayout, GraphModeWorkedExample)
{
    DataViewInput in{9000, 7000};
    in.Graph = true;
    in.BrowseBoxVisible = {true, true, true, false, false, false, true, true};
    in.IrTag = "tRuE";
    // The IR tag "tRuE" matches case-insensitively and turns the IR frame on.
    DataViewLayout r = LayoutDataView(in);
    EXPECT_FLOAT_EQ(r.vlnGraph.Height, 5308);
    // With three series boxes shown, each is a fifth of 9000 wide, one after another from 1800.
    EXPECT_FLOAT_EQ(r.chkBrowse[0].Left, 1800);
    EXPECT_FLOAT_EQ(r.chkBrowse[1].Left, 3600);
    EXPECT_FLOAT_EQ(r.chkBrowse[2].Left, 5400);
    EXPECT_FLOAT_EQ(r.chkBrowse[0].Width, 1800);
    EXPECT_FLOAT_EQ(r.chkBrowse[0].Top, 6040);
    // The second row's boxes stand at 3/7, 4/7 and 5/7 of 9000: 3857.1, 5142.9 and 6428.6.
    EXPECT_NEAR(r.chkBrowse[6].Left, 3857.1, 0.05);
    EXPECT_NEAR(r.chkBrowse[7].Left, 5142.9, 0.05);
    EXPECT_NEAR(r.fraIr.Left, 6428.6, 0.05);
    EXPECT_TRUE(r.IrVisible);
    EXPECT_FALSE(r.EventVisible);

    in.IrTag = "";
    in.IrVisible = false;
    EXPECT_FALSE(LayoutDataView(in).IrVisible) << "an empty tag leaves the visibility alone";
    in.IrVisible = true;
    EXPECT_TRUE(LayoutDataView(in).IrVisible);

    // With none of the first six series shown, box 0 takes half the width, starting at the middle.
    in.BrowseBoxVisible = {false, false, false, false, false, false, true, true};
    r = LayoutDataView(in);
    EXPECT_FLOAT_EQ(r.chkBrowse[0].Left, 4500);
    EXPECT_FLOAT_EQ(r.chkBrowse[0].Width, 4500);
}

// With the captions measured, the command buttons are as wide as the widest needs and side by
// side as designed; where they would cover the table's boxes they narrow to their need, and where even that
// does not fit they stand in a row of their own, the grid under them. Taller buttons push the
// grid down as well.
TEST(DataViewLayout, CommandButtonsTakeTheRoomTheirCaptionsNeed)
{
    // With W = 10000, Return ends at 9880 and Print's left edge is 9640 - 4w, which must be at
    // least 4860 + 120. That gives w ≤ 1165, below the design's 1171.2. With W = 12000 and a need
    // of 1700, the edge falls at 4840, too far left, so the buttons take their own row.
    struct Case {
        float W, need, height;
        bool ownRow;
        float width;  // expected button width
    };
    // The top row's boxes end at 4860; the buttons stand 120 right of them at the least.
    for (const Case& c : {Case{12000, 900, 0, false, 1411.2F}, Case{12000, 1500, 0, false, 1500},
                          Case{10000, 1000, 0, false, 1165}, Case{12000, 1700, 0, true, 1700},
                          Case{12000, 900, 400, false, 1411.2F}}) {
        // Labels each case so a failure names its width, need and height.
        SCOPED_TRACE(testing::Message() << c.W << " " << c.need << " " << c.height);
        DataViewInput in{c.W, 7000};
        in.Table = true;
        in.ButtonNeed = {c.need, c.need, c.need, c.need, c.need};
        in.ButtonHeight = c.height;
        const DataViewLayout r = LayoutDataView(in);
        EXPECT_EQ(r.CommandsOwnRow, c.ownRow);
        EXPECT_NEAR(r.cmdBrowse[0].Width, c.width, 0.05);
        EXPECT_NEAR(r.cmdBrowse[4].Right(), 120 + c.W - 240, 0.05) << "Return ends at the grid's edge";
        EXPECT_NEAR(r.cmdBrowse[3].Left, r.cmdBrowse[4].Left - c.width - 240, 0.05);
        EXPECT_NEAR(r.cmdBrowse[2].Right(), r.cmdBrowse[3].Left, 0.05) << "Export and Summary touch";
        EXPECT_NEAR(r.cmdBrowse[0].Right(), r.cmdBrowse[2].Left, 0.05) << "Print and Export touch";
        // Buttons are never shorter than 252; a taller measured height wins.
        EXPECT_FLOAT_EQ(r.cmdBrowse[0].Height, std::max(252.0F, c.height));
        if (c.ownRow) {
            EXPECT_FLOAT_EQ(r.cmdBrowse[0].Top, r.chkOutline.Bottom() + 60);
        } else {
            EXPECT_FLOAT_EQ(r.cmdBrowse[0].Top, 240);
            EXPECT_GE(r.cmdBrowse[0].Left, r.chkOutline.Right() + 120) << "clear of the Condensed box";
        }
        // The grid starts 120 under whichever is lower, the Condensed box or the buttons, and
        // always ends 120 above the bottom.
        EXPECT_FLOAT_EQ(r.vfgBrowse.Top, std::max(r.chkOutline.Bottom(), r.cmdBrowse[0].Bottom()) + 120);
        EXPECT_FLOAT_EQ(r.vfgBrowse.Bottom(), 7000 - 120);
    }
}

// The Condensed box gives up the end its caption leaves empty rather than push the buttons into
// a row of their own; never below what its caption needs.
TEST(DataViewLayout, TheCondensedBoxLendsItsEmptyEndToTheButtons)
{
    // In an 8880-wide view, 900-wide buttons reach left past where the Condensed box's 1455 width
    // ends. With a need of only 800, the box shrinks so its right edge plus 120 clears Print.
    DataViewInput in{8880, 7000};
    in.Table = true;
    in.ButtonNeed = {900, 900, 900, 900, 900};
    in.OutlineNeed = 800;
    DataViewLayout r = LayoutDataView(in);
    EXPECT_FALSE(r.CommandsOwnRow);
    EXPECT_GE(r.chkOutline.Width, 800);
    EXPECT_LT(r.chkOutline.Width, 1455);
    EXPECT_LE(r.chkOutline.Right() + 120, r.cmdBrowse[0].Left + 0.01F);
    // A need of 1400 cannot shrink far enough to clear the buttons, so they move to their own row
    // and the box keeps its full 1455.
    in.OutlineNeed = 1400;
    r = LayoutDataView(in);
    EXPECT_TRUE(r.CommandsOwnRow);
    EXPECT_FLOAT_EQ(r.chkOutline.Width, 1455) << "a box over no button keeps its width";
}

// Series boxes whose captions need more than their share of the row take what they need, moved
// left; the Cursor box and the IR frame keep clear of the boxes before them and inside the row.
TEST(DataViewLayout, SeriesAndSecondRowBoxesKeepApart)
{
    DataViewInput in{9000, 7000};
    in.Graph = true;
    in.BrowseBoxVisible = {true, true, true, false, false, false, true, true};
    in.IrTag = "True";
    // The widest series need (2500) exceeds the 1800 share, so all three shown boxes take 2500.
    // They are pushed left so the third ends by W - 120.
    in.SeriesNeed = {2500, 2000, 1000, 0, 0, 0};
    in.EventBoxWidth = 1500;
    in.CursorBoxWidth = 1500;
    in.IrWidth = 3000;
    const DataViewLayout r = LayoutDataView(in);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(r.chkBrowse[i].Width, 2500) << i;
    EXPECT_FLOAT_EQ(r.chkBrowse[1].Left, r.chkBrowse[0].Right());
    EXPECT_LE(r.chkBrowse[2].Right(), 9000 - 120);
    // Boxes 6 and 7 and the IR frame each keep at least the preceding box's 1500 width plus 120
    // from it, and box 6 stays 240 right of the combo box.
    EXPECT_GE(r.chkBrowse[7].Left, r.chkBrowse[6].Left + 1500 + 120);
    EXPECT_GE(r.fraIr.Left, r.chkBrowse[7].Left + 1500 + 120);
    EXPECT_LE(r.fraIr.Right(), 9000);
    EXPECT_GE(r.chkBrowse[6].Left, r.cmbBrowse.Right() + 240);
}

TEST(DataViewLayout, NeitherModeAndSummaryColumns)
{
    // With neither table nor graph mode, the summary takes 80% of the height (5600) and both grids
    // are hidden.
    DataViewInput in{9000, 7000};
    in.SummaryVisible = true;
    in.BrowseCols = 5;
    in.BrowseCol2Hidden = true;
    in.SummaryCols = 4;
    in.Summary.Hidden = {false, true, true, true};
    DataViewLayout r = LayoutDataView(in);
    EXPECT_FLOAT_EQ(r.vfgSummary.Height, 5600);
    EXPECT_FALSE(r.BrowseVisible);
    EXPECT_FALSE(r.GraphVisible);
    // Five columns with column 2 hidden leave four widths. Column 3's share is 73% split two ways.
    EXPECT_EQ(r.BrowseWidths.size(), 4u);
    EXPECT_EQ(r.BrowseWidths[3].second, RoundTwips(8760 * (0.73 / 2)));
    // Summary column 0 spans the first two browse columns. Its column 1 takes what remains of 8760
    // less 1% (87.6), because every later column is hidden.
    const int col0 = r.BrowseWidths[0].second + r.BrowseWidths[1].second;
    EXPECT_EQ(WidthOf(r.SummaryWidths, 0), col0);
    // m = 1 when every column but 0 is hidden; the last column keeps its width.
    EXPECT_EQ(WidthOf(r.SummaryWidths, 1), RoundTwips(8760 - col0 - 87.6));
    EXPECT_EQ(WidthOf(r.SummaryWidths, 3), -1);
}

TEST(DataViewLayout, ColumnsFitTheirTextsWithinTheGridsInside)
{
    // The calibration table: ten columns of which 5..9 are hidden; the shares of its five shown
    // columns add up to the whole grid, frame included.
    DataViewInput in{9000, 7000};
    in.Table = true;
    // Ten 960-wide columns with 5–9 hidden, a 60-twip frame and a 255 scroll bar.
    in.BrowseCols = 10;
    in.Browse.Widths = std::vector<int>(10, 960);
    in.Browse.Hidden = {false, false, false, false, false, true, true, true, true, true};
    in.Browse.Needed = {500, 1300, 900, 800, 800, 0, 0, 0, 0, 0};
    in.Browse.Chrome = 60;
    in.Browse.ScrollBar = 255;
    // Adds the widths of shown columns; a column past the end of Hidden counts as shown.
    auto shown = [&](const ColumnWidths& widths) {
        int total = 0;
        for (const auto& [col, width] : widths)
            total += size_t(col) < in.Browse.Hidden.size() && in.Browse.Hidden[size_t(col)] ? 0 : width;
        return total;
    };
    for (const int room : {8760 - 60, 8760 - 60 - 255}) {
        // A room of 8700 (no scroll bar) runs with no rows, and 8445 runs with 9000 of rows,
        // enough to need the bar.
        in.Browse.RowsHeight = room == 8700 ? 0 : 9000;  // rows enough for a vertical scroll bar
        const int total = shown(LayoutDataView(in).BrowseWidths);
        EXPECT_LE(total, room);
        EXPECT_GE(total, room - 5) << "the columns still fill the grid";
    }

    // The trend table: its last column has no share and grows to its title; a narrow grid's
    // date column takes its need from the wider gas columns; the summary keeps to the first two.
    in = DataViewInput{4000, 7000};
    // A 4000-wide trend table has an inside of 3760. Every column must reach its measured need,
    // and the total must still fit.
    in.Table = true;
    in.SummaryVisible = true;
    in.SummaryCols = 3;
    in.BrowseCols = 5;
    in.Browse.Widths = std::vector<int>(5, 960);
    in.Browse.Needed = {300, 1300, 500, 500, 1000};
    const DataViewLayout r = LayoutDataView(in);
    for (size_t c = 0; c < in.Browse.Needed.size(); ++c)
        EXPECT_GE(WidthOf(r.BrowseWidths, int(c)), in.Browse.Needed[c]) << c;
    EXPECT_LE(shown(r.BrowseWidths), 3760);
    EXPECT_EQ(WidthOf(r.SummaryWidths, 0), WidthOf(r.BrowseWidths, 0) + WidthOf(r.BrowseWidths, 1));
}

// The vertical scroll bar comes as soon as the rows are taller than the grid's inside (its height
// less the frame), not only when they are taller than the grid: rows a little taller than the
// inside would otherwise put the last column under the scroll bar.
TEST(DataViewLayout, TheScrollBarsRoomIsLeftOnceTheRowsPassTheInside)
{
    // A 6000 × 3000 grid with a 60-twip frame has an inside 2940 tall. 2940 of rows needs no bar,
    // while 2941 does, taking the room from 5940 down to 5685.
    const Box grid{0, 0, 6000, 3000};
    const float chrome = 60, scrollBar = 255;
    const std::vector<int> widths(4, 1500);
    const std::vector<int> needed(4, 0);
    const std::vector<bool> hidden(4, false);
    struct Case {
        float rowsHeight;
        bool scrolled;
    };
    // Each case sums the fitted widths, which must fill the room to within 5 twips without
    // exceeding it.
    for (const Case c : {Case{0, false}, Case{2940, false}, Case{2941, true}, Case{2999, true}, Case{9000, true}}) {
        const std::vector<int> fitted = FitToGrid(widths, needed, hidden, chrome, scrollBar, c.rowsHeight, grid);
        int total = 0;
        for (int w : fitted)
            total += w;
        const int room = RoundTwips(grid.Width - chrome - (c.scrolled ? scrollBar : 0));
        EXPECT_LE(total, room) << "rows " << c.rowsHeight;
        EXPECT_GE(total, room - 5) << "rows " << c.rowsHeight << ": the columns still fill the grid";
    }
}

TEST(HistoryLayout, WorkedExampleBothBoxes)
{
    // The calibration and bump boxes split a 7800 page into two 3900 halves, the second at 120 +
    // 3900 = 4020. Options are a quarter of 9600 (2400) wide, stepped 2520 apart from 60.
    HistoryLayout r = LayoutHistory({0, 120, 9600, 7800, false, 8, 8});
    ExpectBox(r.Cal.Frame, 0, 120, 9600, 3900, "cal box");
    EXPECT_FLOAT_EQ(r.Cal.Options[0].Left, 60);
    EXPECT_FLOAT_EQ(r.Cal.Options[1].Left, 2580);
    EXPECT_FLOAT_EQ(r.Cal.Options[2].Left, 5100);
    EXPECT_FLOAT_EQ(r.Cal.Options[2].Width, 2400);
    // The grid spans 9600 - 120 and runs from 552 to 60 above the box's bottom. Print is 14.2% of
    // 9480 (1346.16), right-aligned to the grid.
    ExpectBox(r.Cal.Grid, 60, 552, 9480, 3288, "cal grid");
    ExpectBox(r.Cal.Print, 8193.84F, 240, 1346.16F, 252, "print");
    ExpectBox(r.Bump.Frame, 0, 4020, 9600, 3900, "bump box");
    EXPECT_TRUE(r.BumpVisible);
    // Column 0 is 6% of 9480, 568.8, which rounds to 569. Column 7 has no pair.
    EXPECT_EQ(WidthOf(r.Cal.Widths, 0), 569);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(WidthOf(r.Cal.Widths, c), 1273);
    EXPECT_EQ(WidthOf(r.Cal.Widths, 7), -1);

    // With the bump box hidden, the calibration box takes 7800 - 120 and its grid grows to 7680 -
    // 552 - 60.
    r = LayoutHistory({0, 120, 9600, 7800, true, 2, 1});
    EXPECT_FLOAT_EQ(r.Cal.Frame.Height, 7680);
    EXPECT_FLOAT_EQ(r.Cal.Grid.Height, 7068);
    EXPECT_FALSE(r.BumpVisible);
    EXPECT_EQ(r.Cal.Widths.size(), 1u);
}

TEST(SetLayout, WorkedExampleStatusState)
{
    // The font box takes 30% of 9000 and 70% of 7000. The status box fills the rest of the width
    // less margins (5820). Its four buttons are 5820 / 4.2 wide and 1505.7 apart, 120 under the
    // box.
    SetLayout r = LayoutSet({9000, 7000, true, "EN", 7});
    ExpectBox(r.fraOption0, 120, 240, 2700, 4900, "font box");
    ExpectBox(r.fraOption1, 2940, 240, 5820, 4408, "status box");
    const float lefts[] = {2940, 4445.7F, 5951.4F, 7457.1F};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(r.cmdOption[k].Left, lefts[k], 0.05) << k;
        EXPECT_NEAR(r.cmdOption[k].Width, 1385.7, 0.05);
        EXPECT_FLOAT_EQ(r.cmdOption[k].Top, 4768);
    }
    // The settings grid starts 120 under the 4900-tall boxes and spans 8760. Column 0 takes 15%,
    // the middle columns split 85% six ways, and the last is 100.
    ExpectBox(r.vfgOption, 120, 5260, 8760, 1500, "settings grid");
    const int G = 8760;
    EXPECT_EQ(WidthOf(r.OptionWidths, 0), RoundTwips(0.15F * G));
    EXPECT_EQ(WidthOf(r.OptionWidths, 3), RoundTwips(0.85F * G / 6));
    EXPECT_EQ(WidthOf(r.OptionWidths, 6), 100);
    EXPECT_EQ(WidthOf(r.CalWidths, 0), RoundTwips(0.3 * 3012));
}

TEST(SetLayout, WorkedExampleCalibrationStateAndLanguages)
{
    // In the calibration state the calibration frame takes the status box's place at full height.
    // Its grid is 240 narrower than the frame, with the buttons 120 under it.
    SetLayout r = LayoutSet({9000, 7000, false, "JP", 7});
    ExpectBox(r.fraOption2, 2940, 240, 5820, 4900, "calibration box");
    ExpectBox(r.vfgCal, 120, 240, 5580, 3430, "calibration grid");
    EXPECT_NEAR(r.cmdCal[0].Left, 120, 0.05);
    EXPECT_NEAR(r.cmdCal[1].Left, 1863.7, 0.05);
    EXPECT_NEAR(r.cmdCal[2].Left, 3601.9, 0.05);
    EXPECT_NEAR(r.cmdCal[0].Width, 1729.8, 0.05);
    EXPECT_FLOAT_EQ(r.cmdCal[0].Top, 3790);
    EXPECT_FLOAT_EQ(r.cmdCal[0].Height, 990);
    // Japanese gives column 0 13% rather than English's 15%.
    EXPECT_EQ(WidthOf(r.OptionWidths, 0), RoundTwips(0.13F * 8760));
    EXPECT_EQ(WidthOf(r.CalWidths, 1), 558);

    // An unknown language leaves the option widths empty, but the calibration grid still gets
    // three.
    r = LayoutSet({9000, 7000, true, "XX", 7});
    EXPECT_TRUE(r.OptionWidths.empty());
    EXPECT_EQ(r.CalWidths.size(), 3u);
    // With one option column, both pairs carry index 0: the 15% first-column width and the 100
    // last-column width.
    r = LayoutSet({9000, 7000, true, "EN", 1});
    EXPECT_EQ(r.OptionWidths, (ColumnWidths{{0, RoundTwips(0.15F * 8760)}, {0, 100}}));
    r = LayoutSet({9000, 7000, true, "EN", 2});
    EXPECT_EQ(WidthOf(r.OptionWidths, 1), 100);
}

TEST(TimeLayout, GridFillsThePage)
{
    // The time grid starts at 1200 and fills the page less 120 on each side and at the bottom.
    const TimeLayout r = LayoutTime({0, 120, 9600, 7800});
    ExpectBox(r.vfgTimeSummary, 120, 1200, 9360, 6480, "timeline");
    EXPECT_FLOAT_EQ(r.cmbSerial.Left, 120);
    EXPECT_FLOAT_EQ(r.cmbSerial.Top, 360);
}

// A larger display font (14 pt: lines 120 twips taller than the design's, titles likewise):
// contents start under the titles, the lamps make room for their labels and the automatic-mode
// box for its check boxes; what does not hold text keeps the design's place.
TEST(DownloadLayout, LargerFontGivesTheTextsRoom)
{
    // A 120-twip title shift with measured labels and check boxes taller than the design's.
    DownloadInput in{9600, 7800};
    in.BoxShift = 120;
    in.LabelWidth = {1425, 500, 500, 500};
    in.LabelHeight = 330;
    in.CheckHeight = 375;
    const DownloadLayout d = LayoutDownload(in);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(d.lblStatus[i].Top, 360) << "a label taller than its lamp starts under the box's line";
        // The lamp is centred on its label: a 200-tall lamp's midpoint (top + 100) matches a
        // 330-tall label's (top + 165).
        EXPECT_FLOAT_EQ(d.shpStatus[i].Top + 100, d.lblStatus[i].Top + 165) << "the lamp centred on its label";
    }
    EXPECT_FLOAT_EQ(d.fraDown0.Height, 360 + 330 + 60) << "the status box holds the labels";
    EXPECT_FLOAT_EQ(d.shpStatus[1].Left, 380 + 1425 + 120) << "pushed right of the wider label";
    EXPECT_FLOAT_EQ(d.shpStatus[2].Left, 2880) << "room enough: the design's place";
    EXPECT_GE(d.lblStatus[1].Left, d.lblStatus[0].Left + 1425);
    EXPECT_FLOAT_EQ(d.shpStatus[3].Left, 4320);
    // The design's check rows are 1095 / 5 = 219 tall, so each 375-tall box grows by 156. The
    // frame must hold the 1095 design height, 120, and three such growths: at least 1683.
    const float grow = 375 - 1095.0F / 5;
    EXPECT_GE(d.fraDown1.Height, 1095 + 120 + 3 * grow);
    EXPECT_FLOAT_EQ(d.chkAutoLoad0.Top, 360);
    EXPECT_FLOAT_EQ(d.chkAutoLoad0.Height, 375);
    EXPECT_GE(d.chkAutoLoad2.Top, d.chkAutoLoad1.Bottom()) << "the third box under the second";
    EXPECT_LE(d.chkAutoLoad2.Bottom(), d.fraDown1.Height);
    EXPECT_FLOAT_EQ(d.cmdDown[0].Top, 360);
    EXPECT_FLOAT_EQ(d.fraDown2.Top, d.fraDown1.Bottom());
    EXPECT_FLOAT_EQ(d.rtbLog.Height, 7800 * 0.55F) << "the status box keeps its share";

    // Measured labels that fit their design places move nothing.
    DownloadInput fits{9600, 7800};
    fits.LabelWidth = {900, 700, 800, 700};
    const DownloadLayout same = LayoutDownload(fits);
    EXPECT_FLOAT_EQ(same.shpStatus[1].Left, 1440);
    EXPECT_FLOAT_EQ(same.chkAutoLoad2.Top, 720);
    EXPECT_FLOAT_EQ(same.chkAutoLoad2.Width, 2412);
}

TEST(SetLayout, LargerFontWidensTheCommandButtonsAsFarAsTheyFit)
{
    // A need of 1700 beats the 1385.7 design width, and each button follows the one before it 120
    // apart.
    SetInput in{9000, 7000, true, "EN"};
    in.OptionButtonNeed = 1700;
    SetLayout r = LayoutSet(in);
    EXPECT_FLOAT_EQ(r.cmdOption[0].Width, 1700);
    EXPECT_FLOAT_EQ(r.cmdOption[1].Left, r.cmdOption[0].Right() + 120);
    in.OptionButtonNeed = 5000;  // more than three fit: they share the frame's width
    r = LayoutSet(in);
    EXPECT_FLOAT_EQ(r.cmdOption[0].Width, (5820 - 240) / 3.0F);
    EXPECT_LE(r.cmdOption[2].Right(), r.fraOption1.Right() + 0.5F);
    in.OptionButtonNeed = 1000;  // narrower than 1 / 4.2 of the frame: as designed
    EXPECT_FLOAT_EQ(LayoutSet(in).cmdOption[0].Width, 5820 / 4.2F);

    // A form grown for the font starts under its frame's title, not above the frame.
    in.BoxShift = 120;
    // A center form taller than the box is pinned under its frame's title at 360.
    in.Center1Height = 6000;
    r = LayoutSet(in);
    EXPECT_FLOAT_EQ(r.fraOptionCenter1.Top, 360);
    in.StatusState = false;
    EXPECT_FLOAT_EQ(LayoutSet(in).vfgCal.Top, 360);
}

TEST(InstrumentsAndHistoryLayout, LargerFontStartsTheContentsUnderTheTitles)
{
    InstrumentsInput in{7140, 9000, "EN", 6, 6};
    // Without a pin, the shift moves the center box down by half of it (60).
    const float designTop = LayoutInstruments(in).fraInstCeneter.Top;
    in.BoxShift = 120;
    EXPECT_FLOAT_EQ(LayoutInstruments(in).fraInstCeneter.Top, designTop + 60);
    in.CenterHeight = 5000;  // taller than the box leaves room for: kept under the title
    EXPECT_FLOAT_EQ(LayoutInstruments(in).fraInstCeneter.Top, 360);

    // With the shift, the option buttons and Print start at 360, and Print takes the measured 500
    // height. The grid follows 60 below.
    HistoryInput h{0, 120, 9600, 7800};
    h.BoxShift = 120;
    h.OptHeight = 500;
    const HistoryLayout r = LayoutHistory(h);
    EXPECT_FLOAT_EQ(r.Cal.Options[0].Top, 360);
    EXPECT_FLOAT_EQ(r.Cal.Print.Top, 360);
    EXPECT_FLOAT_EQ(r.Cal.Print.Height, 500);
    EXPECT_FLOAT_EQ(r.Cal.Grid.Top, 360 + 500 + 60);
}

TEST(HistoryLayout, TheModeButtonsTakeTheRoomTheirCaptionsNeedAndWrapAlike)
{
    // Print's left edge: the grid starts at 60 and spans PW - 120, and Print is 14.2% of it,
    // right-aligned.
    const float PW = 9600;
    const float grid = PW - 120;
    const float printLeft = 60 + grid - grid * 0.142F;
    struct Case {
        const char* what;
        std::array<float, 3> need;
        bool oneLine;  // every caption on one line
    } cases[] = {
        {"each fits a quarter", {1500, 2000, 2400}, true},
        {"one wider than a quarter, all fit before Print", {2900, 2300, 2400}, true},
        {"together wider than the room", {3600, 2400, 2400}, false},
    };
    for (const Case& c : cases) {
        HistoryInput in{0, 120, PW, 7800, false, 8, 8};
        // HistoryOptionWidths turns the measured needs into widths. In both boxes the last button
        // must end 120 before Print. Fitting captions each get at least their need; otherwise all
        // three buttons share one width.
        in.OptWidths = HistoryOptionWidths(PW, c.need);
        const HistoryLayout r = LayoutHistory(in);
        for (const HistoryBox* box : {&r.Cal, &r.Bump}) {
            EXPECT_LE(box->Options[2].Right() + 120, printLeft + 0.5F) << c.what << ": the last button ends before Print";
            for (int i = 0; i < 3; ++i) {
                if (c.oneLine)
                    EXPECT_GE(box->Options[i].Width, c.need[i]) << c.what << ": button " << i;
                else
                    EXPECT_FLOAT_EQ(box->Options[i].Width, box->Options[0].Width) << c.what << ": button " << i;
            }
        }
    }
    // While every caption fits a quarter, the page keeps its quarters.
    const auto quarters = HistoryOptionWidths(PW, {100, 100, 100});
    EXPECT_FLOAT_EQ(quarters[2], PW / 4);
}
