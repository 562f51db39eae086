// The Instrument Information page: identity box and the calibration, bump-test and
// alarm-point grids.
#pragma once

#include "mainwindow/shell/Page.h"
#include "platform/grid/GridView.h"

#include <QLabel>
#include <array>

class InstrumentsPage : public Page {
    Q_OBJECT

public:
    explicit InstrumentsPage(QWidget* parent = nullptr);
    void LayoutPage() override;
    void LoadCaptions() override;

    QGroupBox* fraInst = nullptr;
    QWidget* fraInstCeneter = nullptr;
    std::array<QLabel*, 10> lblInst{};  // 0-2, 6, 8 captions; 3-5, 7, 9 values
    grid::GridView* vfgInst = nullptr;
    grid::GridView* vfgBump = nullptr;
    grid::GridView* vfgInstSensor = nullptr;

private:
    // Fits the identity group to the chosen font within the available width.
    void FitIdentity(float available);
};
