/*
 * Builds the Time page's timeline from the event-log database. For each log type of one serial
 * number, BuildTimeline reads the Log_Head rows of that type, then their detail rows by RelNo,
 * into TimelineRows; each row carries a date, a column, a text and a colour. FillTimeline writes
 * these rows into the grid, sorts them into date order and numbers them, and TimeCsvBytes turns
 * the grid into CSV. The header and check-box helpers tie each box to a column heading, so the
 * commands find columns by their text.
 */
#include "mainwindow/export/Timeline.h"

#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "mainwindow/dataview/CodeColor.h"
#include "mainwindow/export/ExportLines.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridModel.h"

#include <QColor>

namespace exporttext {

namespace {

OleDate DateColumn(const db::Statement& q, const QString& column)
{
    const int c = q.ColumnIndex(column);
    // A null column gives kNoDate; otherwise the stored text is parsed as a date.
    return q.IsNull(c) ? kNoDate : OleDateFromDbText(q.ColumnText(c));
}

int32_t CodeColumn(const db::Statement& q, const QString& column)
{
    // The column is read as a 64-bit integer and narrowed to 32 bits.
    return static_cast<int32_t>(q.ColumnInt64(q.ColumnIndex(column)));
}

// The colour of a code in a cell of no colour of its own: the codes whose colour depends on the
// cell's colour (0, -101, -164, -165) get none.
int32_t CodeColor(int32_t code)
{
    // A result of 0 means FillTimeline leaves the cell unpainted.
    return dataview::GetCodeColor(code, 0);
}

QString GasNameColumn(const db::Statement& q)
{
    return q.ColumnText(q.ColumnIndex("gasName"));
}

// The Log_Head rows of the serial number and type.
db::Statement HeadRows(db::Connection& conn, const QString& serial, int types)
{
    // Rows come in SeqNo order. The final order of the timeline comes from FillTimeline's sorts.
    db::Statement q = conn.Prepare("SELECT * FROM Log_Head WHERE SerialNo = ? AND Types = ? ORDER BY SeqNo");
    q.Bind(1, serial).Bind(2, types);
    return q;
}

db::Statement DetailRows(db::Connection& conn, const char* table, const char* order, int64_t relNo)
{
    // The table and order names are put into the SQL text because they are identifiers and cannot
    // be bound. Only the literal names used in this file are passed here.
    db::Statement q = conn.Prepare(QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY %2")
                                       .arg(QLatin1String(table), QLatin1String(order)));
    q.Bind(1, relNo);
    return q;
}

// Every detail row of every head row of the kind.
template <class AddRow>
void EachDetail(db::Connection& conn, const QString& serial, int types, const char* table, AddRow&& add)
{
    db::Statement heads = HeadRows(conn, serial, types);
    while (heads.Step()) {
        // Detail rows are linked by their RelNo to the head's SeqNo.
        db::Statement rows = DetailRows(conn, table, "Dates", heads.ColumnInt64(heads.ColumnIndex("SeqNo")));
        while (rows.Step())
            add(rows);
    }
}

// "name(unit)" of every gas of a calibration or bump test that has a before value.
QString GasList(const db::Statement& q)
{
    QStringList gases;
    for (int n = 1; n <= 6; ++n) {
        const int before = q.ColumnIndex(QStringLiteral("Gas%1Before").arg(n));
        // A null or -101 (no value) before value marks an unused gas slot, which is left out. For
        // example, before values only for gases 1 and 3 give "A(ppm);B(%)".
        if (q.IsNull(before) || q.ColumnDouble(before) == -101.0)
            continue;
        gases << q.ColumnText(q.ColumnIndex(QStringLiteral("Gas%1Name").arg(n))) + QLatin1Char('(')
                     + q.ColumnText(q.ColumnIndex(QStringLiteral("Gas%1Unit").arg(n))) + QLatin1Char(')');
    }
    return gases.join(QLatin1Char(';'));
}

// The interval-trend column of one event: the gases with a code, or the word of an instrument
// event alone.
TimelineRow IntervalEvent(const db::Statement& head, const db::Statement& event)
{
    // The row starts with no colour and power off. Its text stays empty when no gas has a code.
    TimelineRow row{DateColumn(event, "DateTimes"), kColInterval, {}, 0, false};
    QString separator;
    for (int n = 1; n <= 5; ++n) {
        const int codeColumn = event.ColumnIndex(QStringLiteral("Gas%1Event").arg(n));
        // A null event counts as -101 and its gas is skipped. So is a gas whose name in the head
        // row is blank.
        const int32_t code = event.IsNull(codeColumn) ? -101 : CodeColumn(event, QStringLiteral("Gas%1Event").arg(n));
        const QString name = head.ColumnText(head.ColumnIndex(QStringLiteral("Gas%1Name").arg(n))).trimmed();
        if (code == -101 || name.isEmpty())
            continue;
        const QString word = modGasCommon::StatusCodeText(code);
        row.text += separator + name + QLatin1Char('(') + head.ColumnText(head.ColumnIndex(QStringLiteral("Gas%1Unit").arg(n)))
                    + QStringLiteral(") ") + word;
        separator = QStringLiteral(";");
        // The colour is that of the last gas written, so a later gas's code overrides an earlier
        // one's.
        row.color = CodeColor(code);
        // An instrument-wide code replaces everything gathered so far with its word alone and ends
        // the loop. For example, gas 1 with an ordinary code followed by gas 2 with -150 gives
        // only -150's word, in -150's colour.
        if (IsTimelineEventCode(code)) {
            row.text = word;
            break;
        }
    }
    return row;
}

}  // namespace

QStringList TimelineHeaders()
{
    // The order matches TimelineColumn: entry c heads column c.
    return {"No", "Date Time", "Power Event", "Trouble Event", "Interval Trend", "Alarm Event", "Alarm Trend",
            "Calibration", "Bump Test", "Setting Event"};
}

QString CheckBoxColumnHeading(int index)
{
    // Here the setting heading comes first, so box 0 maps to the grid's last column. chkItem_Click
    // compares these texts with row 0, so they must match TimelineHeaders exactly.
    static const QStringList headings{"Setting Event", "Power Event", "Trouble Event", "Interval Trend",
                                      "Alarm Event", "Alarm Trend", "Calibration", "Bump Test"};
    return index >= 0 && index < headings.size() ? headings[index] : QString();
}

QStringList CheckBoxCaptions()
{
    // These are display captions only; columns are found by CheckBoxColumnHeading.
    return {"Setting", "Power Event", "Trouble Event", "Interval Trend", "Alarm Event", "Alarm Trend", "Calibration",
            "Bump Test"};
}

bool IsTimelineEventCode(int32_t code)
{
    return code == -182 || code == -181 || code == -180 || code == -172 || code == -171 || code == -170
           || (code >= -165 && code <= -150) || code == -109 || code == -108;
}

QStringList TimelineSerials(db::Connection& conn)
{
    QStringList serials;
    // An empty Log_Head gives an empty list.
    db::Statement q = conn.Prepare("SELECT DISTINCT SerialNo FROM Log_Head");
    while (q.Step())
        serials << q.ColumnText(0);
    return serials;
}

std::vector<TimelineRow> BuildTimeline(db::Connection& conn, const QString& serial)
{
    std::vector<TimelineRow> rows;
    // Type 7 heads with Power_Event details. ON rows set powerOn, which FillTimeline paints green
    // across the row.
    EachDetail(conn, serial, 7, "Power_Event", [&](const db::Statement& q) {
        const bool on = q.ColumnBool(q.ColumnIndex("Power_Type"));
        rows.push_back({DateColumn(q, "Dates"), kColPower, on ? QStringLiteral("ON") : QStringLiteral("OFF"), 0, on});
    });
    // Type 14: every setting change is a "Change" row dated by its ChangeDate.
    EachDetail(conn, serial, 14, "Setting_Event", [&](const db::Statement& q) {
        rows.push_back({DateColumn(q, "ChangeDate"), kColSetting, QStringLiteral("Change"), 0, false});
    });
    EachDetail(conn, serial, 6, "Trouble_Event", [&](const db::Statement& q) {
        const int32_t code = CodeColumn(q, "Alarm_type");
        const QString word = modGasCommon::StatusCodeText(code);
        // A GasNo of 15 is written as "Body"; any other GasNo is written with the row's gas name.
        const QString text = q.ColumnInt64(q.ColumnIndex("GasNo")) == 15 ? QStringLiteral("Body ") + word
                                                                         : GasNameColumn(q) + QLatin1Char(' ') + word;
        rows.push_back({DateColumn(q, "Dates"), kColTrouble, text, CodeColor(code), false});
    });
    {
        // Each interval trend (type 1) adds a Start row at the head's date and an End row at Last,
        // then one row per Interval_Event.
        db::Statement heads = HeadRows(conn, serial, 1);
        while (heads.Step()) {
            rows.push_back({DateColumn(heads, "Dates"), kColInterval, QStringLiteral("Start"), 0, false});
            const OleDate last = DateColumn(heads, "Last");
            // No End row is added when Last is null or falls on the same second as OLE date 2.0.
            if (last != kNoDate && OleDateToSeconds(last) != OleDateToSeconds(2.0))
                rows.push_back({last, kColInterval, QStringLiteral("End"), 0, false});
            db::Statement events =
                DetailRows(conn, "Interval_Event", "Datetimes", heads.ColumnInt64(heads.ColumnIndex("SeqNo")));
            while (events.Step())
                rows.push_back(IntervalEvent(heads, events));
        }
    }
    EachDetail(conn, serial, 5, "Alarm_Event", [&](const db::Statement& q) {
        const int32_t code = CodeColumn(q, "Alarm_type");
        rows.push_back({DateColumn(q, "Dates"), kColAlarmEvent,
                        GasNameColumn(q) + QLatin1Char(' ') + modGasCommon::StatusCodeText(code), CodeColor(code), false});
    });
    {
        // Alarm trends (type 2) add one "Trend" row per head and no detail rows.
        db::Statement heads = HeadRows(conn, serial, 2);
        while (heads.Step())
            rows.push_back({DateColumn(heads, "Dates"), kColAlarmTrend, QStringLiteral("Trend"), 0, false});
    }
    // Calibrations (type 3, cHistory) and bump tests (type 10, Bump) list their gases through
    // GasList.
    EachDetail(conn, serial, 3, "cHistory", [&](const db::Statement& q) {
        rows.push_back({DateColumn(q, "Dates"), kColCalibration, GasList(q), 0, false});
    });
    EachDetail(conn, serial, 10, "Bump", [&](const db::Statement& q) {
        rows.push_back({DateColumn(q, "Dates"), kColBump, GasList(q), 0, false});
    });
    // The rows come grouped by kind, not in time order; FillTimeline sorts them.
    return rows;
}

namespace {

QColor ToColor(int32_t rgb)
{
    // The low byte is red, then green, then blue. For example, 0x0000FF gives QColor(255, 0, 0).
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace

void FillTimeline(grid::GridModel& g, const std::vector<TimelineRow>& rows)
{
    g.BeginUpdate();
    g.Clear();
    g.SetCols(kTimelineCols);
    g.SetRows(1 + static_cast<int>(rows.size()));
    // One fixed header row and two fixed columns, No and Date.
    g.SetFixedRows(1);
    g.SetFixedCols(2);
    const QStringList headers = TimelineHeaders();
    for (int c = 0; c < kTimelineCols; ++c)
        g.SetTextMatrix(0, c, headers[c]);
    g.SetColDataType(kColDate, grid::ColType::Date);
    g.SetColAlignment(kColDate, grid::Align::Center);
    g.SetColAlignment(kColPower, grid::Align::Center);
    g.SetMergeCol(kColDate, true);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const TimelineRow& row = rows[i];
        // The date cell holds both the sortable date and its displayed text.
        g.SetCellDate(r, kColDate, OleDateToQDateTime(row.date), vb::GeneralDateText(row.date));
        g.SetTextMatrix(r, row.column, row.text);
        if (row.color != 0)
            g.SetCellBackColor(r, row.column, ToColor(row.color));
        // A power-on row is green from the date column to the last column.
        if (row.powerOn) {
            for (int c = kColDate; c < kTimelineCols; ++c)
                g.SetCellBackColor(r, c, QColor(0, 255, 0));
        }
    }
    const int last = g.Rows() - 1;
    // The last of the three stable sorts decides: rows end in date order. Rows with equal dates
    // keep the order of the interval sort, and ties there keep the order of the power sort.
    g.Sort(1, last, kColPower, true);
    g.Sort(1, last, kColInterval, false);
    g.Sort(1, last, kColDate, true);
    // Numbers are written after sorting, so No counts the rows in time order from 1.
    for (int r = 1; r <= last; ++r)
        g.SetTextMatrix(r, kColNo, QString::number(r));
    g.EndUpdate();
}

QByteArray TimeCsvBytes(const grid::GridModel& g)
{
    QString text;
    const QChar separator = u',';
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Cols(); ++c) {
            if (c > 0)
                text += separator;
            text += QuoteField(g.TextMatrix(r, c), separator);
        }
        // Every line, the last one too, ends in CR LF.
        text += QLatin1String("\r\n");
    }
    return text.toUtf8();
}

}  // namespace exporttext
