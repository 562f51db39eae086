// The pop-up's layout as numbers: minimum size, the summary's share, the graph's bottom, the
// series boxes by their count, the buttons and the column widths, also past 16 bits of twips.
#include "popup/PopupLayout.h"

#include <gtest/gtest.h>

namespace {

// A window of w × h twips, outer size and SW/SH alike, with a five-column table and a four-column
// summary; other fields stay as constructed.
popup::PopupLayoutInput Window(float w, float h)
{
    popup::PopupLayoutInput in;
    in.OuterW = in.SW = w;
    in.OuterH = in.SH = h;
    in.BrowseCols = 5;
    in.SummaryCols = 4;
    return in;
}

// The width set for a column, the last one if it is set twice, or −1 when the layout leaves that
// column's width alone.
int Width(const layout::ColumnWidths& widths, int col)
{
    int w = -1;
    for (const auto& [c, width] : widths)
        if (c == col)
            w = width;
    return w;
}

}  // namespace

TEST(PopupLayout, MinimumSizeIsEnforcedAndAWindowAboveItIsKept)
{
    struct Case {
        float w, h, expectW, expectH;
        bool resized;
    };
    // 100 × 100 rises to the 11,640 × 8,250 minimum; a window exactly at it is not resized; 20,000
    // × 5,000 keeps its width and raises only its height.
    const Case cases[] = {{100, 100, 11640, 8250, true},
                          {11640, 8250, 11640, 8250, false},
                          {20000, 5000, 20000, 8250, true},
                          {60000, 30000, 60000, 30000, false}};
    for (const Case& c : cases) {
        const popup::PopupLayout r = popup::LayoutPopup(Window(c.w, c.h));
        EXPECT_EQ(r.OuterW, c.expectW);
        EXPECT_EQ(r.OuterH, c.expectH);
        EXPECT_EQ(r.Resized, c.resized);
    }
}

TEST(PopupLayout, FrameTableGraphAndSummaryPlaces)
{
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary);
        popup::PopupLayoutInput in = Window(15000, 10000);
        in.SummaryVisible = summary;
        const popup::PopupLayout r = popup::LayoutPopup(in);
        // The frame is the window less 12 % and 240: 15,000 − 1,800 − 240 = 12,960 wide; its
        // height is the window less 180.
        const float W = 15000 - 0.12F * 15000 - 240;  // 12960
        const float H = 10000 - 180;
        EXPECT_FLOAT_EQ(r.fraMenu.Top, 120);
        EXPECT_FLOAT_EQ(r.fraMenu.Width, W);
        EXPECT_FLOAT_EQ(r.fraMenu.Height, H);
        // With no summary, table and graph start at 612 = 240 + 252 + 120; a summary adds its 30 %
        // of the frame height, 0.3 × 9,820 = 2,946, plus a 120 gap, moving them to 3,678.
        const float T0 = 240 + 252 + 120;
        const float T1 = summary ? T0 + 0.3F * H + 120 : T0;
        EXPECT_EQ(r.SummaryPlaced, summary);
        if (summary) {
            EXPECT_FLOAT_EQ(r.vfgSummary.Height, 0.3F * H);
        }
        EXPECT_FLOAT_EQ(r.vfgBrowse.Top, T1);
        EXPECT_FLOAT_EQ(r.vfgBrowse.Bottom(), H - 120);
        EXPECT_FLOAT_EQ(r.vlnGraph.Top, T1);
        EXPECT_FLOAT_EQ(r.vlnGraph.Bottom(), H - 1080) << "the graph's bottom leaves two rows of boxes";
        EXPECT_FLOAT_EQ(r.vfgBrowse.Width, W - 240);
        // Return at the table's right edge, 240 apart from Summary; Summary, Export, Print touch.
        const float bw = 0.12F * (W - 240);
        EXPECT_FLOAT_EQ(r.cmdBrowse[4].Right(), r.vfgBrowse.Right());
        EXPECT_FLOAT_EQ(r.cmdBrowse[4].Width, bw);
        EXPECT_FLOAT_EQ(r.cmdBrowse[3].Right() + 240, r.cmdBrowse[4].Left);
        EXPECT_FLOAT_EQ(r.cmdBrowse[2].Right(), r.cmdBrowse[3].Left);
        EXPECT_FLOAT_EQ(r.cmdBrowse[0].Right(), r.cmdBrowse[2].Left);
    }
}

