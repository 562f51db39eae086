// The string-table texts of the alarm-trend pop-up, by name. The Data View's captions it shares
// are named in mainwindow/shell/TextNumbers.h, the texts of its tables in mainwindow/dataview.
#pragma once

namespace popup {

inline constexpr int kTextDataBrowse = 5602;        // "Data Browse (~1)"
inline constexpr int kTextSamplingSpan = 5603;      // "Sampling Date/Time: ~1 to ~2"
inline constexpr int kTextIntervalTrend = 5624;     // "Interval Trend"
inline constexpr int kTextAlarmTrend = 5625;        // "Alarm Trend"
inline constexpr int kTextTableFilters = 5704;      // "Comma csv (*.csv)|*.csv|Tab csv ..." (four entries)
inline constexpr int kTextBitmapFilter = 5712;      // "Bitmap bmp (*.bmp)|*.bmp| "
inline constexpr int kTextOverwrite = 5307;         // "File Found. Over Write OK?"
inline constexpr int kTextOverwriteTitle = 5308;    // "Override"
inline constexpr int kTextFileNotWritten = 5349;    // "The file could not be written."
inline constexpr int kTextFileErrorTitle = 5350;    // "File Error"

}  // namespace popup
