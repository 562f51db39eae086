/*
 * Exercises GridModel on its own and through a GridView. Cells are kept when the grid is resized,
 * and writes out of range are dropped. A '|' format string builds a heading row. Column widths are
 * given in twips and hidden columns are tracked. Rows can merge equal neighbouring cells. Editing
 * passes through a chain of checks and hooks.
 */
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"

#include <gtest/gtest.h>

using grid::GridModel;

TEST(GridModel, CellsSurviveResizeAndOutOfRangeIsHarmless)
{
    GridModel m;
    m.SetRows(3);
    m.SetCols(2);
    // The cell is set at two columns and must survive widening to four.
    m.SetTextMatrix(1, 1, "x");
    m.SetCellBackColor(1, 1, Qt::red);
    m.SetCols(4);
    EXPECT_EQ(m.TextMatrix(1, 1), "x");
    EXPECT_EQ(m.CellBackColor(1, 1), QColor(Qt::red));
    // A write past the last row and column is dropped, and reading there gives an empty text
    // rather than failing.
    m.SetTextMatrix(9, 9, "ignored");
    EXPECT_EQ(m.TextMatrix(9, 9), "");
    // Shrinking to one row discards row 1, so its text reads back empty.
    m.SetRows(1);
    EXPECT_EQ(m.TextMatrix(1, 1), "");
    EXPECT_EQ(m.rowCount(), 1);
}

TEST(GridModel, FormatStringMakesHeadingRow)
{
    GridModel m;
    // Each '|'-separated field becomes a heading in row 0, which becomes the single fixed row and
    // cannot be edited.
    m.SetFormatString("Gas|Enable|Current Reading");
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_EQ(m.FixedRows(), 1);
    EXPECT_EQ(m.TextMatrix(0, 2), "Current Reading");
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(GridModel, HiddenColumnsAndWidths)
{
    GridModel m;
    m.SetRows(1);
    m.SetCols(4);
    m.SetColHidden(2, true);
    m.SetColWidth(1, 1500);
    EXPECT_EQ(m.VisibleCols(), 3);
    EXPECT_EQ(m.ColWidth(1), 1500);
    // A column that was never given a width reports -1.
    EXPECT_EQ(m.ColWidth(0), -1);
    grid::GridView view;
    view.Model().SetRows(2);
    view.Model().SetCols(3);
    view.Model().SetColWidth(0, 1500);
    view.Model().SetColWidth(1, 400);  // 26.7 pixels: the nearest pixel, as every twips size
    view.Model().SetColHidden(2, true);
    // The view turns twips into pixels at 15 twips per pixel: 1500 gives 100, and 400 gives 26.7,
    // rounded to 27.
    EXPECT_EQ(view.columnWidth(0), 100);
    EXPECT_EQ(view.columnWidth(1), 27);
    EXPECT_TRUE(view.isColumnHidden(2));
}

TEST(GridModel, MergedRowRunsJoinEqualNeighbours)
{
    GridModel m;
    m.SetRows(1);
    m.SetCols(5);
    for (int c = 0; c < 5; ++c)
        m.SetTextMatrix(0, c, c < 3 ? "A" : "B");
    // MergedColumnRun gives the first column and the count of the run holding the cell; an
    // unmerged cell is a run of one.
    EXPECT_EQ(m.MergedColumnRun(0, 1), std::make_pair(1, 1));  // not merged yet
    m.SetMergeRow(0, true);
    // Columns 0–2 hold "A" and 3–4 hold "B", so merging makes runs (0, 3) and (3, 2).
    EXPECT_EQ(m.MergedColumnRun(0, 1), std::make_pair(0, 3));
    EXPECT_EQ(m.MergedColumnRun(0, 4), std::make_pair(3, 2));
}

TEST(GridModel, EditHooksCanRefuseAndRewrite)
{
    GridModel m;
    m.SetRows(3);
    m.SetCols(2);
    m.SetFixedRows(1);
    m.SetFixedCols(1);
    // CanStartEdit refuses in turn when editing is off, in a fixed row or column, in a locked
    // cell, or when BeforeEdit says no.
    EXPECT_FALSE(m.CanStartEdit(1, 1)) << "editing is off";
    m.SetEditable(true);
    EXPECT_FALSE(m.CanStartEdit(0, 1)) << "fixed row";
    EXPECT_FALSE(m.CanStartEdit(1, 0)) << "fixed column";
    EXPECT_TRUE(m.CanStartEdit(1, 1));
    m.SetCellLocked(2, 1, true);
    EXPECT_FALSE(m.CanStartEdit(2, 1));
    m.BeforeEdit = [](int row, int) { return row != 1; };
    EXPECT_FALSE(m.CanStartEdit(1, 1));

    int after = 0;
    // ValidateEdit may refuse the text or rewrite it through the reference before it is stored.
    m.ValidateEdit = [](int, int, QString& text) {
        if (text.isEmpty())
            return false;
        text = text.toUpper();
        return true;
    };
    m.AfterEdit = [&](int, int) { ++after; };
    // A refused commit returns false and never reaches AfterEdit.
    EXPECT_FALSE(m.CommitEdit(1, 1, ""));
    EXPECT_EQ(after, 0);
    // setData with EditRole goes through the same hooks: the text is stored uppercased and
    // AfterEdit runs once.
    EXPECT_TRUE(m.setData(m.index(1, 1), "abc", Qt::EditRole));
    EXPECT_EQ(m.TextMatrix(1, 1), "ABC");
    EXPECT_EQ(after, 1);
}
