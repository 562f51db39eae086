// The Data View page: one stored log as a table with summary, or as a graph.
#pragma once

#include "graph/uclVlnGraph.h"
#include "mainwindow/shell/Page.h"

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

// The captions of the browse controls the Data View page and the trend pop-up have alike: the
// table/graph options, the event and cursor boxes, the zoom label, the command buttons and the
// event-only box. Each window adds its own title and gas names.
void LoadBrowseCaptions(const std::array<QRadioButton*, 2>& optBrowse, const std::array<QCheckBox*, 8>& chkBrowse,
                        QLabel* lblTitle1, const std::array<QPushButton*, 5>& cmdBrowse, QCheckBox* chkEvent);
