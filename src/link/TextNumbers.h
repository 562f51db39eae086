// The string-table texts the link writes to the communication log, by name. Texts core names
// already (core/TextNumbers.h) are used from there.
#pragma once

inline constexpr int kTextSerialLogNotWritten = 20305;  // "The communication log ~1 cannot be written: ~2"

inline constexpr int kTextLogPowerOffStarted = 5506;  // "---Auto Power OFF Start Sequence---.~c"
inline constexpr int kTextLogPowerOffFinished = 5507;  // "---Auto Power OFF Finished---.~c"
inline constexpr int kTextLogCalibrationFailed = 5516;  // "---Calibration Upload Failed---. Date = ~1~c"
inline constexpr int kTextLogDataRemoveStarted = 5556;  // "--- Data Remove Start Sequence---"
inline constexpr int kTextLogDataRemoveFinished = 5557;  // "--- Data Remove Finished---.~c"
inline constexpr int kTextLogDataRemoveFailed = 5558;  // "--- Data Remove Failed---.~c"
inline constexpr int kTextLogDumpListStarted = 5569;  // "--- Dump List Download Started. ---(~1)"
inline constexpr int kTextLogDumpListFinished = 5570;  // "--- Dump List Download Finished. ---(~1[Time = ~2])~c"
// Why an operation on the instrument failed, shown with its failure line and logged.
inline constexpr int kTextReasonLineLost = 20100;  // "The line to the instrument was lost ..."
inline constexpr int kTextReasonNoAnswer = 20101;  // "The instrument did not answer for ~1 s ..."
inline constexpr int kTextReasonRefused = 20102;  // "The instrument's answers were refused ~1 times ..."
