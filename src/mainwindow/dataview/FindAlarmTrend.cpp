/*
 * Searches Log_Head for the alarm trend that belongs to an event of an interval trend. The window
 * bounds go into the query as database date texts, and rows come back in date order, so the first
 * of equally near candidates is kept. The second overload opens the program's database and takes
 * the window from the current settings.
 */
#include "mainwindow/dataview/FindAlarmTrend.h"

#include "core/Database.h"
#include "core/Settings.h"
#include "platform/db/Sqlite.h"

#include <cstdlib>

namespace dataview {

int64_t FindAlarmTrend(db::Connection& conn, int64_t seqNo, const QString& serial, OleDate eventDate,
                       const QString& model, TrendWindow window)
{
    const qint64 event = OleDateToSeconds(eventDate);
    db::Statement q = conn.Prepare(
        "SELECT SeqNo, Dates FROM Log_Head WHERE Model = ? AND Types = 2 AND SerialNo = ? AND SeqNo <> ? "
        "AND Dates >= ? AND Dates <= ? ORDER BY Dates");
    q.Bind(1, model)
        .Bind(2, serial)
        .Bind(3, seqNo)
        .Bind(4, OleDateToDbText(OleDateFromSeconds(event + window.before)))
        .Bind(5, OleDateToDbText(OleDateFromSeconds(event + window.after)));
    int64_t result = -1;
    // Starting at the limit means a candidate exactly 600 seconds away is rejected; with no rows
    // at all the result stays -1.
    int64_t best = kTrendMatchLimit;
    while (q.Step()) {
        const int64_t d = std::llabs(OleDateToSeconds(OleDateFromDbText(q.ColumnText(1))) - event);
        // Strict < keeps the earlier row on a tie: with the event at 10:00:00, rows dated 09:59:50
        // and 10:00:10 are both 10 s away, and the 09:59:50 one is returned.
        if (d < best) {
            best = d;
            result = q.ColumnInt64(0);
        }
    }
    return result;
}

int64_t FindAlarmTrend(int64_t seqNo, const QString& serial, OleDate eventDate, const QString& model)
{
    db::Connection conn = db::Connection::Open(modMain::DatabasePath);
    const modMain::Settings& s = modMain::CurrentSettings;
    return FindAlarmTrend(conn, seqNo, serial, eventDate, model, {s.TrendSearchBefore, s.TrendSearchAfter});
}

}  // namespace dataview
