// The string-table texts of the alarm-trend pop-up, by name. The Data View's captions it shares
// and the file messages are named in mainwindow/shell/TextNumbers.h, the texts of its tables in
// mainwindow/dataview.
#pragma once

#include "mainwindow/shell/TextNumbers.h"

namespace popup {

inline constexpr int kTextDataBrowse = 5602;        // "Data Browse (~1)"
inline constexpr int kTextSamplingSpan = 5603;      // "Sampling Date/Time: ~1 to ~2"
inline constexpr int kTextIntervalTrend = 5624;     // "Interval Trend"
inline constexpr int kTextAlarmTrend = 5625;        // "Alarm Trend"
inline constexpr int kTextTableFilters = 5704;      // "Comma csv (*.csv)|*.csv|Tab csv ..." (four entries)
inline constexpr int kTextBitmapFilter = 5712;      // "Bitmap bmp (*.bmp)|*.bmp| "

}  // namespace popup