TEST(PopupLayout, SeriesBoxesShareTheWidthByTheirCount)
{
    popup::PopupLayoutInput in = Window(15000, 10000);
    in.Graph = true;
    // Five boxes are shown: 0–2 share the first row in fifths of the frame, while 6, 7 and the IR
    // frame are placed in sevenths on the row below.
    in.BoxVisible = {true, true, true, false, false, false, true, true};  // n = 5
    const popup::PopupLayout r = popup::LayoutPopup(in);
    const float W = r.fraMenu.Width;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(r.chkBrowse[i].Left, (i + 1) * W / 5) << i;
        EXPECT_FLOAT_EQ(r.chkBrowse[i].Width, 2592) << i;  // 12960 / 5
        EXPECT_FLOAT_EQ(r.chkBrowse[i].Top, r.vlnGraph.Bottom() + 120);
    }
    const float R2 = r.chkBrowse[0].Bottom();
    EXPECT_FLOAT_EQ(r.chkBrowse[6].Left, 3 * W / 7);
    EXPECT_FLOAT_EQ(r.chkBrowse[7].Left, 4 * W / 7);
    EXPECT_FLOAT_EQ(r.chkBrowse[6].Top, R2);
    EXPECT_FLOAT_EQ(r.fraIr.Left, 5 * W / 7);
    EXPECT_FLOAT_EQ(r.fraIr.Top, r.cmbBrowse.Top) << "the IR frame stands on the zoom list's row";
    // The zoom list sits at 120 + 444 + 240 = 804 twips.
    EXPECT_FLOAT_EQ(r.cmbBrowse.Left, 120 + 444 + 240);
    EXPECT_TRUE(r.ZoomVisible);
    EXPECT_FALSE(r.BoxesHidden);

    // The Table view hides every box, the zoom and the IR frame, and counts no box.
    in.Graph = false;
    in.IrTag = "True";
    const popup::PopupLayout t = popup::LayoutPopup(in);
    EXPECT_TRUE(t.BoxesHidden);
    EXPECT_FALSE(t.ZoomVisible);
    EXPECT_FALSE(t.IrVisible);
    // With no box counted, box 0 is placed as a count of one places it: left and width both W.
    EXPECT_FLOAT_EQ(t.chkBrowse[0].Left, W);
    EXPECT_FLOAT_EQ(t.chkBrowse[0].Width, W);
}

TEST(PopupLayout, IrFrameFollowsItsTagInTheGraphView)
{
    struct Case {
        const char* tag;
        bool visibleBefore, expected;
    };
    // The tag is matched regardless of case; an empty tag, and maybe when the frame was visible,
    // leave the earlier visibility as it was.
    const Case cases[] = {{"True", false, true}, {"TRUE", false, true}, {"false", true, false},
                          {"", true, true},      {"", false, false},    {"maybe", true, true}};
    for (const Case& c : cases) {
        popup::PopupLayoutInput in = Window(15000, 10000);
        in.Graph = true;
        in.IrTag = c.tag;
        in.IrVisible = c.visibleBefore;
        EXPECT_EQ(popup::LayoutPopup(in).IrVisible, c.expected) << c.tag << " " << c.visibleBefore;
    }
}

