// The due state of a calibration or bump test and the date text of the history cells.
#pragma once

#include "core/OleDate.h"

#include <QString>
#include <cstdint>

namespace operations {

// The one due rule: due = date + days at the date's time of day; past due when due lies before
// now, a future date when date lies after now; remaining = due - now in whole days (halves to
// even). Plausible: a date above 0 in the year 2000 or later.
struct DueState {
    bool plausible = false;
    bool pastDue = false;
    bool future = false;
    int16_t remaining = 0;
};
DueState DueRule(OleDate date, int16_t days, OleDate now);

// The text colours of a due date: none, red (past due or a future date), orange (fewer than
// limitDays days left), and pink for a list row written long ago.
inline constexpr uint32_t kDueNone = 0;
inline constexpr uint32_t kDueRed = 0xFF0000;
inline constexpr uint32_t kDueOrange = 0xFF8000;
inline constexpr uint32_t kDuePink = 0xFF40E0;
// The colour of an enabled gas's date: 0 unless it is plausible and due or nearly due.
uint32_t GetDueColor(OleDate date, int16_t days, bool enabled, OleDate now, int16_t limitDays);
// "" for an implausible date, text 5637 "Now" when past due or in the future, else text 5638
// with the remaining days.
QString GetDueText(OleDate date, int16_t days, OleDate now);

// due = date + days. 2 when due lies before now; otherwise `remaining` receives due − now in
// whole days (rounded halves to even) and the result is 1 when fewer than limitDays, else 0.
int16_t GetCalDueStatus(int16_t gas, OleDate date, int16_t days, int16_t& remaining, OleDate now,
                        int16_t limitDays);
// The same with the present time and the LIMITDAYS setting.
int16_t GetCalDueStatus(int16_t gas, OleDate date, int16_t days, int16_t& remaining);
// The date as "General Date" when it is a positive date of the year 2000 or later, else "".
QString FormatHistDate(OleDate date);

}  // namespace operations
