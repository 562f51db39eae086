/*
 * Sorts the texts of clicked events and finds the calibration whose certificate a right click on
 * the history table may offer. Graph markers must match a whole word. Table cells are compared by
 * their first four characters, so a longer cell text such as "WARNING H" still links.
 */
#include "mainwindow/dataview/DrillDown.h"

#include "platform/grid/GridModel.h"

namespace dataview {

namespace {
const QString kNoValue = QStringLiteral("-----");
}  // namespace

EventLink GraphEventLink(const QString& text)
{
    if (text == QLatin1String("MODE"))
        return EventLink::IntervalMode;
    for (const char* word : {"WARNING", "ALARM", "OVER", "DOWN", "PANIC"})
        if (text == QLatin1String(word))
            return EventLink::AlarmTrend;
    return EventLink::None;
}

EventLink CellEventLink(const QString& text)
{
    const QString head = text.left(4);
    if (head == QLatin1String("MODE"))
        return EventLink::IntervalMode;
    for (const char* word : {"WARN", "ALAR", "OVER", "DOWN", "PANI"})
        if (head == QLatin1String(word))
            return EventLink::AlarmTrend;
    return EventLink::None;
}

std::optional<int> CertificateBeforeRow(const grid::GridModel& table, int row, int col)
{
    if (row < 1 || col < 1 || row >= table.Rows())
        return std::nullopt;
    // Maps any row of a three-row calibration block (Gas, Before, After) to its Before row: rows
    // 1, 2 and 3 all give 2, and rows 4, 5 and 6 give 5.
    const int before = row % 3 == 0 ? row - 1 : row % 3 == 1 ? row + 1 : row;
    if (before + 1 >= table.Rows())
        return std::nullopt;
    // Only columns 3 to 8 are checked, fewer if the table is narrower; one gas with a value before
    // and "-----" after is enough to withhold the menu.
    for (int c = 3; c <= 8 && c < table.Cols(); ++c)
        if (table.TextMatrix(before, c) != kNoValue && table.TextMatrix(before + 1, c) == kNoValue)
            return std::nullopt;
    return before;
}

}  // namespace dataview
