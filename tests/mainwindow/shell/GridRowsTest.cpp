/*
 * Tests gridrows::SetGridRow, which writes a list of values into one row of a grid::GridModel from
 * a starting column. The tests cover how far the values reach and the text each value becomes
 * under the current locale.
 */
#include "mainwindow/shell/GridRows.h"

#include "support/LocaleGuard.h"

#include <QDateTime>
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
    // Each case starts from a single 4-column row of "x". With extend, the last value repeats to
    // the row's end: A, B from column 0 gives A B B B. Without it, later columns keep x. Values
    // past the last column are dropped: A B C D from column 2 fills only columns 2 and 3. A start
    // past the row changes nothing. An empty list with extend blanks every column from the start
    // onwards.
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

// Dates read as every other general date of the program (four year digits, the time to the
// second, the date alone at midnight); numbers with the user's decimal separator.
TEST(SetGridRow, ValuesBecomeTheGeneralTexts)
{
    const QDateTime afternoon(QDate(2026, 12, 12), QTime(14, 5, 9));
    const QDateTime midnight(QDate(2026, 12, 12), QTime(0, 0));
    grid::GridModel g;
    g.SetRows(1);
    g.SetCols(4);
    {
        // The US guard's block ends before the German guard starts, so each expectation reads
        // under a single locale. A float 0.5 shows as "0.5" and a bool as "True".
        LocaleGuard us(QLocale::English, QLocale::UnitedStates);
        gridrows::SetGridRow(g, 0, 0, false, {afternoon, midnight, 0.5f, true});
        EXPECT_EQ(Row(g, 0), QStringList({"12/12/2026 2:05:09 PM", "12/12/2026", "0.5", "True"}));
    }
    // The same row is overwritten under German settings. 1234.5 gets the comma and no group
    // separator.
    LocaleGuard de(QLocale::German, QLocale::Germany);
    gridrows::SetGridRow(g, 0, 0, false, {afternoon, midnight, 0.5f, 1234.5});
    EXPECT_EQ(Row(g, 0), QStringList({"12.12.2026 14:05:09", "12.12.2026", "0,5", "1234,5"}));
}
