/*
 * Fills the pop-up's two grids from an alarm-trend record. The summary holds the record's base
 * data and each channel's alarm levels; the table holds every sample with its number, time and
 * three channel values. ShowDataTable refreshes the summary first and then rebuilds the table,
 * each inside BeginUpdate and EndUpdate. Every value goes through modGasCommon::FormatGasValue
 * with the channel's ranges and a low-range bit, so it shows in the range the record flagged for
 * it.
 */
#include "popup/PopupTables.h"

#include "core/VbDate.h"
#include "core/modMain.h"
#include "mainwindow/shell/GridRows.h"
#include "popup/TextNumbers.h"

#include <QColor>

namespace popup {

using gridrows::SetGridRow;
using modMain::LoadMessage;

namespace {

constexpr float kNoValue = -101;

// A stored special value, which only ever shows as its own text.
bool IsSpecial(float v)
{
    return v == -121.0f || v == -118.0f || v == kNoValue;
}

// A level of the summary: the stored level in the range its low-range bit names.
QString LevelText(const TrendGas& gas, float level, int16_t mask)
{
    // A disabled channel shows dashes in every level row.
    if (!gas.Enable)
        return QStringLiteral("-----");
    QString unitOut;
    return modGasCommon::FormatGasValue(level, gas.Point, gas.UpperLimit, gas.Full, gas.Point_l, gas.Full_l,
                                        static_cast<int16_t>(gas.LoFlag & mask), gas.Unit, gas.Unit_l, unitOut);
}

}  // namespace

// A channel outside 0 to 2 gets default, empty column info.
modGasCommon::GasColumnInfo AlarmColumns::GasColumn(int16_t gas) const
{
    if (gas < 0 || gas > 2)
        return {};
    const TrendGas& g = record_.Head().Gas[static_cast<size_t>(gas)];
    return {g.Name, g.Full, g.Point, g.Unit};
}

// Wraps the record in AlarmColumns so the shared column-title code reads this channel's name, full
// scale, decimals and unit.
QString ChannelTitle(const clsAlarm& record, int gas)
{
    const AlarmColumns columns(record);
    return modGasCommon::GasColumnTitle(&columns, static_cast<int16_t>(gas));
}

QString SampleValueText(const clsAlarm& record, int gas, int i)
{
    const TrendGas& g = record.Head().Gas[static_cast<size_t>(gas)];
    // Keeps only this channel's bit of the sample's low-range flags: channel 1 reads bit value 2.
    const int16_t low = static_cast<int16_t>(record.LoFlag(i) & (1 << gas));
    // The conversion divides by Factor only when a factor is set, the two units differ and the
    // sample is not in the low range. With Factor 20, a reading of 100 shows as 5.
    float v = record.Value(gas, i);
    // Only a reading is converted: a special value divided by Factor would show as a number.
    if (g.Factor != kNoValue && g.Unit != g.Unit_l && low == 0 && !IsSpecial(v))
        v = v / g.Factor;
    QString unitOut;
    return modGasCommon::FormatGasValue(v, g.Point, g.UpperLimit, g.Full, g.Point_l, g.Full_l, low, g.Unit, g.Unit_l,
                                        unitOut);
}

void ShowAlarmSummary(const clsAlarm& record, grid::GridModel& summary)
{
    summary.BeginUpdate();
    summary.Clear();
    // Four columns (labels plus three channels) and fourteen rows: the header, base rows 1 to 7,
    // the full-scale row 8 and five level rows 9 to 13.
    summary.SetCols(4);
    summary.SetRows(14);
    summary.SetFixedRows(1);
    summary.SetFixedCols(1);
    const auto& gases = record.Head().Gas;
    // GasBaseInfo indices used here: 0 is the name, 6 the user, 7 the station and 8 the serial
    // number.
    auto base = [&](int index) { return record.GasBaseInfo(index).toString(); };
    const QString alarmDate = vb::GeneralDateText(record.Head().Dates);

    SetGridRow(summary, 0, 0, true, {LoadMessage(kTextProperty), LoadMessage(kTextValue)});
    SetGridRow(summary, 1, 0, true, {LoadMessage(kTextName), base(0)});
    SetGridRow(summary, 2, 0, true, {LoadMessage(kTextAlarmDate), alarmDate});
    SetGridRow(summary, 3, 0, true, {LoadMessage(kTextSerialNo), base(8)});
    SetGridRow(summary, 4, 0, true, {LoadMessage(kTextStationId), base(7)});
    SetGridRow(summary, 5, 0, true, {LoadMessage(kTextUserId), base(6)});
    SetGridRow(summary, 6, 0, true, {LoadMessage(kTextDataCount), int(record.DataCount())});
    SetGridRow(summary, 7, 0, true, {LoadMessage(kTextInterval), record.Head().Interval});
    // Row 8 titles the three channel columns for the level rows beneath it.
    SetGridRow(summary, 8, 0, false,
               {LoadMessage(kTextGasFullScale), ChannelTitle(record, 0), ChannelTitle(record, 1),
                QStringLiteral("Temperature")});

    struct LevelRow {
        int text;
        float TrendGas::*level;
        int16_t mask;
    };
    // Each row reads one TrendGas field and tests one LoFlag bit, and alarm and alarm-high share
    // bit 2. AH1 being zero selects the TWA label; otherwise AH1 is shown, and both read the Twa
    // field.
    const LevelRow levels[] = {{kTextWarning, &TrendGas::Warning, 1}, {kTextAlarm, &TrendGas::Alarm, 2},
                               {kTextAlarmH, &TrendGas::Third, 2},    {kTextStel, &TrendGas::Stel, 4},
                               {record.Head().AH1 == 0 ? kTextTwa : kTextAh1, &TrendGas::Twa, 8}};
    int row = 9;
    for (const LevelRow& l : levels) {
        QVariantList cells{LoadMessage(l.text)};
        for (size_t g = 0; g < 3; ++g)
            cells << LevelText(gases[g], gases[g].*l.level, l.mask);
        SetGridRow(summary, row++, 0, false, cells);
    }

    // Greys the channel titles of row 8 but leaves its label cell as it is.
    for (int c = 1; c < summary.Cols(); ++c)
        summary.SetCellBackColor(8, c, QColor(224, 224, 224));
    for (int c = 0; c < summary.Cols(); ++c)
        summary.SetCellAlignment(0, c, grid::Align::Center);
    for (int r = 1; r <= 7; ++r)
        for (int c = 0; c < summary.Cols(); ++c)
            summary.SetCellAlignment(r, c, grid::Align::Left);
    for (int r = 8; r < summary.Rows(); ++r)
        for (int c = 1; c < summary.Cols(); ++c)
            summary.SetCellAlignment(r, c, grid::Align::Center);
    // Only rows 0 to 7, which hold a label and a single value, may merge; the channel rows keep
    // each cell apart.
    for (int r = 0; r < summary.Rows(); ++r)
        summary.SetMergeRow(r, r <= 7);
    summary.EndUpdate();
}

void ShowDataTable(const clsAlarm& record, grid::GridModel& table, grid::GridModel& summary)
{
    // The summary is rebuilt with the table, so the two always show the same record.
    ShowAlarmSummary(record, summary);

    table.BeginUpdate();
    table.Clear();
    table.SetCols(5);
    // One row per sample plus the header row.
    table.SetRows(record.DataCount() + 1);
    table.SetFixedRows(1);
    SetGridRow(table, 0, 0, false,
               {LoadMessage(kTextNo), LoadMessage(kTextDateTime), ChannelTitle(record, 0), ChannelTitle(record, 1),
                QStringLiteral("Temperature")});
    for (int i = 0; i < record.DataCount(); ++i) {
        const QString c0 = SampleValueText(record, 0, i);
        const QString c1 = SampleValueText(record, 1, i);
        const QString c2 = SampleValueText(record, 2, i);
        SetGridRow(table, i + 1, 0, false, {i + 1, vb::GeneralDateText(record.DateTimes(i)), c0, c1, c2});
    }
    // Colours the alarm sample's row red, except the number column. A record too short to reach
    // that row gets no mark.
    if (table.Rows() > kAlarmRow)
        for (int c = 1; c < table.Cols(); ++c)
            table.SetCellBackColor(kAlarmRow, c, QColor(255, 0, 0));
    for (int c = 0; c < table.Cols(); ++c)
        table.SetColAlignment(c, grid::Align::Center);
    // Set after the loop so the date column alone reads left-aligned.
    table.SetColAlignment(1, grid::Align::Left);
    // The headers are centred cell by cell, so the date column's header stays centred despite its
    // column alignment.
    for (int c = 0; c < table.Cols(); ++c)
        table.SetCellAlignment(0, c, grid::Align::Center);
    table.EndUpdate();
}

}  // namespace popup
