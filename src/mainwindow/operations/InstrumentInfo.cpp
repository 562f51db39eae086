/*
 * Fills the Instruments page's three grids (calibration history, last bump test, and warning and
 * alarm points) from an instrument, and returns the frame caption and identity texts. ChooseLayout
 * picks the layout first, and ShowInstrumentInfo then fills all three grids the same way: shape,
 * title row, header row, then rows 2 and 3 for gases 0 and 1. With no instrument, the gas titles
 * come from the default instrument and the values are dashes. The stored layout has no due column
 * and skips the disabled-gas and failed-span handling. The due cells are colored by
 * GetCalDueStatus.
 */
#include "mainwindow/operations/InstrumentInfo.h"

#include "core/OleDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "instrument/DefaultInstrument.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommonInstrument.h"
#include "mainwindow/operations/CalDue.h"
#include "mainwindow/operations/TextNumbers.h"
#include "platform/grid/GridModel.h"

namespace operations {

namespace {

const QColor kDueNow(255, 0, 0);
const QColor kDueSoon(255, 128, 0);

// Gives four rows, with the title and header rows fixed and the gas column fixed. Only row 0
// merges, so the title written into every column shows as a single cell.
void Shape(grid::GridModel& grid, int cols)
{
    grid.Clear();
    grid.SetRows(4);
    grid.SetCols(cols);
    grid.SetFixedRows(2);
    grid.SetFixedCols(1);
    grid.SetMergeRow(0, true);
    for (int r = 1; r < 4; ++r)
        grid.SetMergeRow(r, false);
}

// Row 0: empty over the gas column, the title over every other column (one merged cell).
void TitleRow(grid::GridModel& grid, const QString& title)
{
    grid.SetTextMatrix(0, 0, QString());
    for (int c = 1; c < grid.Cols(); ++c)
        grid.SetTextMatrix(0, c, title);
}

// Writes the header texts left to right into row 1, starting at column 0. Columns past the end of
// the list are left untouched.
void Headers(grid::GridModel& grid, std::initializer_list<int> numbers)
{
    int c = 0;
    for (int n : numbers)
        grid.SetTextMatrix(1, c++, Text(n));
}

QString DefaultTitle(int g)
{
    const clsInstrument& d = modMain::DefaultInstrument();
    return modGasCommon::GasTitle(d.gasName(g), d.GasUnit(g), d.GasFullScale(g), d.GasPoint(g));
}

QString Value(const clsInstrument& i, int g, float v) { return modGasCommon::StatusText(v, i.GasPoint(g)); }

// Row 2 maps to gas 0 and row 3 to gas 1 for GetCalDueStatus. Status 2 shows the due-now text on
// red, and 1 shows the days remaining on orange. Any other status shows the bare count and resets
// the color with an invalid QColor.
void DueCell(grid::GridModel& grid, int row, int col, OleDate date, int16_t days)
{
    int16_t remaining = 0;
    switch (GetCalDueStatus(static_cast<int16_t>(row - 2), date, days, remaining)) {
    case 2:
        grid.SetTextMatrix(row, col, Text(kTextDueNow));
        grid.SetCellBackColor(row, col, kDueNow);
        break;
    case 1:
        grid.SetTextMatrix(row, col, Text(kTextDueRemaining, {QString::number(remaining)}));
        grid.SetCellBackColor(row, col, kDueSoon);
        break;
    default:
        grid.SetTextMatrix(row, col, QString::number(remaining));
        grid.SetCellBackColor(row, col, QColor());
        break;
    }
}

void Center(grid::GridModel& grid, int r1, int c1, int r2, int c2)
{
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            grid.SetCellAlignment(r, c, grid::Align::Center);
}

}  // namespace

// The stored view wins over the link state. Otherwise, a link status of 0 or 1, or clear comm
// flags, give the no-instrument layout even when instrument data is loaded.
InstrumentLayout ChooseLayout(bool storedView, int32_t linkStatus, const clsInstrument& instrument)
{
    if (storedView)
        return InstrumentLayout::Stored;
    if (linkStatus == 0 || linkStatus == 1 || !instrument.CommFlags())
        return InstrumentLayout::NoInstrument;
    return InstrumentLayout::Live;
}

InstrumentInfoTexts ShowInstrumentInfo(const clsInstrument& i, InstrumentLayout layout, grid::GridModel& cal,
                                       grid::GridModel& bump, grid::GridModel& sensor, const SpanState& span)
{
    InstrumentInfoTexts texts;
    const bool none = layout == InstrumentLayout::NoInstrument;
    const bool stored = layout == InstrumentLayout::Stored;
    texts.frameCaption = Text(none     ? kTextInstrumentsNotConnected
                              : stored ? kTextInstrumentsSampleData
                                       : kTextInstrumentsConnected);
    if (!none) {
        texts.serialNo = i.SerialNo();
        texts.stationId = i.StationID();
        texts.userId = i.UserID();
        // Zero-padded to five digits, so 123 becomes "00123".
        texts.romNumber = QStringLiteral("%1").arg(i.RomNumber(), 5, 10, QLatin1Char('0'));
        texts.sum = i.SUM();
    }
    const QString dashes = QStringLiteral("-----");
    // With no instrument, the column titles describe the default instrument's gases rather than
    // the given one's.
    auto title = [&](int g) { return none ? DefaultTitle(g) : modGasCommon::GasColumnTitle(i, static_cast<int16_t>(g)); };

    // Calibration grid.
    Shape(cal, stored ? 5 : 6);
    TitleRow(cal, Text(kTextCalibrationHistory));
    if (stored)
        Headers(cal, {kTextHeadGas, kTextHeadCalibDate, kTextHeadBefore, kTextHeadAfter, kTextHeadAutoCal});
    else
        Headers(cal,
                {kTextHeadGas, kTextHeadCalibDate, kTextHeadBefore, kTextHeadAfter, kTextHeadAutoCal, kTextHeadCalDue});
    for (int g = 0; g < 2; ++g) {
        const int row = g + 2;
        cal.SetTextMatrix(row, 0, title(g));
        // The date and due cells stay blank, and the Before, After and auto-calibration columns
        // show dashes.
        if (none) {
            cal.SetTextMatrix(row, 1, QString());
            for (int c = 2; c <= 4; ++c)
                cal.SetTextMatrix(row, c, dashes);
            cal.SetTextMatrix(row, 5, QString());
            continue;
        }
        // In the live layout, a disabled gas shows dashes in all five data columns, the due column
        // included.
        if (!stored && !i.GasEnabled(g)) {
            for (int c = 1; c <= 5; ++c)
                cal.SetTextMatrix(row, c, dashes);
            continue;
        }
        const QString date = FormatHistDate(i.CalibDate(g));
        cal.SetTextMatrix(row, 1, date);
        const OleDate now = OleNow();
        // OleDate counts in days, so 2.0/24.0 is two hours. A calibration 1.5 hours ago is recent,
        // while one 3 hours ago, or one dated in the future, is not.
        const bool recent = i.CalibDate(g) > now - 2.0 / 24.0 && i.CalibDate(g) <= now;
        // A span running for this gas without a recent calibration date is treated as failed. The
        // row turns red, Before shows the reading taken when the span started, and After shows
        // FAIL.
        const bool failedSpan = !stored && span.spanRunning && span.gasSelected[static_cast<size_t>(g)] && !recent;
        if (failedSpan) {
            for (int c = 1; c < cal.Cols(); ++c)
                cal.SetCellBackColor(row, c, kDueNow);
            cal.SetTextMatrix(row, 2, Value(i, g, span.beforeReadings[static_cast<size_t>(g)]));
            cal.SetTextMatrix(row, 3, QStringLiteral("FAIL"));
        } else {
            cal.SetTextMatrix(row, 2, Value(i, g, i.CalibBefore(g)));
            cal.SetTextMatrix(row, 3, Value(i, g, i.CalibAfter(g)));
        }
        cal.SetTextMatrix(row, 4, Value(i, g, i.AutoCalib(g)));
        // A gas without a date gets no due cell, and the stored layout has no due column at all.
        if (!stored && !date.isEmpty())
            DueCell(cal, row, 5, i.CalibDate(g), i.CalLimit());
    }
    Center(cal, 0, 0, 1, cal.Cols() - 1);
    // Centers the value columns from column 2 onward, leaving the gas names and dates at the
    // grid's own alignment.
    Center(cal, 2, 2, 3, cal.Cols() - 1);

    // Bump-test grid.
    Shape(bump, 5);
    TitleRow(bump, Text(kTextLastBumpTestTitle));
    Headers(bump, {kTextHeadGas, kTextHeadBumpDate, kTextHeadTestResult, kTextHeadConcentration, kTextHeadBumpDue});
    for (int g = 0; g < 2; ++g) {
        const int row = g + 2;
        bump.SetTextMatrix(row, 0, title(g));
        if (none) {
            bump.SetTextMatrix(row, 1, QString());
            bump.SetTextMatrix(row, 2, dashes);
            bump.SetTextMatrix(row, 3, dashes);
            bump.SetTextMatrix(row, 4, QString());
            continue;
        }
        if (!stored && !i.GasEnabled(g)) {
            for (int c = 1; c <= 4; ++c)
                bump.SetTextMatrix(row, c, dashes);
            continue;
        }
        const QString date = FormatHistDate(i.BumpDates(g));
        bump.SetTextMatrix(row, 1, date);
        bump.SetTextMatrix(row, 2, Value(i, g, i.BumpResult(g)));
        bump.SetTextMatrix(row, 3, Value(i, g, i.BumpConcentration(g)));
        if (!stored && !date.isEmpty())
            DueCell(bump, row, 4, i.BumpDates(g), i.BumpLimit());
    }
    Center(bump, 0, 0, 1, 4);
    Center(bump, 2, 2, 3, 4);

    // Alarm points.
    Shape(sensor, 6);
    TitleRow(sensor, Text(kTextWarningAlarmPoint));
    Headers(sensor, {kTextSensorGas, kTextSensorWarning, kTextSensorAlarm, kTextAlarmH, kTextSensorStel});
    // Column 5's header follows AM(): 0 gives the TWA text and any other value gives the one-hour
    // alarm text. With no instrument, it gets the TWA-of text with an empty argument.
    sensor.SetTextMatrix(1, 5,
                         none ? Text(kTextSensorTwaOf, {QString()}) : Text(i.AM() == 0 ? kTextTwa : kTextAlarm1H));
    for (int g = 0; g < 2; ++g) {
        const int row = g + 2;
        sensor.SetTextMatrix(row, 0, title(g));
        // The values are read in every layout, but with no instrument only dashes are written.
        const float values[5] = {i.Warning(g), i.Alarm(g), i.AlarmH(g), i.Stel(g), i.Twa(g)};
        for (int c = 1; c <= 5; ++c)
            sensor.SetTextMatrix(row, c, none ? dashes : Value(i, g, values[c - 1]));
    }
    Center(sensor, 0, 1, 0, 1);
    Center(sensor, 1, 0, 1, 0);
    // Centers the sensor headers and every value cell; the gas titles in rows 2 and 3 of column 0
    // keep their default alignment.
    Center(sensor, 1, 1, 3, 5);
    return texts;
}

}  // namespace operations
