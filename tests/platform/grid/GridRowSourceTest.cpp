// A grid whose rows come from a row source: rows are made when read or shown, read alike with
// stored rows, kept as stored cells once written, and dropped with the source.
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Row r shows "r" and "r * 2"; every tenth row has a red second cell.
class Numbers : public grid::RowSource {
public:
    void MakeRow(int row, std::vector<grid::Cell>& cells) const override
    {
        cells[0].text = QString::number(row);
        cells[1].text = QString::number(row * 2);
        if (row % 10 == 0)
            cells[1].back = Qt::red;
    }
};

grid::GridModel& Sourced(grid::GridModel& m, int rows)
{
    m.SetCols(2);
    m.SetRows(1);
    m.SetTextMatrix(0, 0, "head");
    m.SetRowSource(1, rows, std::make_shared<Numbers>());
    return m;
}

}  // namespace

TEST(GridRowSource, RowsAreMadeWhenReadAndAnswerLikeStoredRows)
{
    grid::GridModel m;
    Sourced(m, 100000);
    EXPECT_EQ(m.Rows(), 100001);
    EXPECT_EQ(m.RowsMade(), 0);
    EXPECT_EQ(m.TextMatrix(0, 0), "head");
    EXPECT_EQ(m.TextMatrix(100000, 1), "200000");
    EXPECT_EQ(m.CellBackColor(90, 1), QColor(Qt::red));
    EXPECT_EQ(m.CellBackColor(91, 1), QColor());
    EXPECT_EQ(m.data(m.index(90, 1), Qt::DisplayRole).toString(), "180");
    EXPECT_EQ(m.RowsMade(), 3);
    EXPECT_EQ(m.TextMatrix(90, 0), "90");  // kept, not made again
    EXPECT_EQ(m.RowsMade(), 3);
    // Reading every row keeps only a few of them.
    for (int r = 1; r < m.Rows(); ++r)
        ASSERT_EQ(m.TextMatrix(r, 0), QString::number(r));
}

TEST(GridRowSource, WritesKeepTheirRowAndResizingDropsTheSource)
{
    grid::GridModel m;
    Sourced(m, 50);
    m.SetTextMatrix(5, 1, "mine");
    m.SetCellBackColor(6, 0, Qt::blue);
    EXPECT_EQ(m.TextMatrix(5, 0), "5");
    EXPECT_EQ(m.TextMatrix(5, 1), "mine");
    EXPECT_EQ(m.CellBackColor(6, 0), QColor(Qt::blue));
    EXPECT_EQ(m.TextMatrix(6, 1), "12");
    m.SetRows(60);  // more rows: the source answers for them too
    EXPECT_EQ(m.TextMatrix(55, 0), "55");
    EXPECT_EQ(m.TextMatrix(50, 0), "50");
    m.Clear();
    EXPECT_EQ(m.Rows(), 60);
    EXPECT_EQ(m.TextMatrix(5, 1), "");
    EXPECT_EQ(m.Source(), nullptr);
    Sourced(m, 50);
    m.SetRows(1);
    EXPECT_EQ(m.Source(), nullptr);
    m.SetRows(3);
    m.SetTextMatrix(2, 0, "plain");
    EXPECT_EQ(m.TextMatrix(2, 0), "plain");
    EXPECT_EQ(m.TextMatrix(1, 0), "");
}

// A shown view makes the rows it shows; a scroll to the end makes the rows there.
TEST(GridRowSource, AViewMakesTheRowsItShows)
{
    grid::GridView view;
    view.resize(400, 300);
    Sourced(view.Model(), 54000);
    view.show();
    QApplication::processEvents();
    const int64_t first = view.Model().RowsMade();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 60);
    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_LT(view.Model().RowsMade(), 2 * first + 5);
    EXPECT_GT(view.TextWidth(0), 0);
}
