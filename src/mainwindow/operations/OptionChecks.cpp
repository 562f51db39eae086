/*
 * Fills the Set page's settings grid from the instrument and judges its edits. The local helpers
 * map a grid column 1..6 to the instrument's getter, setter and limit pair, so filling, validating
 * and checking all share one column layout. A cell painted with the fixed back colour counts as
 * closed to editing, and both OptionBeforeEdit and the repaint functions read that colour back
 * from the grid. An edit passes through OptionBeforeEdit, then OptionValidateEdit (which stores
 * the snapped value), then the two repaint checks; UploadRefusal reruns the order and auto
 * calibration checks on the stored values.
 */
#include "mainwindow/operations/OptionChecks.h"

#include "core/Vb.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/TextNumbers.h"
#include "platform/grid/GridModel.h"

#include <stdexcept>

namespace operations {

namespace {

const QColor kRedCell(255, 0, 0);

// The grid itself records which cells are closed, so repainting a cell to the default colour
// reopens it.
bool IsHeaderColored(const grid::GridModel& grid, int row, int col)
{
    return grid.CellBackColor(row, col) == grid::GridModel::FixedBackColor();
}

// Any column other than 1..5 reads the auto calibration level.
float Level(const clsInstrument& i, int g, int col)
{
    switch (col) {
    case 1: return i.Warning(g);
    case 2: return i.Alarm(g);
    case 3: return i.AlarmH(g);
    case 4: return i.Stel(g);
    case 5: return i.Twa(g);
    default: return i.AutoCalib(g);
    }
}

void SetLevel(clsInstrument& i, int g, int col, float v)
{
    switch (col) {
    case 1: i.SetWarning(g, v); break;
    case 2: i.SetAlarm(g, v); break;
    case 3: i.SetAlarmH(g, v); break;
    case 4: i.SetStel(g, v); break;
    case 5: i.SetTwa(g, v); break;
    default: i.SetAutoCalib(g, v); break;
    }
}

// Warning, alarm and high alarm (columns 1..3) share one limit pair.
void Bounds(const clsInstrument& i, int g, int col, float& lo, float& hi)
{
    switch (col) {
    case 1: case 2: case 3: lo = i.AlarmLoLimit(g); hi = i.AlarmHiLimit(g); break;
    case 4: lo = i.StelLoLimit(g); hi = i.StelHiLimit(g); break;
    case 5: lo = i.TWALoLimit(g); hi = i.TWAHiLimit(g); break;
    default: lo = i.CalLoLimit(g); hi = i.CalHiLimit(g); break;
    }
}

QString Title(const clsInstrument& i, int g)
{
    return modGasCommon::GasTitle(i.gasName(g), i.GasUnit(g), i.GasFullScale(g), i.GasPoint(g));
}

void ShapeGrid(grid::GridModel& grid)
{
    grid.Clear();
    grid.SetRows(kOptionRows);
    grid.SetCols(kOptionCols);
    grid.SetFixedRows(2);
    grid.SetFixedCols(1);
    grid.SetMergeRow(0, true);
}

}  // namespace

bool IsOxygen(const clsInstrument& instrument, int gas)
{
    // Both must hold: the unit "%" and a gas name containing "O2".
    return instrument.GasUnit(gas) == QLatin1String("%") && instrument.gasName(gas).contains(QLatin1String("O2"));
}

bool CheckAlarmOrder(const clsInstrument& i, int g)
{
    const float w = i.Warning(g), a = i.Alarm(g), h = i.AlarmH(g);
    // A negative warning or alarm skips the order check entirely; a negative high alarm alone does
    // not.
    if (w < 0 || a < 0)
        return true;
    // For oxygen the alarm sits below the warning: alarm 18, warning 19.5 and high 23 pass.
    if (IsOxygen(i, g))
        return a <= w && w <= h;
    return w <= a && a <= h;
}

bool CheckAlarmRange(const clsInstrument& i, int g, float value, int code)
{
    if (value == -101.0f)
        return true;
    const bool o2 = IsOxygen(i, g);
    float lo = 0, hi = 0;
    // For other gases each level is bounded by its neighbours and the outer limits: warning
    // between the low alarm limit and alarm, alarm between warning and high alarm, high alarm
    // between alarm and the high alarm limit. Oxygen uses fixed outer bounds and fails codes 4 and
    // 5. Any other code fails.
    switch (code) {
    case 1:
        lo = o2 ? i.Alarm(g) : i.AlarmLoLimit(g);
        hi = o2 ? 20.0f : i.Alarm(g);
        break;
    case 2:
        lo = o2 ? 0.0f : i.Warning(g);
        hi = o2 ? i.Warning(g) : i.AlarmH(g);
        break;
    case 3:
        lo = o2 ? 21.8f : i.Alarm(g);
        hi = o2 ? 40.0f : i.AlarmHiLimit(g);
        break;
    case 4:
        if (o2) return false;
        lo = i.StelLoLimit(g);
        hi = i.StelHiLimit(g);
        break;
    case 5:
        if (o2) return false;
        lo = i.TWALoLimit(g);
        hi = i.TWAHiLimit(g);
        break;
    default:
        return false;
    }
    // The bounds are inclusive, so a level equal to its neighbour passes.
    return lo <= value && value <= hi;
}

bool CheckAutoCalRange(const clsInstrument& i, int g, float value)
{
    if (value == -101.0f)
        return true;
    return i.CalLoLimit(g) <= value && value <= i.CalHiLimit(g);
}

void FillOptionGrid(grid::GridModel& grid, const clsInstrument& i, bool dataState)
{
    ShapeGrid(grid);
    const QColor header = grid::GridModel::FixedBackColor();
    grid.SetTextMatrix(0, 0, QString());
    const QString title = modMain::LoadMessage(dataState ? kTextOptionSensor : kTextWarningAlarmPoint);
    // Row 0 is merged, so equal titles read as one heading; without data the Auto Cal. top cell
    // stays empty.
    for (int c = 1; c <= (dataState ? 6 : 5); ++c)
        grid.SetTextMatrix(0, c, title);
    // A nonzero AM turns column 5's heading into kTextAlarm1H, but only in the data state.
    const int twaHeader = dataState && i.AM() != 0 ? kTextAlarm1H : kTextTwa;
    const int headers[kOptionCols] = {kTextOptionGas, kTextOptionWarning, kTextOptionAlarm, kTextAlarmH,
                                      kTextOptionStel, twaHeader, kTextOptionAutoCal};
    for (int c = 0; c < kOptionCols; ++c)
        grid.SetTextMatrix(1, c, modMain::LoadMessage(headers[c]));
    for (int g = 0; g < 2; ++g) {
        const int row = g + 2;
        grid.SetTextMatrix(row, 0, Title(i, g));
        for (int c = 1; c < kOptionCols; ++c)
            grid.SetTextMatrix(row, c, dataState ? modGasCommon::StatusText(Level(i, g, c), i.GasPoint(g))
                                                 : QStringLiteral("-----"));
        // A negative STEL or TWA paints its cell as a heading, which closes it to editing.
        if (i.Stel(g) < 0)
            grid.SetCellBackColor(row, 4, header);
        if (i.Twa(g) < 0)
            grid.SetCellBackColor(row, 5, header);
    }
    if (dataState) {
        // For this gas name, columns 1..5 of the second gas's row are closed; its column 6 is
        // closed by the loop below anyway.
        if (i.gasName(1) == QLatin1String("H2_CO-H2"))
            for (int c = 1; c <= 5; ++c)
                grid.SetCellBackColor(3, c, header);
        // Only warning and alarm turn red here; the high alarm cell keeps its colour.
        for (int g = 0; g < 2; ++g)
            if (!CheckAlarmOrder(i, g)) {
                grid.SetCellBackColor(g + 2, 1, kRedCell);
                grid.SetCellBackColor(g + 2, 2, kRedCell);
            }
    }
    for (int row = 0; row < kOptionRows; ++row) {
        for (int c = 1; c < kOptionCols; ++c)
            grid.SetCellAlignment(row, c, grid::Align::Center);
        // Each gas row's Auto Cal. cell starts heading-coloured, so it is closed to editing.
        if (row >= 2)
            grid.SetCellBackColor(row, 6, header);
    }
}

bool OptionBeforeEdit(const grid::GridModel& grid, int row, int col)
{
    return row >= 2 && !IsHeaderColored(grid, row, col);
}

bool OptionValidateEdit(clsInstrument& i, int row, int col, QString& text)
{
    const int g = row - 2;
    // Cells outside the gas rows and level columns are accepted unchanged.
    if (g < 0 || g > 1 || col < 1 || col > 6)
        return true;
    // A non-empty entry must parse and lie within the column's limits. With limits 0..100, an
    // entry of 150 is refused and the instrument is left as it was.
    if (!text.trimmed().isEmpty()) {
        if (!modMain::IsNumericText(text))
            return false;
        float value = 0;
        try {
            value = modMain::TextToSingle(text);
        } catch (const std::exception&) {
            return false;
        }
        float lo = 0, hi = 0;
        Bounds(i, g, col, lo, hi);
        if (value < lo || value > hi)
            return false;
        // The text is rewritten from the value read back, so the cell shows the snapped, stored
        // value rather than what was typed.
        SetLevel(i, g, col, modGasCommon::SnapToStep(value, i.GasDesit(g)));
        text = modGasCommon::StatusText(Level(i, g, col), i.GasPoint(g));
        return true;
    }
    // An empty entry is accepted only for Auto Cal. and stores -101; an empty level in columns
    // 1..5 is refused.
    if (col == 6) {
        i.SetAutoCalib(g, -101.0f);
        text = QStringLiteral("-----");
        return true;
    }
    return false;
}

void CheckOptionAlarmCells(grid::GridModel& grid, const clsInstrument& i)
{
    for (int g = 0; g < 2; ++g) {
        const int row = g + 2;
        // When the order breaks, all three alarm cells turn red. Once it holds again, they return
        // to the default colour, except cells that are heading-coloured.
        const bool ordered = CheckAlarmOrder(i, g);
        for (int c = 1; c <= 3; ++c) {
            if (!ordered)
                grid.SetCellBackColor(row, c, kRedCell);
            else if (!IsHeaderColored(grid, row, c))
                grid.SetCellBackColor(row, c, QColor());
        }
        // This judges the stored auto calibration value, not the cell's text.
        if (CheckAutoCalRange(i, g, i.AutoCalib(g))) {
            if (!IsHeaderColored(grid, row, 6))
                grid.SetCellBackColor(row, 6, QColor());
        } else {
            grid.SetCellBackColor(row, 6, kRedCell);
        }
    }
}

void CheckOptionRanges(grid::GridModel& grid, const clsInstrument& i)
{
    for (int g = 0; g < 2; ++g) {
        for (int c = 1; c <= 3; ++c) {
            // It reads the cell text, so "-----" is skipped. This pass only adds red and never
            // clears it.
            const QString text = grid.TextMatrix(g + 2, c);
            if (!modMain::IsNumericText(text))
                continue;
            float value = 0;
            try {
                value = modMain::TextToSingle(text);
            } catch (const std::exception&) {
                continue;
            }
            if (!CheckAlarmRange(i, g, value, c))
                grid.SetCellBackColor(g + 2, c, kRedCell);
        }
    }
}

int UploadRefusal(const clsInstrument& i)
{
    // The first failing check decides the refusal: order first, then auto calibration, then no
    // enabled sensor.
    if (!CheckAlarmOrder(i, 0) || !CheckAlarmOrder(i, 1))
        return kTextCheckWarningAlarm;
    if (!CheckAutoCalRange(i, 0, i.AutoCalib(0)) || !CheckAutoCalRange(i, 1, i.AutoCalib(1)))
        return kTextImproperAutoCal;
    if (!i.GasEnabled(0) && !i.GasEnabled(1))
        return kTextNoAvailableSensor;
    return 0;
}

}  // namespace operations
