// The Calibration History page: the latest calibration and bump test of every instrument.
#pragma once

#include "mainwindow/shell/Page.h"

#include <QPushButton>
#include <QRadioButton>
#include <array>

class HistoryPage : public Page {
    Q_OBJECT

public:
    explicit HistoryPage(QWidget* parent = nullptr);
    void LayoutPage() override;
    void LoadCaptions() override;

    QGroupBox* fraMenu41 = nullptr;
    QGroupBox* fraMenu42 = nullptr;
    std::array<QRadioButton*, 3> optHistory{};
    std::array<QRadioButton*, 3> optBumpHistory{};
    QPushButton* cmdLastCal = nullptr;
    QPushButton* cmdLastBump = nullptr;
    grid::GridView* vfgHistory = nullptr;
    grid::GridView* vfgBumpHistory = nullptr;
    // Set once the bump-test table was found empty; then the calibration box takes the page.
    bool NoBumpHistory = false;
};
