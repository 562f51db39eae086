// The tables of the logs that are not trends: calibration and bump-test histories, the event
// logs and the sensor-change history (read from the database), the setting changes, snapshots,
// benzene-select snapshots and leak checks.
#include "mainwindow/dataview/DataTablesCommon.h"

#include "core/Vb.h"
#include "core/modGasCommon.h"
#include "logs/LogHeadQuery.h"
#include "platform/db/Sqlite.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace dataview::tables {

namespace {

using snapshot::SnapGas;

// Background of the first row of each calibration or bump-test block.
const QColor kShade(240, 240, 240);
// Background of every cell of a leak-check row taken in BASE mode.
const QColor kBaseYellow(255, 255, 0);
// The column title of a slot that has no gas; the benzene table skips slots that read so.
const QString kNoGas = QStringLiteral("----(---)");

// Integers print as decimals, reals through vb::CStr and texts as they are; any other value, such
// as a null, gives an empty text.
QString ValueText(const db::Value& v)
{
    if (const auto* n = std::get_if<int64_t>(&v))
        return QString::number(*n);
    if (const auto* d = std::get_if<double>(&v))
        return vb::CStr(*d);
    if (const auto* t = std::get_if<QString>(&v))
        return *t;
    return {};
}

// A null date becomes kNoDate, which DateText shows as an empty cell.
OleDate DateOf(const db::Statement& q, int column)
{
    return q.IsNull(column) ? kNoDate : OleDateFromDbText(q.ColumnText(column));
}

QString DateText(OleDate when) { return when == kNoDate ? QString() : General(when); }

// The history's reading text of a value with its low-range bit.
QString HistoryText(const clsHistory& h, int g, int32_t d, float value, int bit)
{
    // LoFlag is rounded half to even and masked with `bit` (1 for Before, 2 for After), so a flag
    // of 2 marks only the After value as low range.
    const int lo = static_cast<int>(vb::RoundHalfEven(h.LoFlag(g, d)));
    return FormatGasValue(value, h.Points(g, d), 0.0f, h.FullScale(g, d), h.Point_l(g, d), h.FullScale_l(g, d), lo & bit,
                   h.unit(g, d), h.unit_l(g, d));
}

// The stored judge code 2 reads PASS and 1 reads FAIL; any other value shows dashes.
QString JudgeText(float judge)
{
    if (judge == 2.0f)
        return QStringLiteral("PASS");
    if (judge == 1.0f)
        return QStringLiteral("FAIL");
    return kDashes;
}

// The log's Log_Head row of the browsed model: its SeqNo (the RelNo of its detail rows) and,
// for the sensor-change summary, its identity.
struct HeadRow {
    bool found = false;
    int64_t relNo = 0;
    QString serial, user;
    OleDate dates = kNoDate;
};

// Only the first row of the query is read; with no row, found stays false and the other fields
// keep their defaults.
HeadRow FindHead(db::Connection& conn, const BrowseDatasType& browse)
{
    HeadRow h;
    db::Statement q = logs::OpenLogHeadQuery(conn, browse.ModelName(), {{logs::LogColumn::SeqNo, int64_t{browse.SeqNo}}});
    if (!q.Step())
        return h;
    h.found = true;
    // The head's SeqNo is the key the detail tables store as RelNo.
    h.relNo = q.ColumnInt64(q.ColumnIndex(QStringLiteral("SeqNo")));
    h.serial = q.ColumnText(q.ColumnIndex(QStringLiteral("SerialNo")));
    h.user = q.ColumnText(q.ColumnIndex(QStringLiteral("UserID")));
    h.dates = DateOf(q, q.ColumnIndex(QStringLiteral("Dates")));
    return h;
}

// One stored event as a row shows it; the texts are made when the row is shown.
struct EventLine {
    OleDate date = kNoDate;
    int64_t gasNo = -1;  // -1: Null
    int32_t code = 0;
    int8_t power = -1;   // -1: Null, 0 off, 1 on
    QString gasName;
    QString sensorNo, fullScale;
};

// Serves event rows on demand from the lines read at load time, so the table holds no text until a
// row is shown.
class EventRows : public grid::RowSource {
public:
    EventRows(int32_t types, std::vector<EventLine> lines) : types_(types), lines_(std::move(lines)) {}

