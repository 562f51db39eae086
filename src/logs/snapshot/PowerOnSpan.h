#pragma once
// The power-on span of a snapshot or leak-check reading: from the instrument's latest switch-on
// before the reading to its first switch-off after it, as the instrument's stored power events
// give them. Without a switch-on before the reading the span is the reading's own moment; without
// a switch-off after it the span ends at the reading.
//
// The Data page lists, opens and deletes the readings of a span through this one rule, so an item
// of its list, the log it opens and the rows its delete removes are the same readings:
//     const snapshot::PowerOnSpan span = snapshot::FindPowerOnSpan(conn, model, serial, dates);
//     ... readings of the serial number with span.start <= Dates <= span.end ...
#include "core/OleDate.h"
#include "platform/db/Sqlite.h"

#include <QString>

#include <vector>

namespace snapshot {

// A stored power event of an instrument: a switch-on (Power_Type not 0) or a switch-off (0).
struct PowerEvent {
    OleDate when;
    bool on;
};

struct PowerOnSpan {
    OleDate start;
    OleDate end;
};

// The span around moment from one instrument's power events, given in date order.
PowerOnSpan SpanAround(const std::vector<PowerEvent>& events, OleDate moment);

// The stored power events of an instrument (model and serial number as stored), in date order.
std::vector<PowerEvent> ReadPowerEvents(db::Connection& conn, const QString& model, const QString& serial);

// The span around moment from the instrument's stored power events. Throws db::Error.
PowerOnSpan FindPowerOnSpan(db::Connection& conn, const QString& model, const QString& serial, OleDate moment);

}  // namespace snapshot
