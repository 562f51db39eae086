/*
 * Fills the detail grid for one library item chosen by its key. FillLogDetail uses the key's
 * letter to find a log type or a folder and empties the grid to a two-column head. For a log it
 * opens the database and hands the grid to one layout per type number. Most layouts find the log's
 * Log_Head row by the key's numeric payload, then read a detail table whose RelNo is that row's
 * SeqNo, keeping only the newest rows while counting them all. A database error cuts the grid back
 * to its title row, and the column widths held before the fill are restored at the end, between
 * BeginUpdate and EndUpdate.
 */
#include "mainwindow/detail/LogDetail.h"

#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/DatabaseQuery.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "logs/LogHeadQuery.h"
#include "logs/modTrendFile.h"
#include "mainwindow/detail/DetailFields.h"
#include "mainwindow/detail/TextNumbers.h"
#include "mainwindow/library/LogDelete.h"
#include "mainwindow/library/LogTypes.h"
#include "mainwindow/library/TextNumbers.h"
#include "mainwindow/shell/GridRows.h"

#include <QFileInfo>

#include <optional>

namespace detail {

using gridrows::AlignAllColumns;
using gridrows::AlignCells;
using gridrows::MergeRows;
using modGasCommon::FormatGasValue;
using modMain::LoadMessage;

namespace {

const QString kDashes = QStringLiteral("-----");
const QString kStars = QStringLiteral("*****");
// Compared with GasTitle's result to recognise a slot that has no gas; such a slot shows dashes
// instead of readings.
const QString kNoGas = QStringLiteral("----(---)");
const QColor kTitleGrey(224, 224, 224);
// The fallback for a missing reading, passed on to FormatGasValue; BumpLayout also compares Before
// against it to decide whether a judge is shown.
constexpr float kNoValue = -101.0f;
// 1-based, so the values shown come from records[180] of the sample file.
constexpr int kAlarmMomentRecord = 181;

QString T(int number) { return LoadMessage(number); }

void Row(grid::GridModel& g, int row, bool extend, const QVariantList& values)
{
    // Fills row `row` from column 0 onward with the given values; `extend` is passed through
    // unchanged.
    gridrows::SetGridRow(g, row, 0, extend, values);
}

void CentreRow0(grid::GridModel& g) { AlignCells(g, 0, 0, 0, g.Cols() - 1, grid::Align::Center); }

// The closing format of the list tables: every column aligned one way, the given columns the
// other, the title row centred, and no row merged, so equal neighbours stay separate cells.
void TableFormat(grid::GridModel& g, grid::Align all, std::initializer_list<int> columns, grid::Align those)
{
    AlignAllColumns(g, all);
    for (int c : columns)
        g.SetColAlignment(c, those);
    CentreRow0(g);
    MergeRows(g, 0, g.Rows() - 1, false);
}

std::optional<int64_t> PayloadNumber(const QString& payload)
{
    bool ok = false;
    // Leading and trailing spaces are ignored: " 42 " gives 42, while "" or "4a" give no number.
    const qlonglong n = payload.trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(n) : std::nullopt;
}

// The log's Log_Head row of the model, when there is one.
std::optional<Fields> HeadRow(db::Connection& conn, const DetailRequest& r)
{
    // A key whose payload is no number has no head row, and each layout that needs one then keeps
    // its empty shape.
    const std::optional<int64_t> seqNo = PayloadNumber(modMain::KeyPayload(r.key));
    if (!seqNo)
        return std::nullopt;
    // The query filters the model's head table by SeqNo, and only its first row is used.
    db::Statement q = logs::OpenLogHeadQuery(conn, r.model, {{logs::LogColumn::SeqNo, *seqNo}});
    if (!q.Step())
        return std::nullopt;
    return Fields(q);
}

// The SeqNo of the log's head row, 0 without one.
int64_t HeadNumber(db::Connection& conn, const DetailRequest& r)
{
    const std::optional<Fields> head = HeadRow(conn, r);
    // Without a head row, the detail queries bind RelNo 0.
    return head ? head->Int64("SeqNo") : 0;
}

// The newest `keep` rows of a detail query and the number of all its rows.
struct DetailRows {
    std::vector<Fields> rows;
    int64_t count = 0;
};

DetailRows ReadDetail(db::Connection& conn, const QString& sql, int64_t relNo, size_t keep)
{
    DetailRows out;
    db::Statement q = conn.Prepare(sql);
    q.Bind(1, relNo);
    // Every row is stepped through for the count, but only the first `keep` are copied; each
    // caller's SQL orders by Dates descending, so these are the newest. For 25 rows and keep 10,
    // rows holds 10 entries and count is 25.
    while (q.Step()) {
        if (out.rows.size() < keep)
            out.rows.emplace_back(q);
        ++out.count;
    }
    return out;
}

QString General(OleDate when) { return vb::GeneralDateText(when); }

// `kind` picks the placeholder EmptyIdPlaceholder gives for an empty ID; the callers pass 2 for
// serial numbers, 1 for station IDs and 0 for user IDs.
QString IdText(const Fields& f, const char* column, int kind) { return modMain::EmptyIdPlaceholder(f.Text(column), kind); }

// ---- Folders ----

void FolderLayout(grid::GridModel& g)
{
    g.SetCols(2);
    g.SetRows(2);
    // Replaces CommonHead's titles with the library's Property and Value texts.
    Row(g, 0, false, {T(library::kTextProperty), T(library::kTextValue)});
    Row(g, 1, false, {T(library::kTextType), T(library::kTextFolder)});
    AlignAllColumns(g, grid::Align::Left);
    CentreRow0(g);
}

// ---- Event logs ----

void EventLayout(grid::GridModel& g, db::Connection& conn, const DetailRequest& r, QChar letter)
{
    // V and W are the alarm and trouble events with channel and gas columns, and Q is sensor
    // changes; P and z keep two columns. Any letter other than V, W, P and z reads SensorHistory.
    const bool gasEvents = letter == u'V' || letter == u'W';
    const bool sensors = letter == u'Q';
    const int cols = gasEvents || sensors ? 4 : 2;
    g.SetCols(cols);
    g.SetRows(2);
    if (gasEvents)
        g.SetColHidden(1, true);
    QString table;
    QVariantList titles;
    switch (letter.unicode()) {
    case u'V': table = "Alarm_Event"; titles = {"DateTime", "Ch", "Gas", "Event"}; break;
    case u'W': table = "Trouble_Event"; titles = {"DateTime", "Ch", "Gas/Body", "Event"}; break;
    case u'P': table = "Power_Event"; titles = {"DateTime", "Power"}; break;
    case u'z': table = "Setting_Event"; titles = {"DateTime", "Setting"}; break;
    default: table = "SensorHistory"; titles = {"DateTime", "SensorNO", "Gas", "FullScale"}; break;
    }
    Row(g, 0, false, titles);

    const int64_t relNo = HeadNumber(conn, r);
    // No part of the program makes the sensor-change table: without it the log has no rows.
    if (!sensors || conn.HasTable(table)) {
        // Alarm events with the same time are further ordered by SeqNo, newest first.
        const QString order = letter == u'V' ? QStringLiteral(" ORDER BY Dates DESC, SeqNo DESC") : QStringLiteral(" ORDER BY Dates DESC");
        const DetailRows d = ReadDetail(conn, QStringLiteral("SELECT * FROM %1 WHERE RelNo = ?").arg(table) + order, relNo, 10);
        if (d.count > 0) {
            // More than 10 rows gives 11 grid rows: rows 1 to 8 show the newest, row 9 stays empty
            // and row 10 holds the total. For 25 events the total reads 25; for 7 events the grid
            // has 8 rows and shows all 7.
            const bool summary = d.count > 10;
            g.SetRows(summary ? 11 : static_cast<int>(d.count) + 1);
            const size_t shown = summary ? 8 : d.rows.size();
            for (size_t i = 0; i < shown; ++i) {
                const Fields& e = d.rows[i];
                const int row = static_cast<int>(i) + 1;
                switch (letter.unicode()) {
                case u'V':
                case u'W': {
                    QString channel;
                    if (!e.IsNull("GasNo"))
                        channel = e.Int64("GasNo") == 15 ? QStringLiteral("-") : QString::number(e.Int64("GasNo") + 1);
                    // A missing Alarm_Type passes -101 to StatusCodeText.
                    const int32_t code = static_cast<int32_t>(e.Int64("Alarm_Type", -101));
                    Row(g, row, false, {General(e.Date("Dates")), channel, e.Text("GasName"), modGasCommon::StatusCodeText(code)});
                    break;
                }
                case u'P': {
                    // A Null Power_Type leaves the cell empty; any non-zero value shows ON and
                    // zero shows OFF.
                    const QString power = e.IsNull("Power_Type") ? QString() : e.Bool("Power_Type") ? QStringLiteral("ON") : QStringLiteral("OFF");
                    Row(g, row, false, {General(e.Date("Dates")), power});
                    break;
                }
                // Setting rows take their shown time from ChangeDate and always read Change.
                case u'z': Row(g, row, false, {General(e.Date("ChangeDate")), QStringLiteral("Change")}); break;
                default:
                    Row(g, row, false, {General(e.Date("Dates")), e.Cell("SensorNo"), e.Cell("gasName"), e.Cell("FullScale")});
                    break;
                }
            }
            if (summary) {
                const QString n = QString::number(d.count);
                if (gasEvents)
                    Row(g, 10, false, {"...", "Total", n + " Datas"});
                else
                    Row(g, 10, false, {"...", "Total " + n + " Datas"});
            }
        }
    }

    // Gas events left-align every column but the centred channel column, and sensor rows centre
    // the full scale. Power and setting rows centre every column but the left-aligned date and
    // value.
    if (gasEvents)
        TableFormat(g, grid::Align::Left, {1}, grid::Align::Center);
    else if (sensors)
        TableFormat(g, grid::Align::Left, {3}, grid::Align::Center);
    else
        TableFormat(g, grid::Align::Center, {0, 1}, grid::Align::Left);
}

// ---- Bump tests and calibrations ----

// What a gas slot of a bump test or a calibration takes from the newest row.
struct SlotScale {
    QString title;
    int16_t decimals = 0;
    float fullScale = 0;
    int16_t decimalsLow = 0;
    float fullScaleLow = 0;
    QString unitLow;
};

SlotScale ScaleOf(const Fields& newest, int gas)
{
    // Columns are named by slot, so gas 1 reads Gas1Point, Gas1Full, Gas1Name and so on; the _l
    // columns fill the low-range fields.
    const QByteArray p = "Gas" + QByteArray::number(gas);
    SlotScale s;
    s.decimals = newest.Int16(p + "Point");
    s.fullScale = newest.Single(p + "Full", 0);
    s.title = modGasCommon::GasTitle(newest.Text(p + "Name"), newest.Text(p + "Unit"), s.fullScale, s.decimals);
    s.decimalsLow = newest.Int16(p + "Point_l");
    s.fullScaleLow = newest.Single(p + "Full_l", 0);
    s.unitLow = newest.Text(p + "Unit_l");
    return s;
}

// A test or calibration row's reading of the slot, in the range its bit chooses.
QString SlotReading(const Fields& row, const SlotScale& s, int gas, const char* column, int bit)
{
    const QByteArray p = "Gas" + QByteArray::number(gas);
    // Decimals and full scales come from the newest row's SlotScale, and the unit and LoFlag from
    // this row itself. The `bit` of LoFlag picks the low range: 1 for Before and 2 for After. The
    // upper limit passed is 0.
    return FormatGasValue(row.Single(p + column, kNoValue), s.decimals, 0, s.fullScale, s.decimalsLow, s.fullScaleLow,
                    row.Int16(p + "LoFlag") & bit, row.Text(p + "Unit"), s.unitLow);
}

void BumpLayout(grid::GridModel& g, db::Connection& conn, const DetailRequest& r)
{
    g.SetCols(5);
    g.SetRows(2);
    Row(g, 0, false, {"DateTime", "Gas", "Test Result", "Concentration", "Judge"});
    const int64_t relNo = HeadNumber(conn, r);
    const DetailRows d = ReadDetail(conn, QStringLiteral("SELECT * FROM Bump WHERE RelNo = ? ORDER BY Dates DESC"), relNo, 2);
    if (d.count > 0) {
        // Both shown tests use the scales and titles of the newest test.
        const std::array<SlotScale, 2> scales{ScaleOf(d.rows[0], 1), ScaleOf(d.rows[0], 2)};
        // Each test takes six rows, of which only the first two are filled: one test gives 7 rows,
        // two give 13, and more than two give 14 with the total in row 13.
        g.SetRows(d.count > 2 ? 14 : static_cast<int>(6 * d.count + 1));
        for (size_t k = 0; k < d.rows.size(); ++k) {
            const Fields& t = d.rows[k];
            for (int gas = 1; gas <= 2; ++gas) {
                const SlotScale& s = scales[static_cast<size_t>(gas - 1)];
                // Test k fills rows 6k+1 and 6k+2, so the newest uses rows 1 and 2 and the next
                // uses 7 and 8.
                const int row = static_cast<int>(6 * k) + gas;
                const QString date = General(t.Date("Dates"));
                // An unused slot shows the date only on its gas 1 row.
                if (s.title == kNoGas) {
                    Row(g, row, false, {gas == 1 ? date : QString(), kNoGas, kDashes, kDashes});
                    continue;
                }
                const QByteArray p = "Gas" + QByteArray::number(gas);
                QString judge = kDashes;
                // A judge is read only when a Before reading exists: 2 shows PASS, 1 shows FAIL,
                // and anything else shows dashes.
                if (t.Single(p + "Before", kNoValue) != kNoValue) {
                    const int64_t j = t.Int64(p + "Judge", 0);
                    judge = j == 2 ? QStringLiteral("PASS") : j == 1 ? QStringLiteral("FAIL") : kDashes;
                }
                Row(g, row, false, {date, s.title, SlotReading(t, s, gas, "Before", 1), SlotReading(t, s, gas, "After", 2), judge});
            }
        }
        if (d.count > 2)
            Row(g, 13, false, {"...", "Total", QString::number(d.count), "Datas"});
    }
    TableFormat(g, grid::Align::Center, {0, 1}, grid::Align::Left);
}

void CalHistoryLayout(grid::GridModel& g, db::Connection& conn, const DetailRequest& r)
{
    g.SetCols(4);
    g.SetRows(2);
    Row(g, 0, false, {"DateTime", "Gas", "Before", "After"});
    const int64_t relNo = HeadNumber(conn, r);
    const DetailRows d = ReadDetail(conn, QStringLiteral("SELECT * FROM cHistory WHERE RelNo = ? ORDER BY Dates DESC"), relNo, 4);
    if (d.count > 0) {
        const std::array<SlotScale, 2> scales{ScaleOf(d.rows[0], 1), ScaleOf(d.rows[0], 2)};
        // Each calibration takes three rows, the third left empty. Four calibrations give 13 rows
        // (filled 1, 2, 4, 5, 7, 8, 10 and 11), and more than four give 14 with the total in row
        // 13.
        g.SetRows(d.count > 4 ? 14 : static_cast<int>(3 * d.count + 1));
        for (size_t i = 0; i < d.rows.size(); ++i) {
            const Fields& c = d.rows[i];
            for (int gas = 1; gas <= 2; ++gas) {
                const SlotScale& s = scales[static_cast<size_t>(gas - 1)];
                const int row = static_cast<int>(3 * i) + gas;
                const QString date = General(c.Date("Dates"));
                if (s.title == kNoGas)
                    Row(g, row, false, {gas == 1 ? date : QString(), kNoGas, kDashes, kDashes});
                else
                    Row(g, row, false, {date, s.title, SlotReading(c, s, gas, "Before", 1), SlotReading(c, s, gas, "After", 2)});
            }
        }
        if (d.count > 4)
            Row(g, 13, false, {"...", "Total", QString::number(d.count), "Datas"});
    }
    TableFormat(g, grid::Align::Center, {0, 1}, grid::Align::Left);
}

// ---- Trend logs ----

// One channel of a trend log's head row.
struct Channel {
    bool enabled = false;
    int16_t decimals = 0;
    float fullScale = 0;
    QString unit;
    int16_t decimalsLow = 0;
    float fullScaleLow = 0;
    QString unitLow;
    int16_t loBits = 0;
    // Unlike the other fields, this defaults to kNoValue, which is also what ChannelOf reads when
    // the UpperLimit column is missing.
    float upperLimit = kNoValue;
};

Channel ChannelOf(const Fields& h, int n)
{
    const QByteArray p = "Gas" + QByteArray::number(n);
    Channel c;
    c.enabled = h.Bool(p + "Enable");
    c.decimals = h.Int16(p + "Point");
    c.fullScale = h.Single(p + "Full", 0);
    c.unit = h.Text(p + "Unit");
    c.decimalsLow = h.Int16(p + "Point_l");
    c.fullScaleLow = h.Single(p + "Full_l", 0);
    c.unitLow = h.Text(p + "Unit_l");
    c.loBits = h.Int16(p + "LoFlag");
    c.upperLimit = h.Single(p + "UpperLimit", kNoValue);
    return c;
}

QString ChannelValue(const Channel& c, float value, int lowFlag)
{
    // A disabled channel never shows a reading, only dashes.
    if (!c.enabled)
        return kDashes;
    return FormatGasValue(value, c.decimals, c.upperLimit, c.fullScale, c.decimalsLow, c.fullScaleLow, lowFlag, c.unit, c.unitLow);
}

// The identity rows 1, 3, 4, 5 and 7, the channel titles of row 8 and the channels themselves.
std::array<Channel, 3> TrendHead(grid::GridModel& g, const Fields& h, const DetailRequest& r)
{
    // Rows 2 and 6 are left to the caller, which fills the date and count according to the trend
    // kind.
    Row(g, 1, true, {T(kTextName), h.Text("Names")});
    Row(g, 3, true, {T(library::kTextSerialNo), IdText(h, "SerialNo", 2)});
    Row(g, 4, true, {T(library::kTextStationId), IdText(h, "StationID", 1)});
    Row(g, 5, true, {T(library::kTextUserId), IdText(h, "UserID", 0)});
    Row(g, 7, true, {T(kTextInterval), h.Cell("Interval")});
    std::array<Channel, 3> ch{ChannelOf(h, 1), ChannelOf(h, 2), ChannelOf(h, 3)};
    QString gas2Name = h.Text("Gas2Name");
    // The hydrogen-compensated channel is a service reading only.
    if (!h.IsNull("Gas2Name") && gas2Name == QLatin1String("H2_CO-H2") && !r.serviceMode) {
        ch[1].enabled = false;
        gas2Name = QStringLiteral(" ");
    }
    // Column 3 is titled Temperature directly, not through GasTitle.
    Row(g, 8, false,
        {T(kTextGasFullScale), modGasCommon::GasTitle(h.Text("Gas1Name"), ch[0].unit, ch[0].fullScale, ch[0].decimals),
         modGasCommon::GasTitle(gas2Name, ch[1].unit, ch[1].fullScale, ch[1].decimals), QStringLiteral("Temperature")});
    return ch;
}

// The five alarm-setting rows from `first` on.
void AlarmSettingRows(grid::GridModel& g, int first, const Fields& h, const std::array<Channel, 3>& ch)
{
    struct Setting {
        int label;
        const char* column;
        int bit;
    };
    // Third is read with LoFlag bit 2, as Alarm is. Each entry's column is appended to the channel
    // prefix, as in Gas2STEL.
    static const Setting settings[] = {{kTextWarning, "Warning", 1}, {kTextAlarm, "Alarm", 2}, {kTextAlarmH, "Third", 2},
                                       {kTextStel, "STEL", 4},       {kTextTwa, "TWA", 8}};
    int row = first;
    for (const Setting& s : settings) {
        // With AH1 non-zero, the fifth row carries the AH1 label instead of TWA but still reads
        // the TWA columns.
        const int label = s.label == kTextTwa && h.Int64("AH1", 0) != 0 ? kTextAh1 : s.label;
        QVariantList values{T(label)};
        for (int n = 0; n < 3; ++n) {
            const QByteArray column = "Gas" + QByteArray::number(n + 1) + s.column;
            const Channel& c = ch[static_cast<size_t>(n)];
            // Each reading uses this setting's LoFlag bit of the channel to choose its range.
            values << ChannelValue(c, h.Single(column, kNoValue), c.loBits & s.bit);
        }
        Row(g, row++, false, values);
    }
}

// The formatting both trend layouts share once the head row was found.
void TrendFormat(grid::GridModel& g)
{
    // Row 8 holds the channel titles, and its three value columns get the grey background.
    for (int c = 1; c <= 3; ++c)
        g.SetCellBackColor(8, c, kTitleGrey);
    AlignAllColumns(g, grid::Align::Left);
    CentreRow0(g);
    // From row 8 down, the value columns are centred; rows 1 to 7 are then merged with `true` and
    // the channel rows with `false`.
    AlignCells(g, 8, 1, g.Rows() - 1, 3, grid::Align::Center);
    MergeRows(g, 1, 7, true);
    MergeRows(g, 8, g.Rows() - 1, false);
}

void TrendTitle(grid::GridModel& g, int rows)
{
    g.SetCols(4);
    g.SetRows(rows);
    Row(g, 0, false, {T(library::kTextProperty), T(library::kTextValue), T(library::kTextValue), T(library::kTextValue)});
    // Row 0 is marked to merge, so its three equal Value titles may join into one cell.
    g.SetMergeRow(0, true);
}

// The readings of the alarm moment from the log's head row (see ReadAlarmMoment).
AlarmMoment AlarmMomentOf(const Fields& h, const QString& dataFolder)
{
    AlarmMoment m;
    // The log's own sample file, and never a file outside the data folder.
    const QString path = library::OwnSampleFile(dataFolder, h.Text("FolderID"), h.Text("Names"));
    // An empty path means no own sample file was found, and the moment keeps AlarmMoment's
    // defaults.
    if (path.isEmpty())
        return m;
    // A log stored without samples has no file: nothing to tell.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return m;
    std::vector<modTrendFile::SampleRecord> records;
    // On a read failure m.problem holds the reason and no values are taken. A dangling symbolic
    // link reaches this point, because exists() follows the link while isSymLink() does not.
    if (!modTrendFile::ReadSampleFile(path, records, &m.problem))
        return m;
    // Whole records only: a record cut short at the end of the file is no record.
    if (records.size() >= static_cast<size_t>(kAlarmMomentRecord))
        m.value = records[kAlarmMomentRecord - 1].values;
    return m;
}

// The layout of an alarm trend; why its sample file could not be read, if it could not.
QString AlarmTrendLayout(grid::GridModel& g, db::Connection& conn, const DetailRequest& r)
{
    const std::optional<Fields> head = HeadRow(conn, r);
    // The title and all 15 rows are laid out even without a head row: rows 1 to 8 hold identity
    // and titles, row 9 the alarm moment, and rows 10 to 14 the settings.
    TrendTitle(g, 15);
    if (!head)
        return {};
    const Fields& h = *head;
    // Every fill reads its own log's moment: nothing of an earlier alarm trend is shown.
    const AlarmMoment moment = AlarmMomentOf(h, r.dataFolder);
    Row(g, 2, true, {T(kTextAlarmDate), General(h.Date("Dates"))});
    Row(g, 6, true, {T(kTextDataCount), h.Cell("Dcount")});
    const std::array<Channel, 3> ch = TrendHead(g, h, r);
    QVariantList values{T(library::kTextValue)};
    for (size_t n = 0; n < 3; ++n)
        values << ChannelValue(ch[n], moment.value[n], moment.loFlag[n]);
    Row(g, 9, false, values);
    AlarmSettingRows(g, 10, h, ch);
    TrendFormat(g);
    return moment.problem;
}

void IntervalTrendLayout(grid::GridModel& g, db::Connection& conn, const DetailRequest& r, QChar letter)
{
    // 19 rows: rows 9 to 13 hold the statistics and their times, and rows 14 to 18 the alarm
    // settings.
    TrendTitle(g, 19);
    const std::optional<Fields> head = HeadRow(conn, r);
    if (!head)
        return;
    const Fields& h = *head;
    // Every letter but G counts as barHole. That shows no data count and hides rows 9 and 14 to
    // 17, leaving only the TWA or AH1 setting row visible.
    const bool barHole = letter != u'G';
    // A non-zero LunchBreak puts its text, with a space on each side, between the start date and
    // the "to" text.
    const QString lunch = h.Int64("LunchBreak", 0) != 0 ? " " + T(kTextLunchBreak) + " " : QString();
    const OleDate last = h.Date("Last");
    // A Null Last or the null event date leaves the end blank after the "to" text.
    const QString end = h.IsNull("Last") || last == modMain::kNullEventDate ? QString() : General(last);
    Row(g, 2, true, {T(kTextSamplingDate), General(h.Date("Dates")) + lunch + T(kTextTo) + end});
    if (barHole)
        Row(g, 6, true, {kDashes, kDashes});
    else
        Row(g, 6, true, {T(kTextDataCount), h.Cell("Dcount")});
    if (barHole)
        for (int row : {9, 14, 15, 16, 17})
            g.SetRowHidden(row, true);
    const std::array<Channel, 3> ch = TrendHead(g, h, r);

    // Average, maximum and minimum: the temperature shows stars where it has no statistic.
    auto statistic = [&](int row, int label, const char* column, int bit) {
        QVariantList values{T(label)};
        for (int n = 0; n < 2; ++n) {
            const Channel& c = ch[static_cast<size_t>(n)];
            values << ChannelValue(c, h.Single("Gas" + QByteArray::number(n + 1) + column, kNoValue), c.loBits & bit);
        }
        values << (ch[2].enabled ? kStars : kDashes);
        Row(g, row, false, values);
    };
    // Times of the maximum and minimum are shown for all three channels; the minimum uses
    // FormatEventTime2.
    auto moment = [&](int row, int label, const char* value, const char* date, bool minimum) {
        QVariantList values{T(label)};
        for (int n = 0; n < 3; ++n) {
            const QByteArray p = "Gas" + QByteArray::number(n + 1);
            if (!ch[static_cast<size_t>(n)].enabled) {
                values << kDashes;
                continue;
            }
            const float v = h.Single(p + value, kNoValue);
            const OleDate when = h.Date(p + date);
            values << (minimum ? modMain::FormatEventTime2(v, when) : modMain::FormatEventTime(v, when));
        }
        Row(g, row, false, values);
    };
    statistic(9, kTextAvg, "Avr", 16);
    statistic(10, kTextMax, "Max", 32);
    moment(11, kTextMaxDate, "Max", "MaxDate", false);
    statistic(12, kTextMin, "Min", 64);
    moment(13, kTextMinDate, "Min", "MinDate", true);
    AlarmSettingRows(g, 14, h, ch);
    TrendFormat(g);
    // These run after TrendFormat, which centred rows 11 and 13, so the two time rows end up
    // left-aligned.
    AlignCells(g, 11, 0, 11, 3, grid::Align::Left);
    AlignCells(g, 13, 0, 13, 3, grid::Align::Left);
}

// ---- Snapshots, leak checks, benzene select ----

// What the reading layouts take from the log's head row: one entry per gas slot 1 to 6.
struct SlotTables {
    std::array<bool, 6> enabled{};
    std::array<int16_t, 6> decimalsLow{};
    std::array<QString, 6> unitLow;
    std::array<float, 6> fullScaleLow{};
    int16_t snapMode = 0;
    int64_t relNo = 0;
};

// Rows 0 to 7 of the reading layouts and the per-slot tables from the head row.
SlotTables ReadingHead(grid::GridModel& g, db::Connection& conn, const DetailRequest& r, int cols, const QVariantList& row0)
{
    // Ten rows: rows 1 to 7 hold identity, row 8 the titles and row 9 the readings.
    g.SetCols(cols);
    g.SetRows(10);
    Row(g, 0, false, row0);
    g.SetMergeRow(0, true);
    SlotTables t;
    const std::optional<Fields> head = HeadRow(conn, r);
    // Without a head row relNo stays 0 and every slot is disabled, so any reading shows dashes.
    if (!head)
        return t;
    const Fields& h = *head;
    t.relNo = h.Int64("SeqNo");
    // The snap mode is stored in the LunchBreak column, and BenzeneLayout compares it with 4.
    t.snapMode = h.Int16("LunchBreak");
    Row(g, 1, true, {T(kTextName), h.Text("Names")});
    Row(g, 2, true, {T(kTextSamplingDate), General(h.Date("Dates"))});
    Row(g, 3, true, {T(library::kTextSerialNo), IdText(h, "SerialNo", 2)});
    Row(g, 4, true, {T(library::kTextStationId), IdText(h, "StationID", 1)});
    Row(g, 5, true, {T(library::kTextUserId), IdText(h, "UserID", 0)});
    // Rows 6 and 7 have no value for reading logs.
    Row(g, 6, true, {kDashes, kDashes});
    Row(g, 7, true, {kDashes, kDashes});
    for (size_t i = 0; i < 6; ++i) {
        const QByteArray p = "Gas" + QByteArray::number(static_cast<int>(i) + 1);
        t.enabled[i] = h.Bool(p + "Enable");
        t.decimalsLow[i] = h.Int16(p + "Point_l");
        t.unitLow[i] = h.Text(p + "Unit_l");
        t.fullScaleLow[i] = h.Single(p + "Full_l", 0);
    }
    return t;
}

QString SlotTitle(const Fields& d, int slot)
{
    const QByteArray p = "Gas" + QByteArray::number(slot);
    // Titles come from the detail row's own name, unit, full scale and decimals.
    return modGasCommon::GasTitle(d.Text(p + "Name"), d.Text(p + "Unit"), d.Single(p + "Full", 0), d.Int16(p + "Point"));
}

// The slot's reading of the detail row, "-----" when the head row has the slot off.
QString SlotValue(const Fields& d, const SlotTables& t, int slot)
{
    const size_t i = static_cast<size_t>(slot - 1);
    if (!t.enabled[i])
        return kDashes;
    const QByteArray p = "Gas" + QByteArray::number(slot);
    // Bit 64 of the row's sts column chooses the low range. The low-range decimals, full scale and
    // unit come from the head row, and the upper limit is 0.
    return FormatGasValue(d.Single(p + "val", kNoValue), d.Int16(p + "Point"), 0, d.Single(p + "Full", 0), t.decimalsLow[i],
                    t.fullScaleLow[i], d.Int16(p + "sts") & 64, d.Text(p + "Unit"), t.unitLow[i]);
}

void ReadingFormat(grid::GridModel& g)
{
    // Row 8 is greyed in every value column, and the count differs by layout: 6 for snapshots, 1
    // or 2 for leaks, and 1 for benzene.
    for (int c = 1; c < g.Cols(); ++c)
        g.SetCellBackColor(8, c, kTitleGrey);
    AlignAllColumns(g, grid::Align::Left);
    CentreRow0(g);
    AlignCells(g, 8, 1, g.Rows() - 1, g.Cols() - 1, grid::Align::Center);
}

std::optional<Fields> NewestRow(db::Connection& conn, const QString& table, int64_t relNo)
{
    // With keep 1, only the newest row is copied.
    DetailRows d = ReadDetail(conn, QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY Dates DESC").arg(table), relNo, 1);
    if (d.rows.empty())
        return std::nullopt;
    return std::move(d.rows.front());
}

void SnapShotLayout(grid::GridModel& g, db::Connection& conn, const DetailRequest& r)
{
    const QString v = T(library::kTextValue);
    const SlotTables t = ReadingHead(g, conn, r, 7, {T(library::kTextProperty), v, v, v, v});
    if (const std::optional<Fields> d = NewestRow(conn, "SnapShot", t.relNo)) {
        QVariantList titles{T(kTextGasFullScale)};
        // Slots 1 to 5 get gas titles, and slot 6 in the last column is titled Temperature.
        for (int slot = 1; slot <= 5; ++slot)
            titles << SlotTitle(*d, slot);
        titles << QStringLiteral("Temperature");
        Row(g, 8, false, titles);
        QVariantList readings{T(kTextConcentration)};
        for (int slot = 1; slot <= 6; ++slot)
            readings << SlotValue(*d, t, slot);
        Row(g, 9, false, readings);
        MergeRows(g, 1, 7, true);
        MergeRows(g, 8, g.Rows() - 1, false);
    }
    ReadingFormat(g);
}

void LeakLayout(grid::GridModel& g, db::Connection& conn, const DetailRequest& r)
{
    const SlotTables t = ReadingHead(g, conn, r, 2, {T(library::kTextProperty), T(library::kTextValue)});
    if (const std::optional<Fields> d = NewestRow(conn, "Leak", t.relNo)) {
        Row(g, 8, false, {T(kTextGasFullScale), SlotTitle(*d, 1)});
        Row(g, 9, false, {d->Text("Mode"), SlotValue(*d, t, 1)});
        MergeRows(g, 1, 7, true);
        MergeRows(g, 8, g.Rows() - 1, false);
        // A non-zero Gas4Enable in the detail row adds a third column for slot 4; this happens
        // after the merges.
        if (d->Bool("Gas4Enable", false)) {
            g.SetCols(3);
            g.SetTextMatrix(8, 2, SlotTitle(*d, 4));
            g.SetTextMatrix(9, 2, SlotValue(*d, t, 4));
        }
    }
    ReadingFormat(g);
}

void BenzeneLayout(grid::GridModel& g, db::Connection& conn, const DetailRequest& r)
{
    const SlotTables t = ReadingHead(g, conn, r, 2, {T(library::kTextProperty), T(library::kTextValue)});
    if (const std::optional<Fields> d = NewestRow(conn, "SnapShot", t.relNo)) {
        // Only the first slot with a gas is shown; if there is none, rows 8 and 9 stay empty.
        for (int slot = 1; slot <= 6; ++slot) {
            const QString title = SlotTitle(*d, slot);
            if (title == kNoGas)
                continue;
            Row(g, 8, false, {T(kTextGasFullScale), title});
            // Snap mode 4 labels the value as a concentration, and any other mode labels it as a
            // STEL.
            Row(g, 9, false, {T(t.snapMode == 4 ? kTextBenzeneConcentration : kTextBenzeneStel), SlotValue(*d, t, slot)});
            break;
        }
        MergeRows(g, 1, 7, true);
        MergeRows(g, 8, g.Rows() - 1, false);
    }
    ReadingFormat(g);
}

// The common head: an empty grid of two columns and two rows under "Property" and "Value".
void CommonHead(grid::GridModel& g)
{
    // Fixed rows and columns are read first and set again after the resize.
    const int fixedRows = g.FixedRows();
    const int fixedCols = g.FixedCols();
    // Down to nothing first, so that no text, colour, alignment, merge or hidden row of the
    // previous layout survives in the cells this one adds.
    g.SetRows(0);
    g.SetCols(0);
    g.SetCols(2);
    g.SetRows(2);
    g.SetFixedRows(fixedRows);
    g.SetFixedCols(fixedCols);
    // EventLayout hides column 1 for gas events, so it is shown again here.
    g.SetColHidden(1, false);
    g.SetTextMatrix(0, 0, T(kTextHeadProperty));
    g.SetTextMatrix(0, 1, T(kTextHeadValue));
}

// After a failure: the layout's title row over one empty row.
void KeepTitleRow(grid::GridModel& g)
{
    // Titles and hidden flags are copied before the grid is emptied, then written back over two
    // rows.
    std::vector<QString> titles;
    for (int c = 0; c < g.Cols(); ++c)
        titles.push_back(g.TextMatrix(0, c));
    std::vector<bool> hidden;
    for (int c = 0; c < g.Cols(); ++c)
        hidden.push_back(g.ColHidden(c));
    const int cols = g.Cols();
    const int fixedRows = g.FixedRows();
    g.SetRows(0);
    g.SetCols(0);
    g.SetCols(cols);
    g.SetRows(2);
    g.SetFixedRows(fixedRows);
    for (int c = 0; c < cols; ++c) {
        g.SetTextMatrix(0, c, titles[static_cast<size_t>(c)]);
        g.SetColHidden(c, hidden[static_cast<size_t>(c)]);
    }
    CentreRow0(g);
}

}  // namespace

AlarmMoment ReadAlarmMoment(db::Connection& conn, int64_t seqNo, const QString& model, const QString& dataFolder)
{
    // Reads the head row by an explicit SeqNo instead of a key; if there is no row, a default
    // AlarmMoment is returned.
    db::Statement q = logs::OpenLogHeadQuery(conn, model, {{logs::LogColumn::SeqNo, seqNo}});
    if (!q.Step())
        return {};
    return AlarmMomentOf(Fields(q), dataFolder);
}

DetailOutcome FillLogDetail(grid::GridModel& g, const DetailRequest& request, const QString& databasePath)
{
    DetailOutcome out;
    const QString letterText = modMain::KeyLetter(request.key);
    // Only a one-character letter counts; anything else becomes a null QChar, which is neither a
    // type nor a folder.
    const QChar letter = letterText.size() == 1 ? letterText.front() : QChar();
    const library::LogType* type = letter.isNull() ? nullptr : library::TypeByItemLetter(letter);
    // A folder is a letter that names no log item but does name a folder type or one of the root,
    // serial, station, user or month letters. A letter that is neither leaves only CommonHead's
    // empty two-row grid.
    const bool folder = !letter.isNull() && !type &&
                        (library::TypeByFolderLetter(letter) || letter == library::kRootLetter ||
                         letter == library::kSerialLetter || letter == library::kStationLetter ||
                         letter == library::kUserLetter || letter == library::kMonthLetter);
    if (type) {
        out.types = type->types;
        // A payload that is no number gives SeqNo 0.
        out.seqNo = PayloadNumber(modMain::KeyPayload(request.key)).value_or(0);
    }
    out.folder = folder;

    g.BeginUpdate();
    // The widths belong to the window's layout, which sets them by the visible columns and may
    // leave a column as it stands: emptying the grid keeps them.
    std::vector<int> widths;
    // Widths are taken before CommonHead empties the grid and restored afterwards, column by
    // column, up to the smaller of the old and new column counts.
    for (int c = 0; c < g.Cols(); ++c)
        widths.push_back(g.ColWidth(c));
    CommonHead(g);
    if (folder) {
        FolderLayout(g);
    } else if (type) {
        try {
            // A connection is opened for each fill, and only a db::Error from opening or reading
            // is caught here.
            db::Connection conn = db::Connection::Open(databasePath);
            switch (type->types) {
            // Types 1 and 9 share the interval layout, which tells them apart by letter; any type
            // not listed is treated as an event log.
            case 1:
            case 9: IntervalTrendLayout(g, conn, request, letter); break;
            // Only the alarm trend returns a file error, and it still leaves the grid filled.
            case 2: out.fileError = AlarmTrendLayout(g, conn, request); break;
            case 3: CalHistoryLayout(g, conn, request); break;
            case 10: BumpLayout(g, conn, request); break;
            case 11: SnapShotLayout(g, conn, request); break;
            case 13: LeakLayout(g, conn, request); break;
            case 16: BenzeneLayout(g, conn, request); break;
            default: EventLayout(g, conn, request, letter); break;
            }
        } catch (const db::Error& e) {
            out.error = e.Text();
            // The partly filled layout is cut back to its title row and one empty row.
            KeepTitleRow(g);
        }
    }
    for (int c = 0; c < g.Cols() && c < static_cast<int>(widths.size()); ++c)
        g.SetColWidth(c, widths[static_cast<size_t>(c)]);
    g.EndUpdate();
    return out;
}

}  // namespace detail
