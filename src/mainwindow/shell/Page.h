// A page of the main window: a titled frame that lays out its own controls from its size.
// The controls are public members named as the window's design names them, so the code that
// fills a page (the download, library, history, data view and settings work) reaches them
// directly; the page itself holds no logic beyond placing them.
//
// The controls stand on the page's body, which fills the frame under its title: with a larger
// display font the title band grows and the body starts lower, so no control runs into the
// title. At the design's point size the body covers the whole frame.
#pragma once

#include "mainwindow/shell/Layout.h"
#include "platform/grid/GridView.h"

#include <QGroupBox>

class Page : public QGroupBox {
    Q_OBJECT

public:
    explicit Page(QWidget* parent = nullptr);

    // Places the body under the title and lays out the page's controls on it (run by the main
    // window's layout pass when this is the first visible page).
    void Arrange();
    // The page's control layout for its current size.
    virtual void LayoutPage() = 0;
    // Sets the captions from the string table; throws modMain::MissingText at the first
    // text the table lacks, leaving the captions after it as they were.
    virtual void LoadCaptions() = 0;

    // The parent of every control of the page.
    QWidget* Body() const { return body_; }

    // The top of the page's contents under its title and frame line, in twips from the body's
    // top (negative: above the body); a control placed higher stands out over the frame.
    float ContentsTop() const;

    // The width and height the page's layout works in: the body's.
    float PW() const;
    float PH() const;

    // Sets the column widths a layout step computed, in its order.
    static void ApplyWidths(grid::GridView* view, const layout::ColumnWidths& widths);
    // The same, with every column too narrow for its heading or content (in the grid's font)
    // widened to it, except the column `keep` (one a layout narrows on purpose).
    static void ApplyReadableWidths(grid::GridView* view, const layout::ColumnWidths& widths, int keep = -1);

private:
    QWidget* body_;
};