TEST(PopupLayout, ColumnWidthFractions)
{
    popup::PopupLayoutInput in = Window(15000, 10000);
    in.SummaryVisible = true;
    const popup::PopupLayout r = popup::LayoutPopup(in);
    // 12,960 − 240; the browse widths are rounded fractions of it.
    const double G = r.vfgBrowse.Width;  // 12720
    ASSERT_EQ(r.BrowseWidths.size(), 4u) << "the temperature column keeps its width";
    EXPECT_EQ(Width(r.BrowseWidths, 0), 890);   // 12720 * 0.07 = 890.4
    EXPECT_EQ(Width(r.BrowseWidths, 1), 2417);  // 12720 * 0.19 = 2416.8
    // Columns 2 and 3 each get 73 % over three: 12,720 × 0.73 / 3 = 3,095.2, so 3,095.
    EXPECT_EQ(Width(r.BrowseWidths, 2), std::lround(G * 0.73 / 3));
    EXPECT_EQ(Width(r.BrowseWidths, 3), std::lround(G * 0.73 / 3));
    // The summary's label column spans number and date; columns 1 and 2 share the rest.
    const int c0 = 890 + 2417;
    EXPECT_EQ(Width(r.SummaryWidths, 0), c0);
    const double S = r.vfgSummary.Width;
    // After the 3,307 label column and 1 % of the width, the rest is split in three, one part per
    // summary value column.
    EXPECT_EQ(Width(r.SummaryWidths, 1), std::lround((S - c0 - 0.01 * S) / 3));
    EXPECT_EQ(Width(r.SummaryWidths, 3), -1) << "the last column keeps its width";

    // Each column count of the table; 8 columns set all eight.
    const std::pair<int, size_t> counts[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 8}, {9, 8}, {10, 0}};
    for (const auto& [cols, named] : counts)
        EXPECT_EQ(popup::TableWidthFractions(cols).size(), named) << cols;
    EXPECT_DOUBLE_EQ(popup::TableWidthFractions(4)[1], 0.22);
    EXPECT_DOUBLE_EQ(popup::TableWidthFractions(9)[2], 0.07);

    // Hidden summary columns count out of the share; a hidden summary gets no widths.
    in.Summary.Hidden = {false, false, true, false};
    // With column 2 hidden, the rest is split in two instead of three.
    EXPECT_EQ(Width(popup::LayoutPopup(in).SummaryWidths, 1), std::lround((S - c0 - 0.01 * S) / 2));
    in.SummaryVisible = false;
    EXPECT_TRUE(popup::LayoutPopup(in).SummaryWidths.empty());
}

TEST(PopupLayout, AFrameWiderThanSixteenBitsOfTwips)
{
    popup::PopupLayoutInput in = Window(200000, 12000);
    in.Graph = true;
    in.BoxVisible = {true, false, false, false, false, false, false, false};  // n = 1
    const popup::PopupLayout r = popup::LayoutPopup(in);
    // 175,760 twips, beyond the 32,767 a signed 16-bit value holds; the date column's 19 % of the
    // table, 0.19 × 175,520 ≈ 33,349, is beyond it too.
    const float W = 200000 - 24000 - 240;
    EXPECT_FLOAT_EQ(r.chkBrowse[0].Width, W) << "no 16-bit wrap of the box width";
    EXPECT_FLOAT_EQ(r.chkBrowse[0].Left, W);
    EXPECT_GT(Width(r.BrowseWidths, 1), 32767);
    EXPECT_FLOAT_EQ(r.cmdBrowse[4].Right(), r.vfgBrowse.Right());
}

TEST(PopupLayout, DateColumnAndTitleShift)
{
    // At the minimum size the table is 11,640 − 1,396.8 − 240 − 240 = 9,763.2 twips wide, and 19 %
    // of it, about 1,855, is below the 2,500 asked for.
    popup::PopupLayoutInput in = Window(11640, 8250);
    in.SummaryVisible = true;
    in.DateColumnMin = 2500;
    in.TitleShift = 90;
    const popup::PopupLayout r = popup::LayoutPopup(in);
    EXPECT_EQ(Width(r.BrowseWidths, 1), 2500) << "wider than 19 % of the table";
    EXPECT_EQ(Width(r.SummaryWidths, 0), Width(r.BrowseWidths, 0) + 2500);
    // TitleShift moves the body down by 90 and shortens it as much; the graph's bottom is measured
    // from the body's height.
    EXPECT_FLOAT_EQ(r.body.Top, 90);
    EXPECT_FLOAT_EQ(r.body.Height, r.fraMenu.Height - 90);
    EXPECT_FLOAT_EQ(r.vlnGraph.Bottom(), r.body.Height - 1080);
    in.DateColumnMin = 100;
    EXPECT_LT(Width(popup::LayoutPopup(in).BrowseWidths, 1), 2500) << "the fraction when it is enough";
}
