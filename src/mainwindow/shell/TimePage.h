// The Time page: the event timeline of one serial number (shown only in debug mode).
#pragma once

#include "mainwindow/shell/Page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <array>

class TimePage : public Page {
    Q_OBJECT

public:
    explicit TimePage(QWidget* parent = nullptr);
    void LayoutPage() override;
    void LoadCaptions() override {}

    QComboBox* cmbSerial = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QCheckBox*, 8> chkItem{};
    QPushButton* cmdSave = nullptr;
    grid::GridView* vfgTimeSummary = nullptr;

private:
    // Places the log-type boxes in their frame, right of `leftmost` at the least; returns
    // the box's bottom.
    float FitCheckBoxes(float leftmost);
};
