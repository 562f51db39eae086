// The alarm-trend log recorded at an event of an interval trend: the stored alarm trend of the
// same model and serial number, other than the shown log, dated in a window around the event,
// the nearest one (the earliest of equally near ones) and less than ten minutes away.
#pragma once

#include "core/OleDate.h"

#include <QString>
#include <cstdint>

namespace db {
class Connection;
}

namespace dataview {

// The search window around the event, in seconds (before is usually negative).
struct TrendWindow {
    int before = -30;
    int after = 45;
};
// The nearest match must lie less than this many seconds from the event.
inline constexpr int64_t kTrendMatchLimit = 600;

// The Log_Head SeqNo of the alarm trend, or -1 when there is none. Throws db::Error.
int64_t FindAlarmTrend(db::Connection& conn, int64_t seqNo, const QString& serial, OleDate eventDate,
                       const QString& model, TrendWindow window);
// The same in the program's database with the window of the settings file.
int64_t FindAlarmTrend(int64_t seqNo, const QString& serial, OleDate eventDate, const QString& model);

}  // namespace dataview