    void MakeRow(int row, std::vector<grid::Cell>& cells) const override
    {
        // Row 0 is the title, so row 1 shows lines_[0]; a row outside the lines, or fewer than
        // three cells, leaves the cells untouched.
        const int64_t k = int64_t{row} - 1;
        if (k < 0 || k >= static_cast<int64_t>(lines_.size()) || cells.size() < 3)
            return;
        const EventLine& e = lines_[static_cast<size_t>(k)];
        cells[0].text = QString::number(row);
        cells[1].text = DateText(e.date);
        switch (types_) {
        case 7:
            // A null power type leaves the cell blank.
            cells[2].text = e.power < 0 ? QString() : e.power ? QStringLiteral("ON") : QStringLiteral("OFF");
            break;
        case 8:
            if (cells.size() >= 5) {
                cells[2].text = e.sensorNo;
                cells[3].text = e.gasName;
                cells[4].text = e.fullScale;
            }
            break;
        default:
            if (cells.size() >= 5) {
                // Gas number 15 shows "-"; other numbers show 1-based, so a stored 0 reads "1".
                cells[2].text = e.gasNo < 0 ? QString() : e.gasNo == 15 ? QStringLiteral("-") : QString::number(e.gasNo + 1);
                cells[3].text = e.gasName;
                cells[4].text = modGasCommon::StatusCodeText(e.code);
            }
            break;
        }
    }

private:
    int32_t types_;
    std::vector<EventLine> lines_;
};

// Each type reads its own table, newest first; alarm events on the same date are ordered by
// descending SeqNo. Any type other than 5, 6 and 7 reads SensorHistory.
std::vector<EventLine> ReadEvents(db::Connection& conn, int32_t types, int64_t relNo)
{
    QString sql;
    switch (types) {
    case 5: sql = QStringLiteral("SELECT Dates, GasNo, GasName, Alarm_Type FROM Alarm_Event WHERE RelNo = ? ORDER BY Dates DESC, SeqNo DESC"); break;
    case 6: sql = QStringLiteral("SELECT Dates, GasNo, GasName, Alarm_Type FROM Trouble_Event WHERE RelNo = ? ORDER BY Dates DESC"); break;
    case 7: sql = QStringLiteral("SELECT Dates, Power_Type FROM Power_Event WHERE RelNo = ? ORDER BY Dates DESC"); break;
    default: sql = QStringLiteral("SELECT Dates, SensorNo, gasName, FullScale FROM SensorHistory WHERE RelNo = ? ORDER BY Dates DESC"); break;
    }
    std::vector<EventLine> lines;
    db::Statement q = conn.Prepare(sql);
    q.Bind(1, relNo);
    while (q.Step()) {
        EventLine e;
        e.date = DateOf(q, 0);
        switch (types) {
        // Any nonzero power type counts as on.
        case 7: e.power = q.IsNull(1) ? -1 : q.ColumnInt64(1) != 0 ? 1 : 0; break;
        case 8:
            e.sensorNo = ValueText(q.ColumnValue(1));
            e.gasName = q.ColumnText(2);
            e.fullScale = ValueText(q.ColumnValue(3));
            break;
        default:
            e.gasNo = q.IsNull(1) ? -1 : q.ColumnInt64(1);
            e.gasName = q.ColumnText(2);
            // A null alarm type is read as code 0.
            e.code = static_cast<int32_t>(q.IsNull(3) ? 0 : q.ColumnInt64(3));
            break;
        }
        lines.push_back(std::move(e));
    }
    return lines;
}

// Four property rows for the sensor-change log, filled with dashes when its Log_Head row was not
// found.
void SensorSummary(const HeadRow& head, grid::GridModel& s)
{
    s.BeginUpdate();
    s.Clear();
    s.SetCols(2);
    s.SetRows(4);
    // Without its Log_Head row the log has no identity to show.
    Row(s, 0, true, {T(kTextProperty), T(kTextValue)});
    Row(s, 1, true, {T(kTextSerialNo), head.found ? head.serial : kDashes});
    Row(s, 2, true, {T(kTextUserId), head.found ? head.user : kDashes});
    Row(s, 3, true, {T(kTextLastDownload), head.found ? DateText(head.dates) : kDashes});
    AlignCells(s, 0, 0, 0, 1, grid::Align::Center);
    AlignCells(s, 1, 0, 3, 1, grid::Align::Left);
    MergeRows(s, 0, 3, true);
    s.EndUpdate();
}

QString SlotTitle(const modGasCommon::GasColumnSource& record, int slot)
{
    return modGasCommon::GasColumnTitle(&record, static_cast<int16_t>(slot));
}

template <class Record>
QString SlotValue(const Record& record, int slot, float value, int16_t status)
{
    // Status bit 0x40 selects the low-range point, full scale and unit of the slot.
    const SnapGas& g = record.Gases()[static_cast<size_t>(slot)];
    return FormatGasValue(value, g.Point, 0.0f, g.Full, g.Point_l, g.Full_l, status & 0x40, g.Unit, g.Unit_l);
}

// A value text that reads as a number gets the slot's unit after a blank.
QString WithUnit(const QString& text, const SnapGas& g)
{
    // A value such as "12.5" becomes "12.5" followed by a blank and the unit; a non-numeric text
    // such as dashes is left without a unit.
    return vb::IsNumeric(text) ? text + QLatin1Char(' ') + g.Unit : text;
}

// QVariant::toInt yields 0 for a value that is not a number, so such an event reads as no status
// flags.
int16_t StatusOf(const QVariant& v)
{
    return static_cast<int16_t>(v.toInt());
}

// Every column is centred except column 1, which is left-aligned; the title row is centred again
// after that.
void SnapAlignment(grid::GridModel& t)
{
    AlignAllColumns(t, grid::Align::Center);
    t.SetColAlignment(1, grid::Align::Left);
    AlignCells(t, 0, 0, t.Rows() - 1, t.Cols() - 1, grid::Align::Center);
}

}  // namespace

