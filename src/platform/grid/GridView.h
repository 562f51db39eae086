// A QTableView that shows a GridModel the way the pages expect a grid control: fixed rows
// and columns drawn as headings, column widths in twips, hidden rows and columns, merged
// cells as spans, and in-place editing that goes through the model's edit hooks. The fixed rows
// stay at the top while the other rows scroll under them.
#pragma once

#include "platform/grid/GridModel.h"

#include <QTableView>

namespace grid {

class FixedRowsView;

class GridView : public QTableView {
    Q_OBJECT

public:
    explicit GridView(QWidget* parent = nullptr);

    GridModel& Model() { return *model_; }
    const GridModel& Model() const { return *model_; }

    // The current cell.
    int Row() const;
    int Col() const;
    void SetCurrentCell(int row, int col);

    // Re-applies widths, hidden rows/columns and merges from the model.
    void ApplyLayout();

    // Vertical scrolling by rows: the row shown at the top (kept within the grid's rows) and the
    // last row whose whole height is in view (the last row when every row fits). They measure
    // the view as it is on the screen, so a view not shown yet gives no useful answer.
    void SetTopRow(int row);
    int TopRow() const;
    int BottomRow() const;
    // Row 0 shown as column headings that stay in view while the rows scroll (the row itself
    // keeps its texts; only the view shows it apart).
    void SetHeadingRowFrozen(bool frozen);

    // The width, in twips, that a column needs to show its widest text whole in the view's font
    // (headings included; a text merged across several columns does not count; of the rows a
    // row source makes, the first 64 and those made so far).
    int TextWidth(int col) const;
    // The width, in twips, a column has now (the model's, or the view's default).
    int CurrentWidth(int col) const;
    // What a column of numbers that grow down the rows needs: its measured texts and the last
    // shown row's, in twips.
    int NumberTextWidth(int col) const;
    // Widens a column of row numbers to hold its widest number whole in the view's font; a
    // width that holds them already stays.
    void FitNumberColumn(int col);
    // Widens the last shown column of every run of merged cells whose text is wider than the
    // run's columns together, by what the text lacks; runs wide enough are left as they are.
    void WidenMergedRuns();
    // Fits the widths of columns firstCol..lastCol to their texts (TextWidth), wider or narrower.
    void AutoSize(int firstCol, int lastCol);

    // Keeps a row made visible clear of the fixed rows drawn over the top of the scrolled view.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void RowColChanged(int row, int col);
    // The grid got or lost the input focus (its own cell editor does not count as another
    // control).
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void updateGeometries() override;
    // A new font gives the rows the same room around their text as at the old one.
    void changeEvent(QEvent* event) override;

private:
    // A row's height in pixels at the view's font where the grid does not set it: the text's
    // height and a few pixels of room, so glyphs never touch the grid lines.
    int DefaultRowPixels() const;
    // The fixed rows' height in pixels, as the view draws them.
    int FixedHeight() const;
    // The pixels a cell's text needs in the view's font, its margins and grid lines included.
    int CellTextPixels(int row, int col) const;
    // Copies widths, hidden columns, the fixed rows' heights and their spans to the view that
    // keeps the fixed rows in place, and places it.
    void MirrorFixedRows();
    void PlaceFixedRows();

    GridModel* model_;
    bool headingFrozen_ = false;
    // Drawn over the top of the viewport while the rows are scrolled: the fixed rows alone,
    // never scrolled vertically, its columns kept in step with the view's.
    FixedRowsView* fixedRows_;
};

}  // namespace grid
