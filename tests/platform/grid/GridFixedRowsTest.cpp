// A grid's fixed rows stay at the top while the other rows scroll: scrolled to the bottom, the
// top of the grid still shows the headings (in step with the columns' widths and horizontal
// scrolling), a click there reaches no cell, and the cell answers of the view are unchanged.
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/units/Twips.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <optional>

namespace {

class FixedRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(300, 200);
        grid::GridModel& m = view.Model();
        m.SetFormatString("Date|Time|Gas|Temperature");
        m.SetRows(500);
        for (int r = 1; r < m.Rows(); ++r)
            for (int c = 0; c < m.Cols(); ++c)
                m.SetTextMatrix(r, c, QString::number(r));
        for (int c = 0; c < m.Cols(); ++c)
            m.SetColWidth(c, 1500);
        view.show();
        QApplication::processEvents();
        view.selectionModel()->clear();  // no highlighted cell among the headings
    }

    // The view's top strip as drawn, as high as the fixed row.
    QImage HeadingStrip()
    {
        QApplication::processEvents();
        const QRect area = view.viewport()->geometry();
        return view.grab(QRect(area.topLeft(), QSize(area.width(), view.rowHeight(0)))).toImage();
    }

    grid::GridView view;
};

}  // namespace

TEST_F(FixedRows, TheHeadingsStayAtTheTopWhileTheRowsScroll)
{
    // Scrolled to the bottom the top strip looks as it does at the top, also with the columns
    // widened, hidden and scrolled sideways.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        if (step == 1) {
            view.Model().SetColWidth(0, 4000);
            view.Model().SetColHidden(1, true);
            view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
            ASSERT_GT(view.horizontalScrollBar()->value(), 0);
        }
        view.scrollToTop();
        const QImage atTop = HeadingStrip();
        EXPECT_EQ(atTop.pixelColor(4, 3), grid::GridModel::FixedBackColor());
        view.scrollToBottom();
        EXPECT_GT(view.rowAt(0), 400);
        EXPECT_EQ(view.rowAt(view.viewport()->height() - 1), 499);  // the last row is shown
        EXPECT_EQ(HeadingStrip(), atTop);
    }
}

TEST_F(FixedRows, AClickOnTheHeadingsReachesNoCell)
{
    view.scrollToBottom();
    QApplication::processEvents();
    const QPoint heading = view.viewport()->mapTo(&view, QPoint(10, 3));
    QWidget* under = view.childAt(heading);
    ASSERT_NE(under, nullptr);
    EXPECT_NE(under, view.viewport());  // the viewport's mouse handling sees no heading click
    // Below the headings the cells are the viewport's, with the usual answers.
    const QPoint cell(10, view.rowHeight(0) + view.rowHeight(1) + 3);
    EXPECT_EQ(view.childAt(view.viewport()->mapTo(&view, cell)), view.viewport());
    EXPECT_GT(view.rowAt(cell.y()), 400);
}

TEST_F(FixedRows, ACurrentCellIsNeverLeftUnderTheHeadingsAndTopRowHolds)
{
    view.scrollToBottom();
    const int top = view.rowAt(0);
    view.SetCurrentCell(top, 0);
    view.scrollTo(view.model()->index(top, 0));
    EXPECT_GE(view.rowViewportPosition(top), view.rowHeight(0));
    // A row asked to be at the top is at the top, as TopRow answers.
    view.SetTopRow(300);
    EXPECT_EQ(view.TopRow(), 300);
}

