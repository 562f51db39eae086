// The summary grid of the Data View: the Property/Value rows of most log types and the two
// trend summaries with their per-channel columns.
#include "mainwindow/dataview/DataTablesCommon.h"

#include "core/modMainText.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "core/modGasCommon.h"

#include <array>

namespace dataview::tables {

namespace {

// Background of the channel cells of title row 8, from column 1 on, set by TitleRow.
const QColor kTitleGrey(224, 224, 224);

QString ChannelTitle(const TrendGas& g) { return modGasCommon::GasTitle(g.Name, g.Unit, g.Full, g.Point); }

// A level or statistic of a channel in the range its low-range bit chooses; "-----" when the
// channel is not shown.
QString ChannelValue(const TrendGas& g, bool shown, float value, int bit)
{
    if (!shown)
        return kDashes;
    // Passes both ranges' point, full scale and unit, and g.LoFlag masked by this row's bit as the
    // range choice. A channel's rows can therefore fall in different ranges.
    return FormatGasValue(value, g.Point, g.UpperLimit, g.Full, g.Point_l, g.Full_l, g.LoFlag & bit, g.Unit, g.Unit_l);
}

using Channels = std::array<const TrendGas*, 3>;

// The pointers point into the record's head and are only valid while the record lives. The third
// entry fills the temperature column.
Channels ChannelsOf(const clsTrendRecord& record)
{
    const TrendHead& h = record.Head();
    return {&h.Gas[0], &h.Gas[1], &h.Gas[2]};
}

// Column 0 holds the title. Each channel column holds the member read through the
// pointer-to-member, formatted with the row's bit, or dashes where shown is false.
void ValueRow(grid::GridModel& g, int row, const QString& title, const Channels& ch, const std::array<bool, 3>& shown,
              float TrendGas::*field, int bit)
{
    QVariantList values{title};
    for (int c = 0; c < 3; ++c)
        values << ChannelValue(*ch[c], shown[c], ch[c]->*field, bit);
    Row(g, row, false, values);
}

// Like ValueRow, but each cell is the time of the value from FormatEventTime, and no range bit
// applies.
void TimeRow(grid::GridModel& g, int row, const QString& title, const Channels& ch, const std::array<bool, 3>& shown,
             float TrendGas::*value, OleDate TrendGas::*when)
{
    QVariantList values{title};
    for (int c = 0; c < 3; ++c)
        values << (shown[c] ? modMain::FormatEventTime(ch[c]->*value, ch[c]->*when) : kDashes);
    Row(g, row, false, values);
}

// The five level rows from `first` on (Warning, Alarm, AlarmH, STEL, TWA or A-1H).
void LevelRows(grid::GridModel& g, int first, const clsTrendRecord& record, const Channels& ch)
{
    // Level rows show a channel when it is enabled. The statistic rows of ShowIntervalSummary
    // instead show a channel when it has a Max reading.
    const std::array<bool, 3> enabled{ch[0]->Enable, ch[1]->Enable, ch[2]->Enable};
    ValueRow(g, first, T(kTextWarning), ch, enabled, &TrendGas::Warning, 1);
    ValueRow(g, first + 1, T(kTextAlarm), ch, enabled, &TrendGas::Alarm, 2);
    // AlarmH reads the Third field and shares bit 2 with the Alarm row.
    ValueRow(g, first + 2, T(kTextAlarmH), ch, enabled, &TrendGas::Third, 2);
    ValueRow(g, first + 3, T(kTextStel), ch, enabled, &TrendGas::Stel, 4);
    // When AH1 is zero the row is titled TWA, otherwise A-1H. Both titles read the Twa field with
    // bit 8.
    ValueRow(g, first + 4, T(record.Head().AH1 == 0 ? kTextTwa : kTextAh1), ch, enabled, &TrendGas::Twa, 8);
}

// The title row is fixed at row 8. Colouring starts at column 1, so the full-scale label keeps the
// default background, and it runs to g.Cols() so every channel column is grey.
void TitleRow(grid::GridModel& g, const Channels& ch)
{
    Row(g, 8, false, {T(kTextGasFullScale), ChannelTitle(*ch[0]), ChannelTitle(*ch[1]), kTemperature});
    for (int c = 1; c < g.Cols(); ++c)
        g.SetCellBackColor(8, c, kTitleGrey);
}

// The rows 0 to 7 of a trend summary hold one value over the channel columns, left aligned
// under a centred head; the rows from 8 on one value per channel, centred and kept apart.
void TrendFormat(grid::GridModel& g)
{
    // Expects at least nine rows. Column 0 of rows 8 on is not realigned here.
    const int last = g.Rows() - 1;
    AlignCells(g, 0, 0, 0, 3, grid::Align::Center);
    AlignCells(g, 1, 0, 7, 3, grid::Align::Left);
    AlignCells(g, 8, 1, last, 3, grid::Align::Center);
    MergeRows(g, 0, 7, true);
    MergeRows(g, 8, last, false);
}

// Unhides every row, because an earlier interval summary of types 9 may have left rows 9 and 14 to
// 17 hidden in the same grid.
void NewSummary(grid::GridModel& g, int cols, int rows)
{
    g.Clear();
    g.SetCols(cols);
    g.SetRows(rows);
    for (int r = 0; r < rows; ++r)
        g.SetRowHidden(r, false);
}

}  // namespace

void ShowIntervalSummary(const clsInterval& record, int32_t types, grid::GridModel& g)
{
    g.BeginUpdate();
    NewSummary(g, 4, 19);
    // Hides Avg (9) and the Warning, Alarm, AlarmH and STEL rows (14 to 17). The TWA/A-1H row 18
    // and the Max/Min rows stay visible.
    if (types == 9)
        for (int r : {9, 14, 15, 16, 17})
            g.SetRowHidden(r, true);
    const Channels ch = ChannelsOf(record);
    const TrendHead& h = record.Head();
    // With a lunch break the span reads start date, a space, the lunch-break text, a space, then
    // "to". Without a last date it ends at "to".
    const QString note = h.LunchBreak != 0 ? QLatin1Char(' ') + T(kTextLunchBreak) + QLatin1Char(' ') : QString();
    QString span = General(h.Dates) + note + T(kTextTo);
    if (h.Last != kNullDate)
        span += General(h.Last);
    Row(g, 0, true, {T(kTextProperty), T(kTextValue)});
    Row(g, 1, true, {T(kTextName), FieldText(record.GasBaseInfo(0))});
    Row(g, 2, true, {T(kTextSamplingDate), span});
    Row(g, 3, true, {T(kTextSerialNo), FieldText(record.GasBaseInfo(8))});
    Row(g, 4, true, {T(kTextStationId), FieldText(record.GasBaseInfo(7))});
    Row(g, 5, true, {T(kTextUserId), FieldText(record.GasBaseInfo(6))});
    // Every sample of the log counts, also those a condensed reload does not hold.
    if (types == 1)
        Row(g, 6, true, {T(kTextDataCount), QString::number(record.SampleTotal() + record.EventCount())});
    else
        Row(g, 6, true, {kDashes, kDashes});
    // GasBaseInfo column 11 feeds the Interval row, as columns 0, 8, 7 and 6 feed the rows above.
    Row(g, 7, true, {T(kTextInterval), FieldText(record.GasBaseInfo(11))});
    TitleRow(g, ch);
    // A channel counts as measured when its Max is not kNoValue, so an enabled channel that has no
    // readings shows dashes in rows 9 to 13.
    const std::array<bool, 3> measured{ch[0]->Max != kNoValue, ch[1]->Max != kNoValue, ch[2]->Max != kNoValue};
    ValueRow(g, 9, T(kTextAvg), ch, measured, &TrendGas::Avr, 16);
    ValueRow(g, 10, T(kTextMax), ch, measured, &TrendGas::Max, 32);
    TimeRow(g, 11, T(kTextMaxDate), ch, measured, &TrendGas::Max, &TrendGas::MaxDate);
    ValueRow(g, 12, T(kTextMin), ch, measured, &TrendGas::Min, 64);
    TimeRow(g, 13, T(kTextMinDate), ch, measured, &TrendGas::Min, &TrendGas::MinDate);
    LevelRows(g, 14, record, ch);
    TrendFormat(g);
    // Must come after TrendFormat. It overrides that function's centring so the Max and Min time
    // rows are left aligned over all four columns.
    AlignCells(g, 11, 0, 11, 3, grid::Align::Left);
    AlignCells(g, 13, 0, 13, 3, grid::Align::Left);
    g.EndUpdate();
}

void ShowAlarmSummary(const clsAlarm& record, grid::GridModel& g)
{
    g.BeginUpdate();
    // Fourteen rows: the eight property rows, title row 8 and the five level rows 9 to 13. There
    // are no statistic rows.
    NewSummary(g, 4, 14);
    const Channels ch = ChannelsOf(record);
    Row(g, 0, true, {T(kTextProperty), T(kTextValue)});
    Row(g, 1, true, {T(kTextName), FieldText(record.GasBaseInfo(0))});
    Row(g, 2, true, {T(kTextAlarmDate), General(record.Head().Dates)});
    Row(g, 3, true, {T(kTextSerialNo), FieldText(record.GasBaseInfo(8))});
    Row(g, 4, true, {T(kTextStationId), FieldText(record.GasBaseInfo(7))});
    Row(g, 5, true, {T(kTextUserId), FieldText(record.GasBaseInfo(6))});
    // An alarm trend always shows its DataCount here, unlike the interval summary, which shows
    // dashes for types other than 1.
    Row(g, 6, true, {T(kTextDataCount), QString::number(record.DataCount())});
    Row(g, 7, true, {T(kTextInterval), FieldText(record.GasBaseInfo(11))});
    TitleRow(g, ch);
    LevelRows(g, 9, record, ch);
    TrendFormat(g);
    g.EndUpdate();
}

void ShowLastDownloadSummary(const QVariant& serial, const QVariant& station, const QVariant& user,
                             const QVariant& date, grid::GridModel& g)
{
    g.BeginUpdate();
    // A two-column grid. Row 4, the last-download date, gets no alignment call and keeps the
    // grid's default.
    NewSummary(g, 2, 5);
    Row(g, 0, true, {T(kTextProperty), T(kTextValue)});
    Row(g, 1, true, {T(kTextSerialNo), FieldText(serial)});
    Row(g, 2, true, {T(kTextStationId), FieldText(station)});
    Row(g, 3, true, {T(kTextUserId), FieldText(user)});
    Row(g, 4, true, {T(kTextLastDownload), FieldText(date)});
    AlignCells(g, 0, 0, 0, 1, grid::Align::Center);
    AlignCells(g, 1, 0, 3, 1, grid::Align::Left);
    MergeRows(g, 0, 4, true);
    g.EndUpdate();
}

void ShowSamplingSummary(const QVariant& start, const QVariant& end, const QVariant& serial, grid::GridModel& g)
{
    g.BeginUpdate();
    NewSummary(g, 2, 3);
    Row(g, 0, true, {T(kTextProperty), T(kTextValue)});
    // Start and end are joined with " - " even when either one is empty.
    Row(g, 1, true, {T(kTextSamplingDate), FieldText(start) + QStringLiteral(" - ") + FieldText(end)});
    Row(g, 2, true, {T(kTextSerialNo), FieldText(serial)});
    AlignCells(g, 0, 0, 0, 1, grid::Align::Center);
    AlignCells(g, 1, 0, 2, 1, grid::Align::Left);
    MergeRows(g, 0, 2, true);
    g.EndUpdate();
}

}  // namespace dataview::tables
