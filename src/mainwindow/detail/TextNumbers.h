// The string-table texts of the Data page's detail grid, by name (see core/TextNumbers.h); the
// ones the log library names too are used from mainwindow/library/TextNumbers.h.
#pragma once

namespace detail {

inline constexpr int kTextHeadProperty = 5105;          // "Property"
inline constexpr int kTextHeadValue = 5106;             // "Value"
inline constexpr int kTextName = 5606;                  // "Name"
inline constexpr int kTextSamplingDate = 5607;          // "Sampling Date/Time"
inline constexpr int kTextDataCount = 5611;             // "Data Count"
inline constexpr int kTextInterval = 5612;              // "Interval Time (sec)"
inline constexpr int kTextAvg = 5613;                   // "Avg"
inline constexpr int kTextMax = 5614;                   // "Max"
inline constexpr int kTextMin = 5615;                   // "Min"
inline constexpr int kTextAlarmDate = 5616;             // "Alarm Date/Time"
inline constexpr int kTextWarning = 5642;               // "Warning"
inline constexpr int kTextAlarm = 5643;                 // "Alarm"
inline constexpr int kTextStel = 5644;                  // "STEL"
inline constexpr int kTextTwa = 5653;                   // "TWA"
inline constexpr int kTextAlarmH = 5658;                // "AlarmH"
inline constexpr int kTextMaxDate = 5663;               // "Max Date/Time"
inline constexpr int kTextMinDate = 5664;               // "Min Date/Time"
inline constexpr int kTextLunchBreak = 5674;            // "(After Lunch break)"
inline constexpr int kTextTo = 5676;                    // " to "
inline constexpr int kTextConcentration = 5680;         // "Concentration"
inline constexpr int kTextBenzeneConcentration = 5691;  // "Concentration"
inline constexpr int kTextBenzeneStel = 5692;           // "STEL"
inline constexpr int kTextGasFullScale = 5750;          // "Gas(FullScale)"
inline constexpr int kTextAh1 = 20012;                  // "A-1H"

}  // namespace detail
