#include "mainwindow/operations/CalDue.h"

#include "core/Settings.h"
#include "core/VbDate.h"

#include <cmath>
#include <limits>

namespace operations {

int16_t GetCalDueStatus(int16_t, OleDate date, int16_t days, int16_t& remaining, OleDate now,
                        int16_t limitDays)
{
    const OleDate due = date + days;
    if (due < now)
        return 2;
    const double left = std::nearbyint(due - now);  // the default rounding: halves to even
    remaining = left > std::numeric_limits<int16_t>::max() ? std::numeric_limits<int16_t>::max()
                                                           : static_cast<int16_t>(left);
    return remaining < limitDays ? 1 : 0;
}

int16_t GetCalDueStatus(int16_t gas, OleDate date, int16_t days, int16_t& remaining)
{
    return GetCalDueStatus(gas, date, days, remaining, OleNow(), modMain::CurrentSettings.LimitDays);
}

QString FormatHistDate(OleDate date)
{
    if (!(date > 0))
        return QString();
    QDate d;
    QTime t;
    if (!OleDateToParts(date, d, t) || d.year() < 2000)
        return QString();
    return vb::GeneralDateText(date);
}

}  // namespace operations
