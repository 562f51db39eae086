#include "mainwindow/shell/GridRows.h"

#include <gtest/gtest.h>

namespace {

QStringList Row(const grid::GridModel& g, int row)
{
    QStringList cells;
    for (int c = 0; c < g.Cols(); ++c)
        cells << g.TextMatrix(row, c);
    return cells;
}

}  // namespace

TEST(SetGridRow, ExtendDropAndOutOfRange)
{
    struct Case {
        int first;
        bool extend;
        QVariantList values;
        QStringList expected;
    } cases[] = {
        {0, true, {"A", "B"}, {"A", "B", "B", "B"}},
        {0, false, {"A", "B"}, {"A", "B", "x", "x"}},
        {2, false, {"A", "B", "C", "D"}, {"x", "x", "A", "B"}},
        {5, true, {"A"}, {"x", "x", "x", "x"}},
        {1, true, {}, {"x", "", "", ""}},
    };
    for (const Case& c : cases) {
        grid::GridModel g;
        g.SetRows(1);
        g.SetCols(4);
        for (int col = 0; col < 4; ++col)
            g.SetTextMatrix(0, col, "x");
        gridrows::SetGridRow(g, 0, c.first, c.extend, c.values);
        EXPECT_EQ(Row(g, 0), c.expected) << c.first << " " << c.extend;
    }
}
