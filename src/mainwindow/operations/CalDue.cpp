/*
 * Derives due states from the single rule DueRule and turns them into a colour, a text, a status
 * code and a history date text, so each caller shares one meaning of past due and days left.
 */
#include "mainwindow/operations/CalDue.h"

#include "core/Settings.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "mainwindow/operations/TextNumbers.h"

#include <cmath>
#include <limits>

namespace operations {

DueState DueRule(OleDate date, int16_t days, OleDate now)
{
    DueState s;
    QDate d;
    QTime t;
    // date > 0 short-circuits first, and the year is read only when the conversion succeeded.
    s.plausible = date > 0 && OleDateToParts(date, d, t) && d.year() >= 2000;
    const OleDate due = date + days;
    s.pastDue = due < now;
    s.future = date > now;
    // For example, due - now = 2.5 gives 2 and 3.5 gives 4. The clamp keeps a date far off within
    // int16 before the cast.
    const double left = std::nearbyint(due - now);  // the default rounding: halves to even
    s.remaining = left > std::numeric_limits<int16_t>::max()   ? std::numeric_limits<int16_t>::max()
                  : left < std::numeric_limits<int16_t>::min() ? std::numeric_limits<int16_t>::min()
                                                               : static_cast<int16_t>(left);
    return s;
}

uint32_t GetDueColor(OleDate date, int16_t days, bool enabled, OleDate now, int16_t limitDays)
{
    const DueState s = DueRule(date, days, now);
    if (!enabled || !s.plausible)
        return kDueNone;
    // Red wins over orange: a past-due or future date is red even when few days would remain.
    if (s.pastDue || s.future)
        return kDueRed;
    return s.remaining < limitDays ? kDueOrange : kDueNone;
}

QString GetDueText(OleDate date, int16_t days, OleDate now)
{
    const DueState s = DueRule(date, days, now);
    if (!s.plausible)
        return QString();
    if (s.pastDue || s.future)
        return modMain::LoadMessage(kTextDueNow);
    return modMain::LoadMessage(kTextDueRemaining, {int(s.remaining)});
}

int16_t GetCalDueStatus(int16_t, OleDate date, int16_t days, int16_t& remaining, OleDate now,
                        int16_t limitDays)
{
    const DueState s = DueRule(date, days, now);
    // Plausibility is not checked here, and a past-due result leaves remaining at the caller's
    // value. For example, date 0 with days 30 lies before now, so the result is 2.
    if (s.pastDue)
        return 2;
    remaining = s.remaining;
    return remaining < limitDays ? 1 : 0;
}

int16_t GetCalDueStatus(int16_t gas, OleDate date, int16_t days, int16_t& remaining)
{
    return GetCalDueStatus(gas, date, days, remaining, OleNow(), modMain::CurrentSettings.LimitDays);
}

QString FormatHistDate(OleDate date)
{
    // With days 0 and now equal to date, only the plausibility part of the rule decides.
    return DueRule(date, 0, date).plausible ? vb::GeneralDateText(date) : QString();
}

}  // namespace operations
