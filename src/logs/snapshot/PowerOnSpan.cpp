/*
 * Finds the power-on span around a moment from the power events of the type-7 logs of one serial
 * and model: from the last switch-on before the moment to the first switch-off after it.
 */
#include "logs/snapshot/PowerOnSpan.h"

#include "core/DatabaseQuery.h"

namespace snapshot {

PowerOnSpan SpanAround(const std::vector<PowerEvent>& events, OleDate moment)
{
    const qint64 at = OleDateToSeconds(moment);
    const PowerEvent* on = nullptr;
    // Relies on events ascending by time, as ReadPowerEvents orders them: the scan stops at the
    // first event at or after the moment.
    for (const PowerEvent& e : events) {
        if (OleDateToSeconds(e.when) >= at)
            break;
        if (e.on)
            on = &e;
    }
    if (!on)
        return {moment, moment};
    // For example, on at 10:00, off at 12:00 and moment 11:00 gives 10:00..12:00; with no later
    // off it gives 10:00..11:00; with no earlier on it gives 11:00..11:00.
    for (const PowerEvent& e : events)
        if (!e.on && OleDateToSeconds(e.when) > at)
            return {on->when, e.when};
    return {on->when, moment};
}

std::vector<PowerEvent> ReadPowerEvents(db::Connection& conn, const QString& model, const QString& serial)
{
    // An event without a date or a kind is neither a switch-on nor a switch-off.
    db::Statement q = conn.Prepare(QStringLiteral(
        "SELECT p.Dates, p.Power_Type FROM Log_Head h, Power_Event p WHERE h.SeqNo = p.RelNo AND h.SerialNo = ? "
        "AND h.Types = 7 AND h.Model = ? AND p.Dates IS NOT NULL AND p.Power_Type IS NOT NULL ORDER BY p.Dates"));
    q.Bind(1, modMain::EmptyIdPlaceholder(serial, 2)).Bind(2, model);
    std::vector<PowerEvent> events;
    while (q.Step())
        events.push_back({OleDateFromDbText(q.ColumnText(0)), q.ColumnInt64(1) != 0});
    return events;
}

PowerOnSpan FindPowerOnSpan(db::Connection& conn, const QString& model, const QString& serial, OleDate moment)
{
    return SpanAround(ReadPowerEvents(conn, model, serial), moment);
}

}  // namespace snapshot
