// The sort of the grid and the column data types it follows.
#include "platform/grid/GridModel.h"

#include <QLocale>
#include <algorithm>
#include <numeric>
#include <utility>

namespace grid {

namespace {

// -1, 0 or 1 as a is before, equal to or after b in ascending order.
int CompareText(const QString& a, const QString& b)
{
    // Empty texts come before any non-empty text and equal each other: "" against "5" gives -1.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
    bool aNumber = false;
    bool bNumber = false;
    // Numeric order applies only when both texts parse as numbers in the current locale, so "9"
    // comes before "10".
    const double x = QLocale().toDouble(a, &aNumber);
    const double y = QLocale().toDouble(b, &bNumber);
    if (aNumber && bNumber)
        return x < y ? -1 : (y < x ? 1 : 0);
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareDate(const QDateTime& a, const QDateTime& b)
{
    // A missing (invalid) date comes before any date, and two missing dates are equal.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid() ? 0 : (a.isValid() ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

ColType GridModel::ColDataType(int col) const
{
    return col >= 0 && col < cols_ ? colType_[col] : ColType::Text;
}

void GridModel::SetColDataType(int col, ColType type)
{
    if (col >= 0 && col < cols_)
        colType_[col] = type;
}

void GridModel::SetCellDate(int row, int col, const QDateTime& date, const QString& text)
{
    if (!InRange(row, col))
        return;
    At(row, col).text = text;
    At(row, col).date = date;
    CellChanged(row, col);
}

QDateTime GridModel::CellDate(int row, int col) const
{
    if (!InRange(row, col))
        return {};
    const Cell& cell = At(row, col);
    // A date given with SetCellDate wins; an empty text yields the invalid date.
    if (cell.date.isValid() || cell.text.isEmpty())
        return cell.date;
    return QLocale().toDateTime(cell.text, QLocale::ShortFormat);
}

void GridModel::Sort(int firstRow, int lastRow, int col, bool ascending)
{
    // Out-of-range bounds are clamped to the grid, so Sort(-3, 99, ...) on 10 rows sorts rows
    // 0..9; fewer than two rows or a bad column does nothing.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, rows_ - 1);
    if (col < 0 || col >= cols_ || lastRow <= firstRow)
        return;
    const bool dates = colType_[col] == ColType::Date;
    std::vector<int> order(static_cast<size_t>(lastRow - firstRow + 1));
    std::iota(order.begin(), order.end(), firstRow);
    std::vector<QDateTime> keys;
    if (dates) {
        // Keys are indexed by absolute row and sized to rows_ so that keys[r] needs no offset;
        // each date is found once per row rather than parsed again in every comparison.
        keys.resize(static_cast<size_t>(rows_));
        for (int r = firstRow; r <= lastRow; ++r)
            keys[static_cast<size_t>(r)] = CellDate(r, col);
    }
    auto compare = [&](int a, int b) {
        // The const At reads a sourced row without turning it into a stored row.
        return dates ? CompareDate(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)])
                     : CompareText(std::as_const(*this).At(a, col).text, std::as_const(*this).At(b, col).text);
    };
    // Descending swaps the operands rather than negating the result, so equal keys still compare
    // false and stable_sort keeps their order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return ascending ? compare(a, b) < 0 : compare(b, a) < 0; });
    // Whole rows are copied out and written back in their new order (a sourced row written so
    // becomes a stored row, as any write to it does).
    std::vector<std::vector<Cell>> moved;
    moved.reserve(order.size());
    // Every row is copied out before any is written back, since writing in place would overwrite
    // rows not yet read.
    for (int r : order) {
        std::vector<Cell> row;
        row.reserve(static_cast<size_t>(cols_));
        for (int c = 0; c < cols_; ++c)
            row.push_back(std::as_const(*this).At(r, c));
        moved.push_back(std::move(row));
    }
    beginResetModel();
    for (size_t i = 0; i < moved.size(); ++i)
        for (int c = 0; c < cols_; ++c)
            At(firstRow + static_cast<int>(i), c) = std::move(moved[i][static_cast<size_t>(c)]);
    endResetModel();
}

}  // namespace grid
