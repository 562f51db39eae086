// The grid control: a table of text cells with per-cell colours and alignment, fixed
// (heading) rows and columns, hidden rows and columns, column widths in twips, merged runs of
// equal cells, and edit hooks through which a page can refuse an edit or a typed key.
// It is a Qt item model, so GridView shows it, and tests drive it without any view.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace grid {

enum class Align { General, Left, Center, Right };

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
    // Empties every cell and resets colours, keeping size and column widths.
    void Clear();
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

    // The back colour of fixed cells (the heading colour of the pages).
    static QColor FixedBackColor();

signals:
    void LayoutChanged();  // widths, hidden rows/columns, merges or fixed counts changed

private:
    struct Cell {
        QString text;
        QColor back;
        QColor fore;
        Align align = Align::General;
        bool bold = false;
        bool locked = false;
    };
    bool InRange(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }
    Cell& At(int row, int col) { return cells_[static_cast<size_t>(row) * cols_ + col]; }
    const Cell& At(int row, int col) const { return cells_[static_cast<size_t>(row) * cols_ + col]; }
    void Resize(int rows, int cols);
    void CellChanged(int row, int col);

    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    std::vector<Cell> cells_;
    std::vector<int> colWidth_;
    std::vector<bool> colHidden_;
    std::vector<Align> colAlign_;
    std::vector<bool> colMerge_;
    std::vector<int> rowHeight_;
    std::vector<bool> rowHidden_;
    std::vector<bool> rowMerge_;
    bool editable_ = false;
    QString comboList_;
    int updating_ = 0;
};

}  // namespace grid
