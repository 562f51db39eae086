// The calibration frame: its grid (gases, the Use boxes, the auto-calibration concentration and
// the live readings), zero and span calibration, and the edit of the concentration.
#pragma once

#include "mainwindow/operations/OperationGate.h"
#include "mainwindow/operations/OperationsHost.h"
#include "mainwindow/operations/OperationsLink.h"
#include "mainwindow/operations/StoreSequence.h"

#include <QString>
#include <array>
#include <functional>

class clsInstrument;
namespace grid {
class GridModel;
}

namespace operations {

// The span channel mask: "1" for a gas taking part, "0" for the other, gas 0 first.
QString SpanMask(const std::array<bool, 2>& use);

class CalibrationCommands {
public:
    CalibrationCommands(OperationsLink& link, OperationsHost& host, ProgressWindow& progress, OperationGate& gate,
                        std::function<clsInstrument&()> instrument, const std::array<float, 2>& liveReadings,
                        bool& readingReceived);

    // The Use boxes of rows 1 and 2.
    std::array<bool, 2> Use{};
    // The gases of the last span (read by the Instruments page's failed-span rows).
    std::array<bool, 3> SpanGasSelected{};
    // The live readings when the last span started (the Before cell of a failed span row).
    std::array<float, 3> SpanBeforeReadings{-101.0f, -101.0f, -101.0f};

    void FillCalGrid(grid::GridModel& grid, bool dataState);
    void RefreshCalReadings(grid::GridModel& grid) const;
    bool CalBeforeEdit(const grid::GridModel& grid, int row, int col) const;
    // Column 2 only: a number within 0..full scale and the calibration limits is snapped and
    // stored, "-----" (or any text holding "--") means not set, an empty entry clears the value
    // and the gas's Use box. `text` becomes the stored value's text. False refuses the entry.
    bool CalValidateEdit(grid::GridModel& grid, int row, int col, QString& text, grid::GridModel* optionGrid);

    // Zero (mask "1111") and span of the gases in use. Each returns the result text shown in
    // the message box (empty when the command failed or sent nothing).
    QString Zero();
    QString Span();

    // Where a span stores the instrument's latest calibration rows.
    InstrumentStore StoreHistory;

private:
    QString ResultText(bool zero, int channels) const;
    bool Enabled(int gas) const;

    OperationsLink& link_;
    OperationsHost& host_;
    ProgressWindow& progress_;
    OperationGate& gate_;
    std::function<clsInstrument&()> instrument_;
    const std::array<float, 2>& live_;
    bool& readingReceived_;
};

}  // namespace operations
