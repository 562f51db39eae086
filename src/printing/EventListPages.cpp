// The event logs' pages: the log's identity from its Log_Head row, then its events newest
// first, numbered, over as many pages as they need. The rows are read with bound values (the
// model name is data, not SQL) and counted in 64 bits.
#include "core/Database.h"
#include "core/OleDate.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "platform/db/Sqlite.h"
#include "printing/Pages.h"
#include "printing/TextNumbers.h"

#include <vector>

namespace printing {

namespace {

// Shorthand for a string-table text by number.
QString T(int number)
{
    return modMain::LoadMessage(number);
}

// An event kind: its query, its column titles including the number column, and the column
// alignment codes for the first page and for later pages.
struct EventKind {
    const char* sql;
    QStringList titles;
    std::vector<int32_t> firstCodes;
    std::vector<int32_t> laterCodes;
};

// Type 5 reads alarm events, 6 trouble events, 7 power events, and any other type sensor history.
// PrintEventList only calls this for types 5 to 8. Rows come newest first, with alarm events on
// the same date ordered by SeqNo, newest first.
EventKind KindOf(int32_t dataType)
{
    switch (dataType) {
    case 5:
        // The first-page and later-page codes of kinds 5 and 6 differ only in the third column.
        return {"SELECT Dates, GasName, Alarm_Type FROM Alarm_Event WHERE RelNo = ? ORDER BY Dates DESC, SeqNo DESC",
                {T(kTextNo), T(kTextDateTime), QStringLiteral("Gas"), QStringLiteral("Event")},
                {1, 0, 0, 0},
                {1, 0, 1, 0}};
    case 6:
        return {"SELECT Dates, GasName, Alarm_Type FROM Trouble_Event WHERE RelNo = ? ORDER BY Dates DESC",
                {T(kTextNo), T(kTextDateTime), QStringLiteral("Gas/Body"), QStringLiteral("Event")},
                {1, 0, 0, 0},
                {1, 0, 1, 0}};
    case 7:
        return {"SELECT Dates, Power_Type FROM Power_Event WHERE RelNo = ? ORDER BY Dates DESC",
                {T(kTextNo), T(kTextDateTime), QStringLiteral("Power")},
                {1, 0, 0},
                {1, 0, 0}};
    default:
        return {"SELECT Dates, SensorNo, GasName, FullScale FROM SensorHistory WHERE RelNo = ? ORDER BY Dates DESC",
                {T(kTextNo), T(kTextDateTime), QStringLiteral("SensorNO"), QStringLiteral("Gas"),
                 QStringLiteral("FullScale")},
                {1, 0, 0, 0, 1},
                {1, 0, 0, 0, 1}};
    }
}

// A value the page needs; a missing one ends the job rather than printing a hole.
void NeedValue(const db::Statement& q, int column)
{
    // The job is ended with a PrintError naming the empty column.
    if (q.IsNull(column))
        throw PrintError("an event row without " + q.ColumnName(column).toStdString());
}

QString DateCell(const db::Statement& q, int column)
{
    NeedValue(q, column);
    const OleDate d = OleDateFromDbText(q.ColumnText(column));
    // A date that cannot be read ends the job instead of printing a blank date.
    if (d == kNoDate)
        throw PrintError("an event row with an unreadable date");
    return vb::GeneralDateText(d);
}

// Cells 1 on of one event row (its date and the kind's fields).
QStringList EventCells(int32_t dataType, const db::Statement& q)
{
    // The cells hold no number; PrintEventList prepends it once all rows are read.
    QStringList cells{DateCell(q, 0)};
    switch (dataType) {
    case 5:
    case 6:
        NeedValue(q, 1);
        NeedValue(q, 2);
        // The status code is read as 64 bits and narrowed to 32 for the text lookup.
        cells << q.ColumnText(1) << modGasCommon::StatusCodeText(int32_t(q.ColumnInt64(2)));
        break;
    case 7:
        NeedValue(q, 1);
        cells << (q.ColumnBool(1) ? QStringLiteral("ON") : QStringLiteral("OFF"));
        break;
    default:
        // Sensor history prints the sensor number, gas and full scale as stored text, and each of
        // them must be present.
        for (int c = 1; c <= 3; ++c) {
            NeedValue(q, c);
            cells << q.ColumnText(c);
        }
        break;
    }
    return cells;
}

void SetCodes(PageWriter& w, const std::vector<int32_t>& codes)
{
    // Only the first codes.size() alignments are set; any later columns keep theirs.
    for (size_t i = 0; i < codes.size(); ++i)
        w.ColumnAlign[i] = codes[i];
}

}  // namespace

void PrintEventList(PageWriter& w)
{
    const PrintJob& job = w.Job;
    // Seven column edges as fractions of the page width, giving six columns.
    w.SetColumns({0.02, 0.15, 0.40, 0.55, 0.70, 0.85, 1.0});
    w.SetAlign(kNumberRight);
    w.S.SetForeColor(Qt::black);
    w.BlankLine();
    w.BlankLine();
    // Any type outside 5 to 8 prints only the two blank lines.
    if (job.DataType < 5 || job.DataType > 8)
        return;

    // The job's own database when it names one, otherwise the program's.
    db::Connection conn = db::Connection::Open(job.DatabasePath.isEmpty() ? modMain::DatabasePath : job.DatabasePath);
    int64_t logNo = 0;
    QStringList identity;
    {
        db::Statement head =
            conn.Prepare("SELECT SeqNo, SerialNo, StationID, UserID, Dates FROM Log_Head WHERE SeqNo = ? AND Model = ?");
        // The log is found by SeqNo and model; the SeqNo read back is the RelNo key its events are
        // stored under.
        head.Bind(1, job.SeqNo).Bind(2, job.ModelName);
        if (!head.Step())
            throw PrintError("the event log is no longer stored");
        logNo = head.ColumnInt64(0);
        identity = {head.ColumnText(1), head.ColumnText(2), head.ColumnText(3), DateCell(head, 4)};
    }

    // The Property/Value heading is centred, then left alignment returns for the identity rows.
    w.ColumnAlign[0] = w.ColumnAlign[1] = w.ColumnAlign[2] = kCentre;
    w.PrintTableRow({T(kTextProperty), QString(), T(kTextValue)});
    w.ColumnAlign[0] = w.ColumnAlign[1] = w.ColumnAlign[2] = kLeft;
    w.Rule();
    w.BlankLine();
    const int labels[] = {kTextSerialNo, kTextStationId, kTextUserId, kTextLastDownload};
    // The identity texts are in the same order as the labels: serial number, station, user, last
    // download.
    for (int i = 0; i < 4; ++i)
        w.PrintTableRow({T(labels[i]), QString(), identity[i]});
    w.BlankLine();
    w.BlankLine();

    const EventKind kind = KindOf(job.DataType);
    db::Statement q = conn.Prepare(QString::fromLatin1(kind.sql));
    q.Bind(1, logNo);
    // All rows are read and checked before any is printed, so a bad row ends the job before any
    // event line appears.
    std::vector<QStringList> rows;
    while (q.Step())
        rows.push_back(EventCells(job.DataType, q));
    // A log with no events prints only its identity block, with no title row.
    if (rows.empty())
        return;

    // Titles are printed centred, then the kind's codes are set for the rows that follow, then a
    // rule is drawn.
    auto titleRow = [&](const std::vector<int32_t>& codes) {
        w.SetAlign(kCentre);
        w.PrintTableRow(kind.titles);
        SetCodes(w, codes);
        w.Rule();
    };
    titleRow(kind.firstCodes);
    const int64_t n = int64_t(rows.size());
    for (int64_t i = 0; i < n; ++i) {
        QStringList cells = rows[size_t(i)];
        // Numbers start at 1 with the newest event: three events print as 1, 2, 3.
        cells.prepend(QString::number(i + 1));
        w.PrintTableRow(cells);
        // When BreakPage starts a new page, the title row is printed again with the later-page
        // codes; BreakPage is told whether this row is the last.
        if (w.BreakPage(i == n - 1))
            titleRow(kind.laterCodes);
    }
}

}  // namespace printing
