#include "mainwindow/shell/HistoryPage.h"

#include "core/modMain.h"
#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"

using modMain::LoadMessage;

HistoryPage::HistoryPage(QWidget* parent) : Page(parent)
{
    // This page frame has no border, so its title is not drawn.
    setFlat(true);
    setStyleSheet(QStringLiteral("HistoryPage { border: none; }"));
    fraMenu41 = new QGroupBox(Body());
    fraMenu42 = new QGroupBox(Body());
    for (int i = 0; i < 3; ++i) {
        optHistory[i] = new QRadioButton(fraMenu41);
        optBumpHistory[i] = new QRadioButton(fraMenu42);
        twips::Design(optHistory[i], 60, 240, 2400, 252);
        twips::Design(optBumpHistory[i], 60, 240, 2400, 252);
    }
    cmdLastCal = new QPushButton(fraMenu41);
    cmdLastBump = new QPushButton(fraMenu42);
    vfgHistory = new grid::GridView(fraMenu41);
    vfgBumpHistory = new grid::GridView(fraMenu42);
    vfgHistory->Model().SetCols(8);
    vfgBumpHistory->Model().SetCols(8);
}

void HistoryPage::LoadCaptions()
{
    // The title is kept for the frame although it is not drawn.
    const QString title = LoadMessage(kTextLastCalibration);
    setTitle(QString());
    setAccessibleName(title);
    optHistory[0]->setText(LoadMessage(kTextNeedCalibration));
    optHistory[1]->setText(LoadMessage(kTextCalibrationDate));
    optHistory[2]->setText(LoadMessage(kTextCalibrationRecord));
    cmdLastCal->setText(LoadMessage(kTextPrint));
    fraMenu41->setTitle(LoadMessage(kTextLastCalibration));
    fraMenu42->setTitle(LoadMessage(kTextLastBumpTest));
    optBumpHistory[0]->setText(LoadMessage(kTextNeedBumpTest));
    optBumpHistory[1]->setText(LoadMessage(kTextBumpTestDate));
    optBumpHistory[2]->setText(LoadMessage(kTextBumpTestRecord));
    cmdLastBump->setText(LoadMessage(kTextPrint));
}

void HistoryPage::LayoutPage()
{
    const QRect g = geometry();
    layout::HistoryInput in{float(twips::FromPixels(g.left())), float(twips::FromPixels(g.top())), PW(), PH()};
    in.NoBumpHistory = NoBumpHistory;
    in.HistoryCols = vfgHistory->Model().Cols();
    in.BumpCols = vfgBumpHistory->Model().Cols();
    // The mode buttons' captions wrap to their width; the row is as tall as the tallest needs.
    in.BoxShift = fontfit::TitleShift(fraMenu41);
    // The two boxes' buttons line up: each pair takes what the wider caption of the two needs.
    std::array<float, 3> need{};
    for (int i = 0; i < 3; ++i)
        need[i] = std::max(fontfit::ButtonWidth(optHistory[i]), NoBumpHistory ? 0.0F : fontfit::ButtonWidth(optBumpHistory[i]));
    in.OptWidths = layout::HistoryOptionWidths(in.PW, need);
    in.OptHeight = 252;
    for (int i = 0; i < 3; ++i)
        for (QRadioButton* option : {optHistory[i], optBumpHistory[i]})
            in.OptHeight = std::max(in.OptHeight, fontfit::WrapButton(option, in.OptWidths[i], 252));
    layout::HistoryLayout r = layout::LayoutHistory(in);
    // The lower box would reach past the page's bottom edge, where its frame, its grid's last
    // row and its scroll bar are cut off: it ends at that edge, its grid as much shorter.
    const float over = r.Bump.Frame.Bottom() - in.PH;
    if (r.BumpVisible && over > 0) {
        r.Bump.Frame.Height -= over;
        r.Bump.Grid.Height = std::max(0.0F, r.Bump.Grid.Height - over);
    }
    auto apply = [](const layout::HistoryBox& b, QGroupBox* frame, std::array<QRadioButton*, 3>& options,
                    QPushButton* print, grid::GridView* view) {
        twips::Place(frame, b.Frame);
        for (int i = 0; i < 3; ++i)
            twips::Place(options[i], b.Options[i]);
        twips::Place(view, b.Grid);
        ApplyReadableWidths(view, b.Widths);
        twips::Place(print, b.Print);
    };
    apply(r.Cal, fraMenu41, optHistory, cmdLastCal, vfgHistory);
    if (r.BumpVisible) {
        apply(r.Bump, fraMenu42, optBumpHistory, cmdLastBump, vfgBumpHistory);
        fraMenu42->setVisible(true);
    } else {
        fraMenu42->setVisible(false);
    }
}
