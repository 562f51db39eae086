// A page of the main window: a titled frame that lays out its own controls from its size.
// The controls are public members named as the window's design names them, so the code that
// fills a page (the download, library, history, data view and settings work) reaches them
// directly; the page itself holds no logic beyond placing them.
#pragma once

#include "mainwindow/shell/Layout.h"
#include "platform/grid/GridView.h"

#include <QGroupBox>

class Page : public QGroupBox {
    Q_OBJECT

public:
    explicit Page(QWidget* parent = nullptr);

    // The page's control layout for its current size (run by the main window's layout
    // pass when this is the first visible page).
    virtual void LayoutPage() = 0;
    // Sets the captions from the string table; throws modMain::MissingText at the first
    // text the table lacks, leaving the captions after it as they were.
    virtual void LoadCaptions() = 0;

    float PW() const;
    float PH() const;

    // Sets the column widths a layout step computed, in its order.
    static void ApplyWidths(grid::GridView* view, const layout::ColumnWidths& widths);
};
