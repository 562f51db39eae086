#include "mainwindow/shell/TimePage.h"

#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/Twips.h"

TimePage::TimePage(QWidget* parent) : Page(parent)
{
    setTitle(QStringLiteral("Time"));
    cmbSerial = new QComboBox(Body());
    twips::Design(cmbSerial, 120, 360, 3135, 315);
    Frame1 = new QGroupBox(Body());
    twips::Design(Frame1, 4560, 0, 6375, 1095);
    for (int i = 0; i < 8; ++i) {
        chkItem[i] = new QCheckBox(Frame1);
        twips::Design(chkItem[i], 120 + 1560 * (i % 4), 240 + 360 * (i / 4), 1455, 255);
    }
    cmdSave = new QPushButton(QStringLiteral("Export"), Body());
    twips::Design(cmdSave, 360, 720, 975, 375);
    vfgTimeSummary = new grid::GridView(Body());
}

void TimePage::LayoutPage()
{
    // The serial list and the Export button take the height their texts need in the chosen font.
    const float comboHeight = fontfit::OneLineHeight(cmbSerial, 315);
    const layout::TimeLayout r =
        layout::LayoutTime({float(twips::FromPixels(x())), 0, PW(), PH()}, twips::Width(cmbSerial), comboHeight);
    twips::Place(cmbSerial, r.cmbSerial);
    const float saveTop = std::max(720.0F, r.cmbSerial.Bottom() + 45);
    twips::Place(cmdSave, {360, saveTop, std::max(975.0F, fontfit::ButtonWidth(cmdSave) + 120),
                           fontfit::OneLineHeight(cmdSave, 375)});
    const float boxBottom = FitCheckBoxes(r.cmbSerial.Right() + 120);
    // The grid starts under whatever grew above it.
    layout::Box grid = r.vfgTimeSummary;
    const float top = std::max({grid.Top, boxBottom + 105, saveTop + twips::Height(cmdSave) + 105});
    grid.Height -= top - grid.Top;
    grid.Top = top;
    twips::Place(vfgTimeSummary, grid);
}

float TimePage::FitCheckBoxes(float leftmost)
{
    // The log-type boxes stand in columns as wide as their widest caption; a box that would run
    // past the page moves left (not past the serial list) and then takes fewer columns and more
    // rows. With the design's font every place is the design's.
    float column = 1455;
    float row = 255;
    for (QCheckBox* box : chkItem) {
        column = std::max(column, fontfit::ButtonWidth(box) + float(twips::FromPixels(4)));
        row = std::max(row, fontfit::OneLineHeight(box, 255));
    }
    const float right = PW() - 120;
    int columns = 4;
    float left = 4560;
    auto width = [&](int n) { return 120 + float(n) * (column + 105) + 15; };
    if (left + width(columns) > right)
        left = std::max(leftmost, right - width(columns));
    while (columns > 1 && left + width(columns) > right)
        --columns;
    const int rows = (int(chkItem.size()) + columns - 1) / columns;
    for (int i = 0; i < int(chkItem.size()); ++i)
        twips::Place(chkItem[i], {120 + float(i % columns) * (column + 105), 240 + float(i / columns) * (row + 105), column, row});
    const float height = std::max(1095.0F, 240 + float(rows) * (row + 105) - 105 + 240);
    // The box stands inside the page's frame, under its line (the design's top 0 would put it
    // over the line and the page's title band).
    const float top = std::max(0.0F, ContentsTop());
    twips::Place(Frame1, {left, top, std::max(6375.0F, width(columns)), height});
    if (Frame1->geometry().right() > Body()->width())
        twips::Place(Frame1, {left, top, width(columns), height});
    return top + height;
}
