// The Data View page: one stored log as a table with summary, or as a graph.
#pragma once

#include "graph/uclVlnGraph.h"
#include "mainwindow/shell/BrowseLayout.h"
#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/Page.h"
#include "mainwindow/shell/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class DataViewPage : public Page {
    Q_OBJECT

public:
    explicit DataViewPage(QWidget* parent = nullptr);
    void LayoutPage() override;
    void LoadCaptions() override;

    std::array<QRadioButton*, 2> optBrowse{};
    QCheckBox* chkEvent = nullptr;
    QCheckBox* chkOutline = nullptr;
    grid::GridView* vfgSummary = nullptr;
    grid::GridView* vfgBrowse = nullptr;
    uclVlnGraph* vlnGraph = nullptr;
    std::array<QCheckBox*, 8> chkBrowse{};
    QLabel* lblTitle1 = nullptr;
    QComboBox* cmbBrowse = nullptr;
    QGroupBox* fraIr = nullptr;
    QString fraIrTag;  // the IR frame's Tag: "", "True" or "False"
    std::array<QRadioButton*, 2> optIr{};
    std::array<QLabel*, 6> lblIrCh{};
    std::array<QPushButton*, 5> cmdBrowse{};
    // The default instrument's gas names (channels 0 to 5), for the captions that show them.
    QStringList gasNames;
};

// The height and the width a push button needs for its caption in its font, in twips (the
// width without the style's least width of a button).
float ButtonHeight(const QPushButton* b);
float ButtonCaptionWidth(const QPushButton* b);

// The infrared range frame's options and channel labels at their designed places, moved apart
// and the frame grown where the options' captions in the display font need more room.
void FitIrFrame(QGroupBox* fraIr, const std::array<QRadioButton*, 2>& optIr, const std::array<QLabel*, 6>& lblIrCh);

// What a grid's columns need of its room, measured in its font (the first column's, which numbers
// the rows when `numbered`, up to its last row).
layout::GridRoom MeasureGrid(const grid::GridView& grid, bool numbered);

// The height of the tallest control of the row under the graph's series boxes that will show.
float SecondRowHeight(const QWidget* combo, const QWidget* event, const QGroupBox* fraIr, bool irShown);

// What the command buttons, the series boxes and the row under them need in the display font, for
// the layout of the Data View page and of the trend pop-up (the two windows name these controls
// alike); grows the infrared frame around its options first.
template <class Input, class Window>
void MeasureBrowseRows(Input& in, const Window& w, bool irShown)
{
    for (int i : {0, 2, 3, 4})
        in.ButtonNeed[size_t(i)] = ButtonCaptionWidth(w.cmdBrowse[size_t(i)]);
    in.ButtonHeight = ButtonHeight(w.cmdBrowse[0]);
    for (int i = 0; i < 6; ++i)
        in.SeriesNeed[size_t(i)] = fontfit::ButtonWidth(w.chkBrowse[size_t(i)]);
    in.EventBoxWidth = twips::Width(w.chkBrowse[6]);
    in.CursorBoxWidth = twips::Width(w.chkBrowse[7]);
    FitIrFrame(w.fraIr, w.optIr, w.lblIrCh);
    in.IrWidth = twips::Width(w.fraIr);
    in.SecondRowHeight = SecondRowHeight(w.cmbBrowse, w.chkBrowse[6], w.fraIr, irShown);
}

// The captions of the browse controls the Data View page and the trend pop-up have alike: the
// table/graph options, the event and cursor boxes, the zoom label, the command buttons and the
// event-only box. Each window adds its own title and gas names.
void LoadBrowseCaptions(const std::array<QRadioButton*, 2>& optBrowse, const std::array<QCheckBox*, 8>& chkBrowse,
                        QLabel* lblTitle1, const std::array<QPushButton*, 5>& cmdBrowse, QCheckBox* chkEvent);
