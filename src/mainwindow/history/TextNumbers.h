// The string-table texts of the Calibration History page, by name (see core/TextNumbers.h).
#pragma once

namespace history {

inline constexpr int kTextCalNotFound = 5352;      // "Calibration data not found."
inline constexpr int kTextDataNotFound = 5353;     // "Data not found"
inline constexpr int kTextDeleteHistory = 5357;    // "Delete History : SerialNo=~1"
inline constexpr int kTextDeleteTitle = 5358;      // "Delete History"
inline constexpr int kTextDeleteBump = 5382;       // "Delete Bump History : SerialNo=~1"
inline constexpr int kTextDeleteBumpTitle = 5383;  // "Delete Bump History"
inline constexpr int kTextDateHeader = 5661;       // "No.|SerialNo|UserID|StationID|Gas1Date|Gas2Date|Last Download"
inline constexpr int kTextCalRecordHeader = 5662;  // "No.|SerialNo|UserID|StationID|Gas|Before|After|A.Cal.|Cal.Due(Days)"
inline constexpr int kTextBumpRecordHeader = 5687; // "No.|SerialNo|UserID|StationID|Gas|Test Result|Concentration|Bump Test Due(Days)"

}  // namespace history
