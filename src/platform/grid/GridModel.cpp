/*
 * Qt table model for a grid of cells kept in three stores. Rows below ownRows_ sit in the flat
 * row-major vector cells_, with cols_ cells per row. Rows above that come from a RowSource and are
 * cached in made_; a row moves into written_ the first time one of its cells is changed. At
 * chooses among these by row, and per-column and per-row vectors hold widths, heights, hidden
 * flags, alignment, merge flags and column types. Edits pass through CanStartEdit, setData and
 * CommitEdit, with optional BeforeEdit, ValidateEdit and AfterEdit callbacks. While updating_ is
 * above zero, per-cell change signals are held back until EndUpdate.
 */
#include "platform/grid/GridModel.h"

#include <QFont>

#include <utility>

namespace grid {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

QColor GridModel::FixedBackColor()
{
    // The background data() gives to fixed cells that have no colour of their own.
    return QColor(224, 224, 224);
}

void GridModel::Resize(int rows, int cols)
{
    // Negative sizes become 0. When the size does not change, the method returns before
    // beginResetModel, so views are not reset.
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    if (rows == rows_ && cols == cols_)
        return;
    beginResetModel();
    // ownRows_ can be below rows_ even without a source, for example after Clear, when the rows
    // above it read as blank. Those rows count as sourced too.
    const bool sourced = source_ || ownRows_ < rows_;
    int own = sourced ? std::min(ownRows_, rows) : rows;
    // Shrinking to within the own rows drops the source entirely. For example, with ownRows_ 2 and
    // a source: Resize(2, c) leaves only the own rows, while Resize(50, c) keeps rows 0 and 1 own
    // and asks the source for rows 2 to 49.
    if (sourced && rows <= ownRows_) {
        DropSourcedRows();
        own = rows;
    }
    // A fresh vector is needed because the row stride changes with the column count. Going from
    // 3×4 to 3×2, cell (1,1) moves from index 5 to index 3.
    std::vector<Cell> cells(static_cast<size_t>(own) * cols);
    for (int r = 0; r < std::min(own, ownRows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[static_cast<size_t>(r) * cols + c] = cells_[static_cast<size_t>(r) * cols_ + c];
    cells_ = std::move(cells);
    // Written rows at or past the new row count go. The rest are padded with blank cells or cut to
    // the new column count.
    for (auto it = written_.begin(); it != written_.end();) {
        if (it->first >= rows) {
            it = written_.erase(it);
        } else {
            it->second.resize(static_cast<size_t>(cols));
            ++it;
        }
    }
    // Cached rows have the old width, so they are dropped and will be made again from the source
    // at the new width.
    if (cols != cols_)
        made_.clear();
    ownRows_ = own;
    rows_ = rows;
    cols_ = cols;
    // New columns and rows get width or height -1, not hidden, General alignment, unmerged and
    // Text type. Shrinking truncates these vectors.
    colWidth_.resize(cols, -1);
    colHidden_.resize(cols, false);
    colAlign_.resize(cols, Align::General);
    colMerge_.resize(cols, false);
    colType_.resize(cols, ColType::Text);
    rowHeight_.resize(rows, -1);
    rowHidden_.resize(rows, false);
    rowMerge_.resize(rows, false);
    fixedRows_ = std::min(fixedRows_, rows_);
    fixedCols_ = std::min(fixedCols_, cols_);
    endResetModel();
    emit LayoutChanged();
}

// Leaves rows_ and ownRows_ as they are, so rows above ownRows_ then read as the blank row from
// MadeRow.
void GridModel::DropSourcedRows()
{
    source_.reset();
    written_.clear();
    made_.clear();
}

// Rows below firstRow stay own cells, and rows firstRow to firstRow+rows-1 come from source. For
// example, firstRow 1 with 1000 rows keeps a header row 0 and gives rows_ 1001. Own rows that did
// not exist before come in blank.
void GridModel::SetRowSource(int firstRow, int rows, std::shared_ptr<const RowSource> source)
{
    firstRow = std::max(0, firstRow);
    rows = std::max(0, rows);
    beginResetModel();
    DropSourcedRows();
    std::vector<Cell> cells(static_cast<size_t>(firstRow) * cols_);
    // Copies only the rows that existed both as own cells and within rows_.
    for (int r = 0; r < std::min(firstRow, std::min(ownRows_, rows_)); ++r)
        for (int c = 0; c < cols_; ++c)
            cells[static_cast<size_t>(r) * cols_ + c] = cells_[static_cast<size_t>(r) * cols_ + c];
    cells_ = std::move(cells);
    ownRows_ = firstRow;
    rows_ = firstRow + rows;
    source_ = std::move(source);
    // Counts MakeRow calls since this source was set.
    rowsMade_ = 0;
    // The sourced rows start with the grid's own height, visible and unmerged.
    rowHeight_.resize(static_cast<size_t>(firstRow));
    rowHidden_.resize(static_cast<size_t>(firstRow));
    rowMerge_.resize(static_cast<size_t>(firstRow));
    // The shrink to firstRow just above is what discards the old rows' values; growing alone would
    // keep the entries already there.
    rowHeight_.resize(static_cast<size_t>(rows_), -1);
    rowHidden_.resize(static_cast<size_t>(rows_), false);
    rowMerge_.resize(static_cast<size_t>(rows_), false);
    fixedRows_ = std::min(fixedRows_, rows_);
    endResetModel();
    emit LayoutChanged();
}

// True when reading the row will not call the source: the row is own, there is no source, or it is
// already written or cached.
bool GridModel::RowReady(int row) const
{
    return row < ownRows_ || !source_ || written_.count(row) > 0 || made_.count(row) > 0;
}

const std::vector<Cell>& GridModel::MadeRow(int row) const
{
    // With no source, a per-thread row of blank cells is refilled on every call. The reference
    // stays good only until the next call on the same thread.
    if (!source_) {
        static thread_local std::vector<Cell> blank;
        blank.assign(static_cast<size_t>(cols_), Cell{});
        return blank;
    }
    if (const auto it = made_.find(row); it != made_.end())
        return it->second;
    // A few screens of rows are kept; scrolling on makes the next ones.
    constexpr size_t kKeep = 512;
    // Clearing the whole cache makes references returned earlier by MadeRow invalid. This is why
    // MergedColumnRun and MergedRowRun copy the text before reading other cells.
    if (made_.size() >= kKeep)
        made_.clear();
    std::vector<Cell> cells(static_cast<size_t>(cols_));
    source_->MakeRow(row, cells);
    // Forces the width to cols_, whatever MakeRow did to the vector.
    cells.resize(static_cast<size_t>(cols_));
    ++rowsMade_;
    return made_.emplace(row, std::move(cells)).first->second;
}

// Performs no bounds check; callers test InRange first. The search order is own cells, then
// written rows, then made rows.
const Cell& GridModel::At(int row, int col) const
{
    if (row < ownRows_)
        return cells_[static_cast<size_t>(row) * cols_ + col];
    if (const auto it = written_.find(row); it != written_.end())
        return it->second[static_cast<size_t>(col)];
    return MadeRow(row)[static_cast<size_t>(col)];
}

Cell& GridModel::At(int row, int col)
{
    if (row < ownRows_)
        return cells_[static_cast<size_t>(row) * cols_ + col];
    auto it = written_.find(row);
    if (it == written_.end()) {
        // Copied rather than referenced, because the erase on the next line destroys the cached
        // vector. The first write to a sourced row moves it into written_, where later reads find
        // it before made_.
        std::vector<Cell> cells = MadeRow(row);
        made_.erase(row);
        it = written_.emplace(row, std::move(cells)).first;
    }
    return it->second[static_cast<size_t>(col)];
}

void GridModel::SetRows(int rows) { Resize(rows, cols_); }
void GridModel::SetCols(int cols) { Resize(rows_, cols); }

void GridModel::SetFixedRows(int n)
{
    // The whole grid is reported changed because fixed cells differ in background and alignment in
    // data().
    fixedRows_ = std::clamp(n, 0, rows_);
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    emit LayoutChanged();
}

void GridModel::SetFixedCols(int n)
{
    fixedCols_ = std::clamp(n, 0, cols_);
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    emit LayoutChanged();
}

// Blanks the own cells and drops the source, but keeps rows_, cols_ and all row and column
// formats. Rows above ownRows_ therefore read as blank.
void GridModel::Clear()
{
    beginResetModel();
    for (Cell& cell : cells_)
        cell = Cell{};
    DropSourcedRows();
    endResetModel();
}

void GridModel::EndUpdate()
{
    // Does nothing when the count is already 0. When the count falls to 0, one dataChanged covers
    // the whole grid in place of the signals held back for each cell.
    if (updating_ > 0 && --updating_ == 0 && rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

void GridModel::CellChanged(int row, int col)
{
    if (updating_ > 0)
        return;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
}

QString GridModel::TextMatrix(int row, int col) const
{
    return InRange(row, col) ? At(row, col).text : QString();
}

void GridModel::SetTextMatrix(int row, int col, const QString& text)
{
    if (!InRange(row, col))
        return;
    At(row, col).text = text;
    // Setting the text resets the cell's date to a null QDateTime. The first At call may move a
    // sourced row into written_; the second then finds it there.
    At(row, col).date = QDateTime();
    CellChanged(row, col);
}

QColor GridModel::CellBackColor(int row, int col) const
{
    return InRange(row, col) ? At(row, col).back : QColor();
}

void GridModel::SetCellBackColor(int row, int col, const QColor& color)
{
    if (!InRange(row, col))
        return;
    At(row, col).back = color;
    CellChanged(row, col);
}

QColor GridModel::CellForeColor(int row, int col) const
{
    return InRange(row, col) ? At(row, col).fore : QColor();
}

void GridModel::SetCellForeColor(int row, int col, const QColor& color)
{
    if (!InRange(row, col))
        return;
    At(row, col).fore = color;
    CellChanged(row, col);
}

Align GridModel::CellAlignment(int row, int col) const
{
    if (!InRange(row, col))
        return Align::General;
    const Align own = At(row, col).align;
    // A cell's own alignment wins unless it is General, in which case the column's alignment
    // applies.
    return own != Align::General ? own : colAlign_[col];
}

void GridModel::SetCellAlignment(int row, int col, Align align)
{
    if (!InRange(row, col))
        return;
    At(row, col).align = align;
    CellChanged(row, col);
}

void GridModel::SetColAlignment(int col, Align align)
{
    if (col < 0 || col >= cols_)
        return;
    colAlign_[col] = align;
    // Emitted directly, so it is not held back while updating_ is above zero, unlike CellChanged.
    if (rows_ > 0)
        emit dataChanged(index(0, col), index(rows_ - 1, col));
}

bool GridModel::CellBold(int row, int col) const
{
    return InRange(row, col) && At(row, col).bold;
}

void GridModel::SetCellBold(int row, int col, bool bold)
{
    if (!InRange(row, col))
        return;
    At(row, col).bold = bold;
    CellChanged(row, col);
}

void GridModel::SetFormatString(const QString& format)
{
    // Titles are separated by "|". For example, "Name|Size|Date" on an empty grid gives 3 columns,
    // 1 row and 1 fixed row, with the titles in row 0. Columns only grow here, and an empty format
    // still yields one empty title.
    const QStringList titles = format.split(QLatin1Char('|'));
    if (titles.size() > cols_)
        SetCols(static_cast<int>(titles.size()));
    if (rows_ == 0)
        SetRows(1);
    if (fixedRows_ == 0)
        SetFixedRows(1);
    for (int c = 0; c < titles.size(); ++c)
        SetTextMatrix(0, c, titles.at(c));
}

int GridModel::ColWidth(int col) const
{
    return (col >= 0 && col < cols_) ? colWidth_[col] : -1;
}

void GridModel::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= cols_)
        return;
    // Negative widths are stored as 0, so -1 appears only for columns never set.
    colWidth_[col] = std::max(0, twips);
    emit LayoutChanged();
}

bool GridModel::ColHidden(int col) const
{
    return col >= 0 && col < cols_ && colHidden_[col];
}

void GridModel::SetColHidden(int col, bool hidden)
{
    if (col < 0 || col >= cols_)
        return;
    colHidden_[col] = hidden;
    emit LayoutChanged();
}

bool GridModel::RowHidden(int row) const
{
    return row >= 0 && row < rows_ && rowHidden_[row];
}

void GridModel::SetRowHidden(int row, bool hidden)
{
    if (row < 0 || row >= rows_)
        return;
    rowHidden_[row] = hidden;
    emit LayoutChanged();
}

int GridModel::RowHeight(int row) const
{
    return (row >= 0 && row < rows_) ? rowHeight_[row] : -1;
}

void GridModel::SetRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows_)
        return;
    rowHeight_[row] = std::max(0, twips);
    emit LayoutChanged();
}

int GridModel::VisibleCols() const
{
    int n = 0;
    for (int c = 0; c < cols_; ++c)
        n += colHidden_[c] ? 0 : 1;
    return n;
}

void GridModel::SetMergeRow(int row, bool merge)
{
    if (row < 0 || row >= rows_)
        return;
    rowMerge_[row] = merge;
    emit LayoutChanged();
}

bool GridModel::MergeRow(int row) const
{
    return row >= 0 && row < rows_ && rowMerge_[row];
}

void GridModel::SetMergeCol(int col, bool merge)
{
    if (col < 0 || col >= cols_)
        return;
    colMerge_[col] = merge;
    emit LayoutChanged();
}

bool GridModel::MergeCol(int col) const
{
    return col >= 0 && col < cols_ && colMerge_[col];
}

std::pair<int, int> GridModel::MergedColumnRun(int row, int col) const
{
    if (!InRange(row, col) || !rowMerge_[row])
        return {col, 1};
    // With merging on for this row, the run spreads left and right over neighbouring cells with
    // equal text. For texts "A","A","B", col 1 gives {0, 2}.
    const QString text = At(row, col).text;  // a copy: reading on may make other rows
    int first = col;
    while (first > 0 && At(row, first - 1).text == text)
        --first;
    int last = col;
    while (last + 1 < cols_ && At(row, last + 1).text == text)
        ++last;
    return {first, last - first + 1};
}

std::pair<int, int> GridModel::MergedRowRun(int row, int col) const
{
    if (!InRange(row, col) || !colMerge_[col])
        return {row, 1};
    const QString text = At(row, col).text;  // a copy: reading on may make other rows
    int first = row;
    while (first > 0 && At(first - 1, col).text == text)
        --first;
    int last = row;
    // May read many sourced rows, and each one not yet cached calls the source.
    while (last + 1 < rows_ && At(last + 1, col).text == text)
        ++last;
    return {first, last - first + 1};
}

void GridModel::SetEditable(bool editable)
{
    editable_ = editable;
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

void GridModel::SetCellLocked(int row, int col, bool locked)
{
    if (!InRange(row, col))
        return;
    At(row, col).locked = locked;
    CellChanged(row, col);
}

bool GridModel::CellLocked(int row, int col) const
{
    return InRange(row, col) && At(row, col).locked;
}

bool GridModel::CanStartEdit(int row, int col)
{
    // std::as_const selects the const At, so checking a cell never moves a sourced row into
    // written_. BeforeEdit, when set, can still refuse the edit.
    if (!editable_ || !InRange(row, col) || row < fixedRows_ || col < fixedCols_ || std::as_const(*this).At(row, col).locked)
        return false;
    return !BeforeEdit || BeforeEdit(row, col);
}

bool GridModel::CommitEdit(int row, int col, QString text)
{
    if (!InRange(row, col))
        return false;
    // Only the range is checked here; editable_ and locked are checked in CanStartEdit and flags.
    // A refusal from ValidateEdit leaves the cell unchanged.
    if (ValidateEdit && !ValidateEdit(row, col, text))
        return false;
    SetTextMatrix(row, col, text);
    if (AfterEdit)
        AfterEdit(row, col);
    return true;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !InRange(index.row(), index.column()))
        return {};
    const int row = index.row();
    const int col = index.column();
    const Cell& cell = At(row, col);
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell.text;
    case Qt::BackgroundRole:
        if (cell.back.isValid())
            return cell.back;
        // The cell's own colour wins; otherwise fixed cells get the grey from FixedBackColor.
        return fixed ? QVariant(FixedBackColor()) : QVariant();
    case Qt::ForegroundRole:
        return cell.fore.isValid() ? QVariant(cell.fore) : QVariant();
    case Qt::TextAlignmentRole: {
        const Align align = CellAlignment(row, col);
        switch (align) {
        case Align::Left: return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Align::Center: return int(Qt::AlignCenter);
        case Align::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
        case Align::General: break;
        }
        // General: numbers right, text left, headings centred.
        if (fixed && row < fixedRows_)
            return int(Qt::AlignCenter);
        bool number = false;
        cell.text.toDouble(&number);
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::FontRole:
        if (cell.bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        break;
    }
    return {};
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    return CommitEdit(index.row(), index.column(), value.toString());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row 0 doubles as the horizontal header. A section out of range gives an empty QString
    // through TextMatrix.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return TextMatrix(0, section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = index.row();
    const int col = index.column();
    // Reads through the const At because flags is const, so asking about a sourced row never moves
    // it into written_.
    if (editable_ && row >= fixedRows_ && col >= fixedCols_ && !At(row, col).locked)
        f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace grid
