// The string-table numbers of the export texts and the Time page.
#pragma once

namespace exporttext {

inline constexpr int kTextProperty = 5604;
inline constexpr int kTextValue = 5605;
inline constexpr int kTextName = 5606;
inline constexpr int kTextSamplingDate = 5607;
inline constexpr int kTextSerialNo = 5608;
inline constexpr int kTextStationId = 5609;
inline constexpr int kTextUserId = 5610;
inline constexpr int kTextDataCount = 5611;
inline constexpr int kTextInterval = 5612;
inline constexpr int kTextAvg = 5613;
inline constexpr int kTextMax = 5614;
inline constexpr int kTextMin = 5615;
inline constexpr int kTextAlarmDate = 5616;
inline constexpr int kTextNo = 5620;
inline constexpr int kTextDateTime = 5621;
inline constexpr int kTextGas = 5631;
inline constexpr int kTextBefore = 5633;
inline constexpr int kTextAfter = 5634;
inline constexpr int kTextWarning = 5642;
inline constexpr int kTextAlarm = 5643;
inline constexpr int kTextStel = 5644;
inline constexpr int kTextTwa = 5653;
inline constexpr int kTextAlarmH = 5658;
inline constexpr int kTextMaxDate = 5663;
inline constexpr int kTextMinDate = 5664;
inline constexpr int kTextLastDownload = 5668;
inline constexpr int kTextLunchBreak = 5674;
inline constexpr int kTextTo = 5676;
inline constexpr int kTextSnapLog = 5679;
inline constexpr int kTextConcentration = 5681;
inline constexpr int kTextTestResult = 5682;
inline constexpr int kTextJudge = 5683;
inline constexpr int kTextBenzene = 5689;
inline constexpr int kTextData = 5690;
inline constexpr int kTextBenzeneConcentration = 5691;
inline constexpr int kTextBenzeneStel = 5692;
inline constexpr int kTextLeakLog = 5720;
inline constexpr int kTextGasFullScale = 5750;
inline constexpr int kTextA1H = 20012;
inline constexpr int kTextFileError = 5349;  // "The file could not be written."

}  // namespace exporttext