// Builds a block per stored set: three rows (Gas, Before, After) for a calibration and four (Gas,
// Test result, Bump concentration, Judge) for a bump test. Calibration tables have ten columns
// with 5 to 9 hidden, and column 9 carries the set's RealSeqNo on each of its rows. Two
// calibrations give 3 * 2 + 1 = 7 rows, the second at rows 4 to 6.
void ShowHistoryTable(const clsHistory& h, bool bump, grid::GridModel& t)
{
    const int per = bump ? 4 : 3;
    const int32_t sets = h.DataCount();
    t.Clear();
    t.SetCols(bump ? 8 : 10);
    if (!bump)
        for (int c = 5; c <= 9; ++c)
            t.SetColHidden(c, true);
    t.SetRows(per * sets + 1);
    Row(t, 0, false, {T(kTextNo), T(kTextDateTime), QString(), QStringLiteral("Ch1"), QStringLiteral("Ch2")});
    for (int32_t d = 0; d < sets; ++d) {
        // The first row of set d: for calibrations d = 1 starts at row 4, and for bump tests it
        // starts at row 5.
        const int r = per * d + 1;
        const QString seqNo = QString::number(h.RealSeqNo(d));
        const QString empty;
        if (bump) {
            Row(t, r, false, {d + 1, General(h.Dates(d)), T(kTextGas), h.gasName(0, d), h.gasName(1, d)});
            Row(t, r + 1, false, {empty, empty, T(kTextTestResult), HistoryText(h, 0, d, h.Before(0, d), 1),
                                  HistoryText(h, 1, d, h.Before(1, d), 1), empty, empty, empty});
            Row(t, r + 2, false, {empty, empty, T(kTextBumpConcentration), HistoryText(h, 0, d, h.After(0, d), 2),
                                  HistoryText(h, 1, d, h.After(1, d), 2), empty, empty, empty});
            Row(t, r + 3, false, {empty, empty, T(kTextJudge), JudgeText(h.Judge(0, d)), JudgeText(h.Judge(1, d)),
                                  empty, empty, empty});
        } else {
            Row(t, r, false, {d + 1, General(h.Dates(d)), T(kTextGas), h.gasName(0, d), h.gasName(1, d), empty, empty,
                              empty, empty, seqNo});
            Row(t, r + 1, false, {empty, empty, T(kTextBefore), HistoryText(h, 0, d, h.Before(0, d), 1),
                                  HistoryText(h, 1, d, h.Before(1, d), 1), empty, empty, empty, empty, seqNo});
            Row(t, r + 2, false, {empty, empty, T(kTextAfter), HistoryText(h, 0, d, h.After(0, d), 2),
                                  HistoryText(h, 1, d, h.After(1, d), 2), empty, empty, empty, empty, seqNo});
        }
    }
    // r % per == 1 picks each block's Gas row (rows 1, 4, 7 for calibrations, rows 1, 5, 9 for
    // bump tests); every other cell is reset to a default QColor.
    for (int r = 1; r < t.Rows(); ++r)
        for (int c = 1; c < t.Cols(); ++c)
            t.SetCellBackColor(r, c, r % per == 1 ? kShade : QColor());
    AlignAllColumns(t, grid::Align::Center);
    t.SetColAlignment(0, grid::Align::Center);
    t.SetColAlignment(1, grid::Align::Left);
    t.SetColAlignment(2, grid::Align::Left);
    AlignCells(t, 0, 0, 0, t.Cols() - 1, grid::Align::Center);
    // Only PASS and FAIL cells are left-aligned, so dashes in the Judge row stay centred.
    if (bump)
        for (int r = 1; r < t.Rows(); ++r)
            for (int c = 3; c < t.Cols(); ++c)
                if (t.TextMatrix(r, c) == QLatin1String("PASS") || t.TextMatrix(r, c) == QLatin1String("FAIL"))
                    t.SetCellAlignment(r, c, grid::Align::Left);
}

