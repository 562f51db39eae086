// The gas choice dialog: the choices of one gas channel of the default gas table as option
// buttons; the caller reads which one was chosen and whether OK closed the dialog. No operation
// of the program opens it.
#pragma once

#include "core/Settings.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

class frmGasSel : public QDialog {
    Q_OBJECT

public:
    explicit frmGasSel(QWidget* parent = nullptr);

    // The channel (0 to 2) whose choices are shown; setting it rebuilds the option buttons.
    // A channel outside 0 to 2 shows no choice.
    int16_t GasNo() const { return gasNo_; }
    void SetGasNo(int16_t channel);
    bool Flags() const { return flags_; }
    void SetFlags(bool value) { flags_ = value; }
    int16_t SelNum() const { return selNum_; }
    void SetSelNum(int16_t value) { selNum_ = value; }

    // The table the choices come from (the settings' table unless a test gives one).
    void SetTable(const modMain::GasChoiceTable* table) { table_ = table; }

    // Columns and rows of the option buttons for a number of shown choices.
    static std::pair<int, int> Grid(int shown);

    std::array<QRadioButton*, 8> optGasList{};
    std::array<QPushButton*, 2> cmdGasSel{};
    QGroupBox* fraGasSel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildOptions();
    void LayoutDialog();

    const modMain::GasChoiceTable* table_ = nullptr;
    int16_t gasNo_ = 0;
    bool flags_ = false;
    int16_t selNum_ = -1;
    int columns_ = 1;
    int rows_ = 1;
    bool inResize_ = false;
};
