/*
 * Writes the event logs (types 5 to 8) and the setting-change log as export text. WriteEventLog
 * takes the type's layout from a fixed table and reads the Log_Head row for the title block. It
 * then streams each detail row whose RelNo is the head's SeqNo, numbered from 1.
 * WriteSettingChanges reads no database: it copies cells already shown in two grids.
 */
#include "core/Vb.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/LogHeadQuery.h"
#include "mainwindow/export/LogLayouts.h"
#include "mainwindow/export/TextNumbers.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridModel.h"

namespace exporttext {

namespace {

// One event type's export: title line, headers after No and Date/Time, detail table and ORDER BY
// clause; table and order are pasted into the SQL text as they stand, not bound.
struct EventLayout {
    int types;
    const char* title;
    QStringList headers;
    const char* table;
    const char* order;
};

// Linear search of the four layouts; nullptr for any other type, which WriteEventLog turns into a
// build failure. The array is static, so the pointer stays valid.
const EventLayout* LayoutOf(int types)
{
    static const EventLayout layouts[] = {
        {5, "ZL-4 Data Sample (Alarm Events)", {"Gas", "Event"}, "Alarm_Event", "Dates DESC, SeqNo DESC"},
        {6, "ZL-4 Data Sample (Trouble Events)", {"Gas/Body", "Event"}, "Trouble_Event", "Dates DESC"},
        {7, "ZL-4 Data Sample (Power Events)", {"Power"}, "Power_Event", "Dates DESC"},
        {8, "ZL-4 Data Sample (Sensor History)", {"SensorNO", "Gas", "FullScale"}, "SensorHistory", "Dates DESC"},
    };
    for (const EventLayout& l : layouts) {
        if (l.types == types)
            return &l;
    }
    return nullptr;
}

// A stored date in the long date form; the empty text for none.
QString DateCell(const db::Statement& q, const char* column)
{
    const int c = q.ColumnIndex(QString::fromLatin1(column));
    return q.IsNull(c) ? QString() : LongDate(OleDateFromDbText(q.ColumnText(c)));
}

// A column as stored: numbers in their general form, texts as they stand.
QString StoredText(const db::Statement& q, const char* column)
{
    const int c = q.ColumnIndex(QString::fromLatin1(column));
    const db::Value v = q.ColumnValue(c);
    // A REAL goes through vb::CStr's number form; integers and texts come out as the column's own
    // text.
    if (const double* d = std::get_if<double>(&v))
        return vb::CStr(*d);
    return q.ColumnText(c);
}

QStringList RowCells(const db::Statement& q, int types)
{
    // Alarm and trouble events give gas name and the status text of the Alarm_type code; power
    // events one ON/OFF cell; the default serves type 8, the only other type LayoutOf accepts. The
    // cells follow the layout's headers.
    switch (types) {
    case 5:
    case 6:
        return {q.ColumnText(q.ColumnIndex("gasName")),
                modGasCommon::StatusCodeText(static_cast<int32_t>(q.ColumnInt64(q.ColumnIndex("Alarm_type"))))};
    case 7: return {q.ColumnBool(q.ColumnIndex("Power_Type")) ? QStringLiteral("ON") : QStringLiteral("OFF")};
    default: return {StoredText(q, "SensorNo"), StoredText(q, "gasName"), StoredText(q, "FullScale")};
    }
}

}  // namespace

void WriteEventLog(db::Connection& conn, int types, int64_t seqNo, const QString& model, const ExportContext& cx,
                   const TextSink& sink)
{
    const EventLayout* layout = LayoutOf(types);
    if (layout == nullptr)
        throw ExportFailure(modMain::LoadReason(kTextNoEventLayout, {types}));
    // Fetched before anything is written: a log whose head row is gone writes nothing.
    db::Statement head = logs::OpenLogHeadQuery(conn, model, {{logs::LogColumn::SeqNo, seqNo}});
    if (!head.Step())
        throw ExportFailure(modMain::LoadReason(kTextLogGone, {qlonglong(seqNo), model}));
    // Detail rows point at the head through the SeqNo read back from the row, not the seqNo
    // argument.
    const int64_t relNo = head.ColumnInt64(head.ColumnIndex("SeqNo"));
    db::Statement rows = conn.Prepare(QStringLiteral("SELECT * FROM %1 WHERE RelNo = ? ORDER BY %2")
                                          .arg(QLatin1String(layout->table), QLatin1String(layout->order)));
    rows.Bind(1, relNo);

    LineWriter w(cx.options.separator, sink);
    w.Line({QString::fromLatin1(layout->title)});
    w.Line({cx.text(kTextSerialNo), head.ColumnText(head.ColumnIndex("SerialNo"))});
    w.Line({cx.text(kTextStationId), head.ColumnText(head.ColumnIndex("StationID"))});
    w.Line({cx.text(kTextUserId), head.ColumnText(head.ColumnIndex("UserID"))});
    w.Line({cx.text(kTextLastDownload), DateCell(head, "Dates")});
    w.Blank();
    w.Line(QStringList{cx.text(kTextNo), cx.text(kTextDateTime)} + layout->headers);
    // Numbering follows fetch order, so with Dates DESC the newest row is No 1.
    int64_t n = 0;
    while (rows.Step())
        w.Line(QStringList{QString::number(++n), DateCell(rows, "Dates")} + RowCells(rows, types));
}

void WriteSettingChanges(const grid::GridModel& summary, const grid::GridModel& table, const ExportContext& cx,
                         const TextSink& sink)
{
    LineWriter w(cx.options.separator, sink);
    w.Line({QStringLiteral("ZL-4 Data Sample (Change Setting Events)")});
    // Summary rows 1 to 4, two columns each; the table grid is copied from row 0, its first row
    // included.
    for (int row = 1; row <= 4; ++row)
        w.Line({summary.TextMatrix(row, 0), summary.TextMatrix(row, 1)});
    w.Blank();
    for (int row = 0; row < table.Rows(); ++row)
        w.Line({table.TextMatrix(row, 0), table.TextMatrix(row, 1), table.TextMatrix(row, 2), table.TextMatrix(row, 3)});
}

}  // namespace exporttext
