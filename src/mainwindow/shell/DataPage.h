// The Data page: tree, list and detail grid of the stored logs.
#pragma once

#include "mainwindow/shell/Page.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>
#include <array>

class DataPage : public Page {
    Q_OBJECT

public:
    explicit DataPage(QWidget* parent = nullptr);
    void LayoutPage() override;
    void LoadCaptions() override;

    QTreeWidget* tvwLog = nullptr;
    QGroupBox* fraLog = nullptr;
    QWidget* fraLogCenter = nullptr;
    std::array<QCheckBox*, 3> chkLog{};
    QTreeWidget* lvwLog = nullptr;  // a list in report form
    grid::GridView* vfgLog = nullptr;
    QPushButton* cmdDetail = nullptr;
    QCheckBox* chkRawData = nullptr;
    QPushButton* cmdLogInst = nullptr;
};
