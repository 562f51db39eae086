/*
 * Drives zero and span calibration for a two-gas grid and the instrument link. FillCalGrid builds
 * the grid and sets Use from the instrument, and edits pass through CalBeforeEdit and
 * CalValidateEdit. Zero and Span then run their command under the operation gate and build a
 * per-gas result text. Use is the shared state: Span copies it into SpanGasSelected, which
 * ResultText reads. Each command disables the three Cal buttons and stops density readings for its
 * run, then restores both and clears readingReceived.
 */
#include "mainwindow/operations/CalibrationCommands.h"

#include "core/Database.h"
#include "core/TextNumbers.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/OptionChecks.h"
#include "mainwindow/operations/TextNumbers.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/Ui.h"

namespace operations {

namespace {

const QString kChecked = QStringLiteral("\u2611");
const QString kUnchecked = QStringLiteral("\u2610");

}  // namespace

// Channel 0 comes first, so {true, false} gives "10". Span goes on only when the mask holds a '1'.
QString SpanMask(const std::array<bool, 2>& use)
{
    return QString(use[0] ? QLatin1Char('1') : QLatin1Char('0')) + (use[1] ? QLatin1Char('1') : QLatin1Char('0'));
}

// StoreHistory defaults to StoreInstrumentRows. liveReadings and readingReceived are bound by
// reference, so the caller's objects must outlive this one, and both commands write the caller's
// flag.
CalibrationCommands::CalibrationCommands(OperationsLink& link, OperationsHost& host, ProgressWindow& progress,
                                         OperationGate& gate, std::function<clsInstrument&()> instrument,
                                         const std::array<float, 2>& liveReadings, bool& readingReceived)
    : StoreHistory(StoreInstrumentRows),
      link_(link),
      host_(host),
      progress_(progress),
      gate_(gate),
      instrument_(std::move(instrument)),
      live_(liveReadings),
      readingReceived_(readingReceived)
{
}

bool CalibrationCommands::Enabled(int gas) const
{
    // Channels beyond the instrument's gases count as not in use.
    try {
        return instrument_().GasEnabled(gas);
    } catch (const std::out_of_range&) {
        return false;
    }
}

void CalibrationCommands::FillCalGrid(grid::GridModel& grid, bool dataState)
{
    const clsInstrument& i = instrument_();
    const QColor header = grid::GridModel::FixedBackColor();
    grid.Clear();
    grid.SetCols(4);
    // The data state has three rows, the header plus two gases. Otherwise there are four rows, of
    // which this method fills only rows 0 to 2.
    grid.SetRows(dataState ? 3 : 4);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    const QStringList titles = Text(kTextCalGridHeadingsUse).split(QLatin1Char('|'));
    for (int c = 0; c < 4; ++c)
        grid.SetTextMatrix(0, c, titles.value(c));
    for (int g = 0; g < 2; ++g) {
        const int row = g + 1;
        // Each fill takes Use afresh from the instrument, so earlier ticks in the grid are
        // dropped.
        Use[static_cast<size_t>(g)] = Enabled(g);
        grid.SetTextMatrix(row, 0, modGasCommon::GasTitle(i.gasName(g), i.GasUnit(g), i.GasFullScale(g), i.GasPoint(g)));
        grid.SetTextMatrix(row, 1, Use[static_cast<size_t>(g)] ? kChecked : kUnchecked);
        grid.SetCellAlignment(row, 1, grid::Align::Center);
        if (dataState) {
            // The header colour marks a cell as locked for CalBeforeEdit. This covers a disabled
            // gas's use box, and in the non-data state both the use and value cells.
            grid.SetCellBackColor(row, 1, Use[static_cast<size_t>(g)] ? QColor() : header);
            grid.SetTextMatrix(row, 2, modGasCommon::StatusText(i.AutoCalib(g), i.GasPoint(g)));
        } else {
            grid.SetCellBackColor(row, 1, header);
            grid.SetCellBackColor(row, 2, header);
            grid.SetTextMatrix(row, 2, QStringLiteral("-----"));
        }
    }
}

void CalibrationCommands::RefreshCalReadings(grid::GridModel& grid) const
{
    const clsInstrument& i = instrument_();
    // Bounded by the grid's rows, so a grid shorter than the two gases is not written past its
    // end.
    for (int g = 0; g < 2 && g + 1 < grid.Rows(); ++g)
        grid.SetTextMatrix(g + 1, 3, modGasCommon::StatusText(live_[static_cast<size_t>(g)], i.GasPoint(g)));
}

bool CalibrationCommands::CalBeforeEdit(const grid::GridModel& grid, int row, int col) const
{
    if (col == 3 || row == 0)
        return false;
    // Column 3 (live readings) and the header row are never editable. Other cells are editable
    // unless FillCalGrid painted them in the header colour.
    return grid.CellBackColor(row, col) != grid::GridModel::FixedBackColor();
}

// Only column 2 is validated, and other columns pass unchanged. Rows other than 1 and 2 are
// refused.
bool CalibrationCommands::CalValidateEdit(grid::GridModel& grid, int row, int col, QString& text,
                                          grid::GridModel* optionGrid)
{
    if (col != 2)
        return true;
    const int g = row - 1;
    if (g < 0 || g > 1)
        return false;
    clsInstrument& i = instrument_();
    bool accepted = true;
    // Non-blank text: a number from 0 to full scale that CheckAutoCalRange accepts is stored,
    // snapped to the gas's step. Text containing "--" stores the not-set value, and anything else
    // is refused. In every case the text is rewritten from what the instrument now holds, so a
    // refused entry shows the earlier value.
    if (!text.trimmed().isEmpty()) {
        if (modMain::IsNumericText(text)) {
            float value = 0;
            try {
                value = modMain::TextToSingle(text);
            } catch (const std::exception&) {
                accepted = false;
            }
            if (accepted && (value < 0 || value > i.GasFullScale(g) || !CheckAutoCalRange(i, g, value)))
                accepted = false;
            if (accepted)
                i.SetAutoCalib(g, modGasCommon::SnapToStep(value, i.GasDesit(g)));
        } else if (text.contains(QLatin1String("--"))) {
            // "-----" is how the grid shows "not set": it means not set, not zero.
            i.SetAutoCalib(g, -101.0f);
        } else {
            accepted = false;
        }
        text = modGasCommon::StatusText(i.AutoCalib(g), i.GasPoint(g));
        return accepted;
    }
    // Blank text clears the value and also turns the gas off. Its use box is unticked and, when an
    // option grid with enough rows is given, column 6 of row g + 2 shows "-----".
    i.SetAutoCalib(g, -101.0f);
    text = QStringLiteral("-----");
    if (optionGrid && optionGrid->Rows() > g + 2)
        optionGrid->SetTextMatrix(g + 2, 6, QStringLiteral("-----"));
    Use[static_cast<size_t>(g)] = false;
    grid.SetTextMatrix(row, 1, kUnchecked);
    return true;
}

// Zero reports each enabled channel below channels, and Span reports only those selected when it
// started. A failed gas shows its live reading, or the not-set value with no decimals past the two
// live channels. For example, a failing first gas reads "name(reading) Failed".
QString CalibrationCommands::ResultText(bool zero, int channels) const
{
    const clsInstrument& i = instrument_();
    QString text;
    for (int g = 0; g < channels; ++g) {
        if (!Enabled(g))
            continue;
        if (!zero && !SpanGasSelected[static_cast<size_t>(g)])
            continue;
        const bool good = zero ? link_.ZeroStatus(g) : link_.SpanStatus(g);
        if (good) {
            text += i.gasName(g) + QStringLiteral("  ") + Text(kTextAdjustmentComplete) + QStringLiteral("\r\n");
        } else {
            const float reading = g < 2 ? live_[static_cast<size_t>(g)] : -101.0f;
            const int16_t decimals = g < 2 ? i.GasPoint(g) : 0;
            text += i.gasName(g) + QStringLiteral("(") + modGasCommon::StatusText(reading, decimals)
                    + QStringLiteral(") Failed\r\n");
        }
    }
    return text;
}

// Zero sends "1111", all four channels whatever Use says. It returns the result text, which is
// empty when the gate was busy or the command failed.
QString CalibrationCommands::Zero()
{
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return QString();
    // Cal0 and the two controls after it, in enum order.
    for (int b = 0; b < 3; ++b)
        host_.SetEnabled(static_cast<Control>(static_cast<int>(Control::Cal0) + b), false);
    OperationGate::ModeScope mode(gate_, OperationMode::ZeroCalibration);
    progress_.Load(gate_.Mode());
    progress_.Show(Text(kTextAdjustingZero));
    link_.SetRunDensty(false);
    const bool ok = link_.ZeroCal(QStringLiteral("1111"));
    progress_.Unload();
    QString text;
    if (ok) {
        // Passing 4 relies on Enabled turning out_of_range into false for channels the instrument
        // lacks.
        text = ResultText(true, 4);
        ui::Current().MessageBox(nullptr, text, Text(kTextAdjustmentTitle), ui::Icon::Information, ui::Buttons::Ok);
    } else {
        AddFailureLines(host_, Text(kTextCalibrationFail), LinkFailureReason(link_));
        link_.AddLog(Text(kTextLogCalibrationFailed, {vb::NowText()}));
    }
    for (int b = 0; b < 3; ++b)
        host_.SetEnabled(static_cast<Control>(static_cast<int>(Control::Cal0) + b), true);
    // Cleared before density readings restart.
    readingReceived_ = false;
    link_.SetRunDensty(true);
    return text;
}

QString CalibrationCommands::Span()
{
    OperationGate::Scope scope(gate_);
    if (!scope.Taken())
        return QString();
    // Freezing Use here keeps ResultText on the gases the command was given, even if the grid
    // changes during the run. The readings from before the span are kept with them.
    for (int g = 0; g < 2; ++g) {
        SpanGasSelected[static_cast<size_t>(g)] = Use[static_cast<size_t>(g)];
        SpanBeforeReadings[static_cast<size_t>(g)] = live_[static_cast<size_t>(g)];
    }
    const QString mask = SpanMask(Use);
    // With no gas ticked, it shows a message and returns empty before any button or mode changes.
    if (!mask.contains(QLatin1Char('1'))) {
        ui::Current().MessageBox(nullptr, Text(kTextNoSensorSelected), Text(kTextSpanNotPerformed), ui::Icon::Critical,
                                 ui::Buttons::Ok);
        return QString();
    }
    for (int b = 0; b < 3; ++b)
        host_.SetEnabled(static_cast<Control>(static_cast<int>(Control::Cal0) + b), false);
    OperationGate::ModeScope mode(gate_, OperationMode::SpanCalibration);
    progress_.Load(gate_.Mode());
    progress_.Show(Text(kTextAdjustingSpan));
    link_.SetRunDensty(false);
    link_.AddLog(Text(kTextLogCalibrationStarted, {vb::NowText()}));
    const bool ok = link_.SpanCal(mask);
    QString text;
    if (ok)
        text = ResultText(false, 2);
    else
        // The reason is the span command's: the history read that follows starts without one.
        AddFailureLines(host_, Text(kTextCalibrationFail), LinkFailureReason(link_));
    clsInstrument& i = instrument_();
    QString why;
    // The latest history is read and stored whether or not the span succeeded. A storing failure
    // goes to the status line through db::WithoutStatement and to the log as returned.
    if (link_.GetLatestHistory(i) && !StoreHistory(i, &why)) {
        // The instrument keeps its calibration whatever the database does, but a record of it
        // that was not kept must not pass for one that was.
        host_.AddStatusLine(Text(modMain::kTextDatabaseError, {db::WithoutStatement(why)}), kRed);
        link_.AddLog(why);
    }
    for (int b = 0; b < 3; ++b)
        host_.SetEnabled(static_cast<Control>(static_cast<int>(Control::Cal0) + b), true);
    // Unlike Zero, progress closes only after the history read, and the result box appears only on
    // success, once the buttons are back.
    progress_.Unload();
    if (ok)
        ui::Current().MessageBox(nullptr, text, Text(kTextAdjustmentTitle), ui::Icon::Information, ui::Buttons::Ok);
    readingReceived_ = false;
    link_.SetRunDensty(true);
    return text;
}

}  // namespace operations
