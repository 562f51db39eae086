// The Set page: display font and colours, the instrument's identity, clock and options,
// the calibration box and the settings grid.
#pragma once

#include "mainwindow/shell/Page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class SetPage : public Page {
    Q_OBJECT

public:
    explicit SetPage(QWidget* parent = nullptr);
    void LayoutPage() override;
    void LoadCaptions() override;

    // Shows a button's back colour (the graph colour buttons).
    static void SetButtonColor(QPushButton* button, const QColor& color);
    static QColor ButtonColor(const QPushButton* button);

    // Status state (identity and clock) or calibration state.
    bool StatusState() const { return fraOption[1]->isVisibleTo(this); }
    void SetStatusState(bool status);

    std::array<QGroupBox*, 3> fraOption{};
    QWidget* fraOptionCenter0 = nullptr;
    QWidget* fraOptionCenter1 = nullptr;
    std::array<QPushButton*, 9> cmdOptionDisp{};
    std::array<QLabel*, 15> lblOption{};
    std::array<QLineEdit*, 3> txtOption{};
    QComboBox* cmbStation = nullptr;
    QComboBox* cmbUser = nullptr;
    QComboBox* cmbInterval = nullptr;
    QComboBox* cmbIntermittence = nullptr;
    QCheckBox* chkOverWrite = nullptr;
    QComboBox* cmbDateFormat = nullptr;
    QLabel* lblO4 = nullptr;
    QCheckBox* chkO4 = nullptr;
    std::array<QCheckBox*, 2> Check1{};
    std::array<QPushButton*, 4> cmdOption{};
    grid::GridView* vfgCal = nullptr;
    std::array<QPushButton*, 3> cmdCal{};
    grid::GridView* vfgOption = nullptr;
    // The default instrument's gas names (channels 0 to 5), for the captions that show them.
    QStringList gasNames;

private:
    // The inner frames fitted to the chosen font within the available widths.
    void FitDisplayButtons(float available);
    void FitStatusForm(float available);
};
