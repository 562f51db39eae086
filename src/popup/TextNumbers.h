// The string-table texts of the alarm-trend pop-up, by name. The Data View's captions it shares
// are named in mainwindow/shell/TextNumbers.h.
#pragma once

namespace popup {

inline constexpr int kTextDataBrowse = 5602;        // "Data Browse (~1)"
inline constexpr int kTextSamplingSpan = 5603;      // "Sampling Date/Time: ~1 to ~2"
inline constexpr int kTextProperty = 5604;          // "Property"
inline constexpr int kTextValue = 5605;             // "Value"
inline constexpr int kTextName = 5606;              // "Name"
inline constexpr int kTextSerialNo = 5608;          // "Serial No."
inline constexpr int kTextStationId = 5609;         // "Station ID"
inline constexpr int kTextUserId = 5610;            // "User ID"
inline constexpr int kTextDataCount = 5611;         // "Data Count"
inline constexpr int kTextInterval = 5612;          // "Interval Time (sec)"
inline constexpr int kTextAlarmDate = 5616;         // "Alarm Date/Time"
inline constexpr int kTextNo = 5620;                // "No"
inline constexpr int kTextDateTime = 5621;          // "Date/Time"
inline constexpr int kTextIntervalTrend = 5624;     // "Interval Trend"
inline constexpr int kTextAlarmTrend = 5625;        // "Alarm Trend"
inline constexpr int kTextWarning = 5642;           // "Warning"
inline constexpr int kTextAlarm = 5643;             // "Alarm"
inline constexpr int kTextStel = 5644;              // "STEL"
inline constexpr int kTextTwa = 5653;               // "TWA"
inline constexpr int kTextAlarmH = 5658;            // "AlarmH"
inline constexpr int kTextGasFullScale = 5750;      // "Gas(FullScale)"
inline constexpr int kTextAh1 = 20012;              // "A-1H"
inline constexpr int kTextTableFilters = 5704;      // "Comma csv (*.csv)|*.csv|Tab csv ..." (four entries)
inline constexpr int kTextBitmapFilter = 5712;      // "Bitmap bmp (*.bmp)|*.bmp| "
inline constexpr int kTextOverwrite = 5307;         // "File Found. Over Write OK?"
inline constexpr int kTextOverwriteTitle = 5308;    // "Override"
inline constexpr int kTextFileNotWritten = 5349;    // "The file could not be written."
inline constexpr int kTextFileErrorTitle = 5350;    // "File Error"

}  // namespace popup
