/*
 * Places the page's body under the frame title and measures it in twips for the derived page's
 * layout. Arrange moves the body before it calls LayoutPage, so PW and PH already give the new
 * size. Two static helpers write a layout step's column widths into a grid.
 */
#include "mainwindow/shell/Page.h"

#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/TextFit.h"
#include "mainwindow/shell/Twips.h"

Page::Page(QWidget* parent) : QGroupBox(parent), body_(new QWidget(this)) {}

void Page::Arrange()
{
    const int shift = twips::ToPixels(fontfit::TitleShift(this));
    // Clamped at 0, so a page shorter than its title band gets an empty body instead of a negative
    // height.
    body_->setGeometry(0, shift, width(), std::max(0, height() - shift));
    LayoutPage();
}

float Page::ContentsTop() const
{
    return float(twips::FromPixels(contentsRect().top() - body_->y()));
}

float Page::PW() const { return twips::Width(body_); }
float Page::PH() const { return twips::Height(body_); }

void Page::ApplyWidths(grid::GridView* view, const layout::ColumnWidths& widths)
{
    for (const auto& [col, width] : widths)
        view->Model().SetColWidth(col, width);
}

void Page::ApplyReadableWidths(grid::GridView* view, const layout::ColumnWidths& widths, int keep)
{
    std::vector<int> current;
    std::vector<int> needed;
    for (int c = 0; c < view->Model().Cols(); ++c) {
        current.push_back(view->CurrentWidth(c));
        // Hidden columns and the keep column ask for 0, so WidenColumns leaves them at the
        // layout's width.
        needed.push_back(view->Model().ColHidden(c) || c == keep ? 0 : view->TextWidth(c));
    }
    ApplyWidths(view, layout::WidenColumns(widths, current, needed));
    view->WidenMergedRuns();
}
