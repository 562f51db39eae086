#include "mainwindow/shell/Page.h"

#include "mainwindow/shell/Twips.h"

Page::Page(QWidget* parent) : QGroupBox(parent) {}

float Page::PW() const { return twips::Width(this); }
float Page::PH() const { return twips::Height(this); }

void Page::ApplyWidths(grid::GridView* view, const layout::ColumnWidths& widths)
{
    for (const auto& [col, width] : widths)
        view->Model().SetColWidth(col, width);
}
