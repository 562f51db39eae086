// The grid control: a table of text cells with per-cell colours and alignment, fixed
// (heading) rows and columns, hidden rows and columns, column widths in twips, merged runs of
// equal cells, and edit hooks through which a page can refuse an edit or a typed key.
// It is a Qt item model, so GridView shows it, and tests drive it without any view.
//
// A long table gives the grid a row source instead of cells: the rows from the source's first
// row on are made by the source when a view shows them or a caller reads them, and only the
// rows in use are kept (a few hundred at most). Reads answer alike for made and stored rows; a
// write to a sourced row keeps that row as stored cells from then on.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace grid {

enum class Align { General, Left, Center, Right };
// How a column's cells compare when the grid is sorted.
enum class ColType { Text, Date };

// What one cell holds.
struct Cell {
    QString text;
    QColor back;
    QColor fore;
    Align align = Align::General;
    bool bold = false;
    bool locked = false;
    QDateTime date;  // the date the text shows, for a date-typed column's sort (SetCellDate)
};

// Makes the cells of a grid row on demand.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Fills `cells` (one per column, each empty) for grid row `row`.
    virtual void MakeRow(int row, std::vector<Cell>& cells) const = 0;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);

    // Size. New cells are empty; shrinking drops cells.
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    void SetRows(int rows);
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void SetFixedRows(int n);
    void SetFixedCols(int n);
    // Empties every cell and resets colours, keeping size and column widths (sourced rows become
    // empty rows; the source is dropped).
    void Clear();

    // Rows firstRow .. firstRow + rows - 1 come from the source from now on (Rows grows or
    // shrinks to firstRow + rows); the rows before firstRow keep their cells. A later SetRows
    // above firstRow keeps the source (which answers for every row), at or below it drops it.
    void SetRowSource(int firstRow, int rows, std::shared_ptr<const RowSource> source);
    const RowSource* Source() const { return source_.get(); }
    // The first row of the sourced part (Rows() when there is none).
    int SourcedFrom() const { return ownRows_; }
    // Whether the row's cells are at hand without asking the source.
    bool RowReady(int row) const;
    // How many rows the source has made since it was set.
    int64_t RowsMade() const { return rowsMade_; }
    // Many cell changes shown as one: between BeginUpdate and EndUpdate no single cell change is
    // announced to the views; the last EndUpdate announces the whole grid once.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    // Cells. Out-of-range reads give empty values; out-of-range writes are ignored.
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    QColor CellBackColor(int row, int col) const;  // invalid colour: the grid's own
    void SetCellBackColor(int row, int col, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, const QColor& color);
    Align CellAlignment(int row, int col) const;
    void SetCellAlignment(int row, int col, Align align);
    void SetColAlignment(int col, Align align);
    bool CellBold(int row, int col) const;
    void SetCellBold(int row, int col, bool bold);
    // Headings of row 0 from "A|B|C" (the column count grows to fit).
    void SetFormatString(const QString& format);

    // Columns and rows.
    int ColWidth(int col) const;  // twips; -1: default
    void SetColWidth(int col, int twips);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    int RowHeight(int row) const;  // twips; -1: default
    void SetRowHeight(int row, int twips);
    // Columns 0..Cols-1 that are not hidden.
    int VisibleCols() const;

    // Sorting. A date-typed column compares its cells as dates: the date a cell was given with
    // SetCellDate, else its text read in the locale's short date and time form; a cell that holds
    // no date comes before every date. Other columns compare as texts (numbers as numbers, letter
    // case aside), an empty cell before any text.
    ColType ColDataType(int col) const;
    void SetColDataType(int col, ColType type);
    // The cell's text together with the date it shows (kept until its text is set again).
    void SetCellDate(int row, int col, const QDateTime& date, const QString& text);
    QDateTime CellDate(int row, int col) const;
    // Orders the whole rows firstRow..lastRow by one column, ascending or descending; rows whose
    // keys are equal keep their order. Rows keep their cells, colours and formats.
    void Sort(int firstRow, int lastRow, int col, bool ascending);

    // Merging: neighbouring cells of a merged row (or column) with equal text show as one.
    void SetMergeRow(int row, bool merge);
    bool MergeRow(int row) const;
    void SetMergeCol(int col, bool merge);
    bool MergeCol(int col) const;
    // The run of equal merged cells that (row, col) belongs to: first column and count
    // for a merged row (count 1 when not merged); likewise for a merged column.
    std::pair<int, int> MergedColumnRun(int row, int col) const;
    std::pair<int, int> MergedRowRun(int row, int col) const;

    // Editing. Editable() switches in-place editing of non-fixed cells on or off.
    bool Editable() const { return editable_; }
    void SetEditable(bool editable);
    void SetCellLocked(int row, int col, bool locked);
    bool CellLocked(int row, int col) const;
    // Column values offered as a drop-down list while a cell of the row is edited ("a|b|c").
    void SetComboList(const QString& list) { comboList_ = list; }
    QString ComboList() const { return comboList_; }

    // Hooks. BeforeEdit returns false to refuse starting an edit; KeyPressEdit gets the
    // editor's text and the typed character and may change the character or return false
    // to drop it; ValidateEdit may change the final text or return false to keep the
    // editor open; AfterEdit runs after the new text is stored.
    std::function<bool(int row, int col)> BeforeEdit;
    std::function<bool(int row, int col, const QString& editorText, QChar& key)> KeyPressEdit;
    std::function<void(int row, int col, const QString& editorText)> ChangeEdit;
    std::function<bool(int row, int col, QString& text)> ValidateEdit;
    std::function<void(int row, int col)> AfterEdit;

    // Runs an edit as the view does: BeforeEdit, ValidateEdit, store, AfterEdit.
    // Returns whether the text was stored.
    bool CommitEdit(int row, int col, QString text);
    // Whether an edit of the cell may start (editable, not fixed, not locked, BeforeEdit).
    bool CanStartEdit(int row, int col);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The column headings a view shows above its rows: the texts of row 0.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The back colour of fixed cells (the heading colour of the pages).
    static QColor FixedBackColor();

signals:
    void LayoutChanged();  // widths, hidden rows/columns, merges or fixed counts changed

private:
    bool InRange(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }
    // The cell for writing: a sourced row becomes a stored row of its own first.
    Cell& At(int row, int col);
    const Cell& At(int row, int col) const;
    const std::vector<Cell>& MadeRow(int row) const;
    void DropSourcedRows();
    void Resize(int rows, int cols);
    void CellChanged(int row, int col);

    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    std::vector<Cell> cells_;  // rows 0 .. ownRows_ - 1
    int ownRows_ = 0;          // rows from here on are sourced (or empty)
    std::shared_ptr<const RowSource> source_;
    std::unordered_map<int, std::vector<Cell>> written_;     // sourced rows written to since
    mutable std::unordered_map<int, std::vector<Cell>> made_;  // rows made lately
    mutable int64_t rowsMade_ = 0;
    std::vector<int> colWidth_;
    std::vector<bool> colHidden_;
    std::vector<Align> colAlign_;
    std::vector<bool> colMerge_;
    std::vector<ColType> colType_;
    std::vector<int> rowHeight_;
    std::vector<bool> rowHidden_;
    std::vector<bool> rowMerge_;
    bool editable_ = false;
    QString comboList_;
    int updating_ = 0;
};

}  // namespace grid
