// The due state of a calibration or bump test and the date text of the history cells.
#pragma once

#include "core/OleDate.h"

#include <QString>
#include <cstdint>

namespace operations {

// due = date + days. 2 when due lies before now; otherwise `remaining` receives due − now in
// whole days (rounded halves to even) and the result is 1 when fewer than limitDays, else 0.
int16_t GetCalDueStatus(int16_t gas, OleDate date, int16_t days, int16_t& remaining, OleDate now,
                        int16_t limitDays);
// The same with the present time and the LIMITDAYS setting.
int16_t GetCalDueStatus(int16_t gas, OleDate date, int16_t days, int16_t& remaining);
// The date as "General Date" when it is a positive date of the year 2000 or later, else "".
QString FormatHistDate(OleDate date);

}  // namespace operations
