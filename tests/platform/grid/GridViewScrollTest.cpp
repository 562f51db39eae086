// Scrolling a grid view by rows, and its heading row kept in view.
#include "platform/grid/GridView.h"

#include <QApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

// A shown view of `rows` rows, ten of which fit.
void Show(grid::GridView& view, int rows)
{
    view.Model().SetCols(2);
    view.Model().SetRows(rows);
    for (int r = 0; r < rows; ++r)
        view.Model().SetTextMatrix(r, 0, QString::number(r));
    const int rowHeight = view.verticalHeader()->defaultSectionSize();
    // The height fits ten rows of the default height, plus the frame on both sides, the header's
    // hint and 4 pixels of slack.
    view.resize(200, 10 * rowHeight + 2 * view.frameWidth() + view.horizontalHeader()->sizeHint().height() + 4);
    view.show();
    // Processing events lets the view lay itself out before any row is measured.
    QApplication::processEvents();
}

}  // namespace

TEST(GridViewScroll, TopRowIsKeptWithinTheRowsAndBottomRowIsTheLastWholeRow)
{
    grid::GridView view;
    Show(view, 400);
    view.SetTopRow(1);
    EXPECT_EQ(view.TopRow(), 1);
    const int bottom = view.BottomRow();
    // BottomRow is the last whole row shown; the range allows for row and frame sizes that differ
    // by style.
    EXPECT_GE(bottom, 9);
    EXPECT_LE(bottom, 12);
    view.SetTopRow(150);
    EXPECT_EQ(view.TopRow(), 150);
    // Scrolling keeps the number of rows shown, so the bottom moves with the top.
    EXPECT_EQ(view.BottomRow(), 150 + bottom - 1);
    // A top row past the end is clamped so that row 399, the last, sits at the bottom.
    view.SetTopRow(5000);  // past the end: the last rows fill the view
    EXPECT_EQ(view.BottomRow(), 399);
    view.SetTopRow(-3);
    // A negative top row is clamped to 0.
    EXPECT_EQ(view.TopRow(), 0);

    grid::GridView few;
    Show(few, 3);
    EXPECT_EQ(few.BottomRow(), 2) << "every row fits";
    grid::GridView none;
    Show(none, 0);
    none.SetTopRow(4);
    // An empty grid reports 0 whatever top row is asked for.
    EXPECT_EQ(none.BottomRow(), 0);
}

TEST(GridViewScroll, FrozenHeadingRowShowsRowZeroAboveTheRows)
{
    grid::GridView view;
    Show(view, 50);
    // Freezing hides row 0 in the view and shows its texts as the horizontal header instead.
    view.SetHeadingRowFrozen(true);
    EXPECT_TRUE(view.horizontalHeader()->isVisible());
    EXPECT_TRUE(view.isRowHidden(0));
    EXPECT_FALSE(view.Model().RowHidden(0)) << "the row keeps its place and texts in the grid";
    view.Model().SetTextMatrix(0, 1, QStringLiteral("Date/Time"));
    EXPECT_EQ(view.Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Date/Time");
    // Resizing rebuilds the rows, yet row 0 stays hidden behind the header.
    view.Model().SetRows(60);  // a rebuild keeps the heading apart
    EXPECT_TRUE(view.isRowHidden(0));
    view.SetTopRow(1);
    EXPECT_EQ(view.TopRow(), 1);
    view.SetHeadingRowFrozen(false);
    EXPECT_FALSE(view.isRowHidden(0));
    // Unfreezing shows row 0 again and hides the header.
    EXPECT_FALSE(view.horizontalHeader()->isVisible());
}