// The event logs and the sensor-change history are read from the database named in `state`. A
// database error is stored in result.error and leaves only the title row. The sensor-change log
// also fills the summary grid, even when its Log_Head row is missing.
void ShowEventTable(const BrowseDatasType& browse, const TableState& state, grid::GridModel& summary,
                    grid::GridModel& t, TableResult& result)
{
    const int32_t types = browse.Types;
    t.SetCols(types == 7 ? 3 : 5);
    t.SetRows(1);
    // The channel column is hidden for alarm and trouble events.
    if (types == 5 || types == 6)
        t.SetColHidden(2, true);
    switch (types) {
    case 5: Row(t, 0, false, {T(kTextNo), T(kTextDateTime), "Ch", "Gas", "Event"}); break;
    case 6: Row(t, 0, false, {T(kTextNo), T(kTextDateTime), "Ch", "Gas/Body", "Event"}); break;
    case 7: Row(t, 0, false, {T(kTextNo), T(kTextDateTime), "Power"}); break;
    default: Row(t, 0, false, {T(kTextNo), T(kTextDateTime), "SensorNO", "Gas", "FullScale"}); break;
    }
    std::vector<EventLine> lines;
    try {
        db::Connection conn = db::Connection::Open(state.databasePath);
        const HeadRow head = FindHead(conn, browse);
        if (types == 8)
            SensorSummary(head, summary);
        // No part of the program makes the sensor-change table; a log without it has no rows.
        if (head.found && (types != 8 || conn.HasTable(QStringLiteral("SensorHistory"))))
            lines = ReadEvents(conn, types, head.relNo);
    } catch (const db::Error& e) {
        result.error = e.Text();
        lines.clear();
    }
    const int rows = static_cast<int>(lines.size());
    // The lines move into the row source, which makes rows 1 to `rows` only when they are shown.
    t.SetRowSource(1, rows, std::make_shared<EventRows>(types, std::move(lines)));
    AlignAllColumns(t, grid::Align::Left);
    t.SetColAlignment(0, grid::Align::Center);
    if (types == 5 || types == 6)
        t.SetColAlignment(2, grid::Align::Center);
    if (types == 8)
        t.SetColAlignment(4, grid::Align::Center);
    AlignCells(t, 0, 0, 0, t.Cols() - 1, grid::Align::Center);
}

