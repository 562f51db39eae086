// The grid's one-key sort: stable, dates as dates in a date-typed column, empty cells first.
#include "platform/grid/GridModel.h"

#include <gtest/gtest.h>

namespace {

void Fill(grid::GridModel& g, const std::vector<std::pair<QString, QString>>& rows)
{
    // Row 0 is left empty as the heading row; the data rows start at 1.
    g.SetCols(2);
    g.SetRows(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        g.SetTextMatrix(static_cast<int>(i) + 1, 0, rows[i].first);
        g.SetTextMatrix(static_cast<int>(i) + 1, 1, rows[i].second);
    }
}

QStringList Column(const grid::GridModel& g, int col)
{
    QStringList out;
    // Starts at row 1 so the heading is never read.
    for (int r = 1; r < g.Rows(); ++r)
        out << g.TextMatrix(r, col);
    return out;
}

TEST(GridSort, EqualKeysKeepTheirOrderBothWays)
{
    grid::GridModel g;
    Fill(g, {{"b", "1"}, {"a", "2"}, {"", "3"}, {"b", "4"}, {"A", "5"}, {"", "6"}});
    // Ascending, the empty cells come first, then "a" and "A" as equal keys, then the two "b"
    // rows, all in their original order. That gives 3, 6, 2, 5, 1, 4.
    g.Sort(1, g.Rows() - 1, 0, true);
    EXPECT_EQ(Column(g, 1), (QStringList{"3", "6", "2", "5", "1", "4"}));
    // Descending is not a reversal: equal keys keep their order, and the empty cells move to the
    // end, giving 1, 4, 2, 5, 3, 6.
    g.Sort(1, g.Rows() - 1, 0, false);
    EXPECT_EQ(Column(g, 1), (QStringList{"1", "4", "2", "5", "3", "6"}));
    EXPECT_EQ(g.TextMatrix(0, 1), QString());  // the heading row stays where it is
}

TEST(GridSort, DateColumnComparesDatesNotTexts)
{
    grid::GridModel g;
    Fill(g, {{"x", "1"}, {"y", "2"}, {"z", "3"}});
    // Texts that sort the other way round as texts.
    g.SetCellDate(1, 0, QDateTime(QDate(2021, 1, 2), QTime(9, 0)), "2/1/2021 09:00:00");
    g.SetCellDate(2, 0, QDateTime(QDate(2020, 12, 31), QTime(23, 0)), "31/12/2020 23:00:00");
    g.SetCellDate(3, 0, QDateTime(QDate(2021, 1, 2), QTime(8, 59, 59)), "2/1/2021 08:59:59");
    g.SetColDataType(0, grid::ColType::Date);
    g.Sort(1, 3, 0, true);
    // Read as dates: 31/12/2020 23:00 (row 2), then 2/1/2021 08:59:59 (row 3), then 2/1/2021 09:00
    // (row 1).
    EXPECT_EQ(Column(g, 1), (QStringList{"2", "3", "1"}));
    g.SetColDataType(0, grid::ColType::Text);
    g.Sort(1, 3, 0, true);
    // Read as texts: "2/1/2021 08…" < "2/1/2021 09…" < "31/…", which gives 3, 1, 2.
    EXPECT_EQ(Column(g, 1), (QStringList{"3", "1", "2"}));
}

TEST(GridSort, RowsTakeTheirColoursAlong)
{
    grid::GridModel g;
    Fill(g, {{"b", "1"}, {"a", "2"}});
    g.SetCellBackColor(1, 1, Qt::green);
    g.Sort(1, 2, 0, true);
    // The green "b" row moves from row 1 to row 2 and keeps its colour. The row now at 1 has no
    // colour set, so its colour is invalid.
    EXPECT_EQ(g.CellBackColor(2, 1), QColor(Qt::green));
    EXPECT_FALSE(g.CellBackColor(1, 1).isValid());
}

}  // namespace
