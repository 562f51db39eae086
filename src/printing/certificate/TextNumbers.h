// The string-table numbers of the calibration report's reasons: why a report is not made, stored
// or printed, and which of its texts do not fit the printed page.
#pragma once

namespace certificate {

inline constexpr int kTextNoHistoryShown = 20610;     // "No calibration history is shown."
inline constexpr int kTextReportsUnreadable = 20611;  // "The stored reports cannot be read: ~1"
inline constexpr int kTextReportNotStored = 20612;    // "The report was not stored, and it is not printed: ~1"
inline constexpr int kTextReportGone = 20613;         // "The report ~1 is no longer stored."
inline constexpr int kTextNoIdentity = 20614;         // "The database has no identity, so no report number ..."
inline constexpr int kTextRowNotCalibration = 20615;  // "The row ~1 of the table is not a calibration."
inline constexpr int kTextNotInHistory = 20616;       // "The calibration ~1 is not in the loaded history; ..."
inline constexpr int kTextTooManyLines = 20617;       // "~1: the printed report has room for ~2 lines of up to ~3 ..."
inline constexpr int kTextLineTooWide = 20618;        // "~1: a line is wider than the printed report's column; ..."

}  // namespace certificate