// Rebuilds the setting changes by comparing each stored setting image with the one before it. The
// decoder turns each pair into text lines of the form "setting<TAB>value".
void ShowSettingTable(BrowseDatasType& browse, const TableState& state, grid::GridModel& t, TableResult& result)
{
    t.SetCols(4);
    t.SetRows(1);
    Row(t, 0, false, {T(kTextNo), T(kTextDateTime), "Setting", "Value"});
    // The lines of each stored change, oldest change first, each change's lines in the
    // decoder's order.
    struct Change {
        OleDate date = kNoDate;
        QStringList lines;
    };
    std::vector<Change> changes;
    try {
        db::Connection conn = db::Connection::Open(state.databasePath);
        const HeadRow head = FindHead(conn, browse);
        if (head.found) {
            db::Statement q = conn.Prepare(QStringLiteral(
                "SELECT ChangeDate, SettingData FROM Setting_Event WHERE RelNo = ? ORDER BY ChangeDate, SeqNo"));
            q.Bind(1, head.relNo);
            QString previous;
            bool first = true;
            const clsSettingEvent& decoder = browse.Setting.Get();
            while (q.Step()) {
                const QString image = q.ColumnText(1);
                // The first image is compared against an all-'F' image of its own length, so its
                // lines list every value that differs from an erased block.
                if (first)
                    previous = QString(image.size(), QLatin1Char('F'));  // an erased setting block
                first = false;
                Change c;
                c.date = DateOf(q, 0);
                int16_t count = 0;
                // Only the first `count` lines the decoder reports are kept; a row that changed
                // nothing is dropped.
                decoder.getChangeData(previous, image, c.lines, count);
                c.lines = c.lines.mid(0, count);
                if (count > 0)
                    changes.push_back(std::move(c));
                // The baseline advances on every row, including dropped ones, so each change is
                // compared with the image stored just before it.
                previous = image;
            }
        }
    } catch (const db::Error& e) {
        result.error = e.Text();
        changes.clear();
    }
    // Newest change first by its date value, as the query ordered them (a date text does not
    // sort by date in every locale); the lines of one change keep the decoder's order.
    std::reverse(changes.begin(), changes.end());
    // Rows are numbered on across all changes, and each line repeats the date of its change.
    int64_t lines = 0;
    for (const Change& c : changes)
        lines += c.lines.size();
    t.BeginUpdate();
    t.SetRows(static_cast<int>(lines + 1));
    int row = 1;
    for (const Change& c : changes) {
        const QString when = DateText(c.date);
        for (const QString& line : c.lines) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            // The line is split at its first tab, so "Alarm\t50" gives "Alarm" and "50"; a line
            // without a tab fills only the setting column.
            Row(t, row, false, {QString::number(row), when, tab < 0 ? line : line.left(tab), tab < 0 ? QString() : line.mid(tab + 1)});
            ++row;
        }
    }
    AlignAllColumns(t, grid::Align::Left);
    t.SetColAlignment(0, grid::Align::Center);
    AlignCells(t, 0, 0, 0, t.Cols() - 1, grid::Align::Center);
    t.EndUpdate();
}