// A heading merged across columns that run past the view's right edge shows its text in the
// part of it that is in view, at the top and in the fixed rows kept in place while scrolled.
TEST(MergedHeading, ItsTextIsCentredInThePartInView)
{
    grid::GridView view;
    view.resize(300, 200);
    grid::GridModel& m = view.Model();
    m.SetCols(4);
    m.SetRows(60);
    m.SetFixedRows(1);
    m.SetMergeRow(0, true);
    for (int c = 1; c < 4; ++c)
        m.SetTextMatrix(0, c, QStringLiteral("HEADING"));
    m.SetColAlignment(1, grid::Align::Center);
    for (int c = 0; c < 4; ++c)
        m.SetColWidth(c, 3000);  // 200 px each: columns 1 to 3 run far past the view
    for (int r = 1; r < m.Rows(); ++r)
        m.SetTextMatrix(r, 0, QString::number(r));
    view.show();
    QApplication::processEvents();
    view.selectionModel()->clear();
    ASSERT_GT(view.columnSpan(0, 1), 1);
    // Dark text pixels in the heading row between the start of the merged cell and the view's edge.
    auto darkInView = [&] {
        QApplication::processEvents();
        const QRect area = view.viewport()->geometry();
        const QImage strip = view.grab(QRect(area.topLeft(), QSize(area.width(), view.rowHeight(0)))).toImage();
        int dark = 0;
        for (int x = view.columnViewportPosition(1) + 2; x < strip.width(); ++x)
            for (int y = 0; y < strip.height(); ++y)
                dark += strip.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(darkInView(), 20) << "at the top";
    view.scrollToBottom();
    EXPECT_GT(darkInView(), 20) << "scrolled, in the fixed rows";
}

// A merged text wider than its run's columns together widens the run's last shown column by
// what it lacks; a run wide enough, and columns outside runs, keep their widths.
TEST(MergedHeading, ARunTooNarrowForItsTextWidensItsLastShownColumn)
{
    grid::GridView view;
    grid::GridModel& m = view.Model();
    m.SetCols(5);
    m.SetRows(2);
    m.SetMergeRow(1, true);
    const QString wide = QStringLiteral("31 May 2019 08:15:30 to 31 May 2019 09:00:00");
    for (int c = 1; c < 4; ++c) {
        m.SetTextMatrix(1, c, wide);
        m.SetColWidth(c, 300);
    }
    m.SetColHidden(3, true);
    m.SetTextMatrix(0, 0, QStringLiteral("A"));
    m.SetColWidth(0, 300);
    m.SetColWidth(4, 300);
    view.WidenMergedRuns();
    EXPECT_EQ(m.ColWidth(1), 300);
    EXPECT_GT(m.ColWidth(2), 300);
    EXPECT_EQ(m.ColWidth(3), 300) << "hidden: takes no room";
    EXPECT_EQ(m.ColWidth(0), 300);
    EXPECT_EQ(m.ColWidth(4), 300);
    const int widened = m.ColWidth(2);
    EXPECT_GE(twips::ToPixels(300 + widened), view.fontMetrics().horizontalAdvance(wide));
    view.WidenMergedRuns();
    EXPECT_EQ(m.ColWidth(2), widened) << "a run wide enough stays";
}

namespace {

// Rows the grid does not size keep the same room around their text at every display font: at a
// large font they were as tall as the font chosen when the grid was made, their glyphs touching
// the grid lines. A row the grid sizes keeps its height.
TEST(GridRowHeight, RowsKeepTheSameRoomAroundTheirTextAtEveryFont)
{
    grid::GridView view;
    grid::GridModel& m = view.Model();
    m.SetFormatString("Date|Gas");
    m.SetRows(4);
    m.SetRowHeight(3, 600);
    view.show();
    QFont font = view.font();
    std::optional<int> room;
    for (qreal size : {9.0, 14.0, 20.0, 9.0}) {
        SCOPED_TRACE(size);
        font.setPointSizeF(size);
        view.setFont(font);
        QApplication::processEvents();
        const int text = view.fontMetrics().height();
        for (int r : {0, 1, 2}) {
            EXPECT_GE(view.rowHeight(r) - text, 4) << "row " << r;
            if (room) {
                EXPECT_EQ(view.rowHeight(r) - text, *room) << "row " << r;
            }
        }
        room = view.rowHeight(0) - text;
        EXPECT_EQ(view.rowHeight(3), twips::ToPixels(600));
    }
}

}  // namespace