// Two rows per snapshot: its values, then the status texts of its six slots, which fill columns 4
// to 9. Only slots 0 and 1 get a unit after a number and a status colour.
void ShowSnapShotTable(const clsSnapShot& s, grid::GridModel& t)
{
    const int count = s.SnapCount();
    t.Clear();
    t.SetCols(10);
    t.SetRows(2 * count + 1);
    QVariantList head{T(kTextNo), T(kTextUserId), T(kTextStationId), T(kTextDateTime)};
    for (int slot = 0; slot < 6; ++slot)
        head << SlotTitle(s, slot);
    Row(t, 0, false, head);
    for (int k = 0; k < count; ++k) {
        const int r = 2 * k + 1;
        QVariantList values{k + 1, s.UserID(k), s.StationID(k), General(s.GasDate(k))};
        QVariantList states{QString(), QString(), QString(), QString()};
        for (int slot = 0; slot < 6; ++slot) {
            const int16_t status = StatusOf(s.GasEvent(slot, k));
            const SnapGas& g = s.Gases()[static_cast<size_t>(slot)];
            QString value = SlotValue(s, slot, s.GasValue(slot, k), status);
            if (slot < 2)
                value = WithUnit(value, g);
            values << value;
            states << modGasCommon::StatusText(static_cast<float>(modGasCommon::FlagsToCode(status)), g.Point);
        }
        Row(t, r, false, values);
        Row(t, r + 1, false, states);
        for (int slot = 0; slot < 2; ++slot)
            t.SetCellBackColor(r + 1, 4 + slot, CodeColour(modGasCommon::FlagsToCode(StatusOf(s.GasEvent(slot, k))), QColor()));
    }
    SnapAlignment(t);
}

void ShowBenzeneTable(const clsSnapShot& s, grid::GridModel& t)
{
    int slot = -1;
    // The loop stops at the first slot whose title is not kNoGas, so only that one gas is shown.
    for (int i = 0; i < 6 && slot < 0; ++i)
        if (SlotTitle(s, i) != kNoGas)
            slot = i;
    const int count = s.SnapCount();
    t.Clear();
    t.SetCols(6);
    t.SetRows(count + 1);
    // Without a named slot there is no gas to show: its column reads "-----".
    Row(t, 0, false, {T(kTextNo), T(kTextUserId), T(kTextStationId), T(kTextDateTime), T(kTextData),
                      slot < 0 ? kDashes : SlotTitle(s, slot)});
    for (int k = 0; k < count; ++k) {
        QString value = kDashes;
        if (slot >= 0)
            value = WithUnit(SlotValue(s, slot, s.GasValue(slot, k), StatusOf(s.GasEvent(slot, k))),
                             s.Gases()[static_cast<size_t>(slot)]);
        Row(t, k + 1, false, {k + 1, s.UserID(k), s.StationID(k), General(s.GasDate(k)),
                              T(s.LunchBreak(k) == 4 ? kTextBenzeneConcentration : kTextBenzeneStel), value});
    }
    SnapAlignment(t);
}

// Slot 0 always gets a column, and slot 3 gets one only when it is enabled. The untitled column 3
// shows the leak check's mode.
void ShowLeakTable(const clsLeak& l, grid::GridModel& t)
{
    const int count = l.LeakCount();
    const bool slot3 = l.Gases()[3].Enable;
    t.Clear();
    t.SetCols(slot3 ? 7 : 6);
    t.SetRows(count + 1);
    auto title = [&](int slot) {
        const SnapGas& g = l.Gases()[static_cast<size_t>(slot)];
        return modGasCommon::GasTitle(g.Name, g.Unit, g.Full, g.Point);
    };
    QVariantList head{T(kTextNo), T(kTextUserId), T(kTextStationId), QString(), T(kTextDateTime), title(0)};
    if (slot3)
        head << title(3);
    Row(t, 0, false, head);
    for (int k = 0; k < count; ++k) {
        const int r = k + 1;
        QVariantList values{r, l.UserID(k), l.StationID(k), l.GasMode(k), General(l.GasDate(k)),
                            SlotValue(l, 0, l.GasValue(k, 0), l.GasEvent(k, 0))};
        if (slot3)
            values << SlotValue(l, 3, l.GasValue(k, 3), l.GasEvent(k, 3));
        Row(t, r, false, values);
        // Rows taken in BASE mode are painted yellow across every column, the row number included.
        if (l.GasMode(k) == QLatin1String("BASE"))
            for (int c = 0; c < t.Cols(); ++c)
                t.SetCellBackColor(r, c, kBaseYellow);
    }
    AlignAllColumns(t, grid::Align::Center);
    t.SetColAlignment(1, grid::Align::Left);
    AlignCells(t, 0, 0, 0, t.Cols() - 1, grid::Align::Center);
}

}  // namespace dataview::tables
