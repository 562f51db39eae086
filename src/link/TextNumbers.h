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
inline constexpr int kTextReasonStillBusy = 20103;  // "The instrument was still busy after ~1 s: ..."
inline constexpr int kTextReasonFraming = 20830;     // "The serial line reported a framing error: ..."
inline constexpr int kTextReasonParity = 20831;      // "The serial line reported a parity error: ..."
inline constexpr int kTextReasonOverrun = 20832;     // "The serial port was overrun: ..."
inline constexpr int kTextReasonRxOverflow = 20833;  // "The serial port's receive buffer overflowed: ..."
// What went wrong with the memory image, its listing and the line, told in the communication log.
inline constexpr int kTextImageNotCreated = 20520;     // "The memory image ~1 could not be created."
inline constexpr int kTextImageNotWritten = 20521;     // "The memory image ~1 could not be written: ~2."
inline constexpr int kTextImageWrongSizeKept = 20522;  // "The memory image ~1 holds ~2 bytes, not ~3; it was left as it is."
inline constexpr int kTextImageNotWritable = 20523;    // "The memory image ~1 cannot be written."
inline constexpr int kTextImageNotOpened = 20524;      // "The memory image ~1 could not be opened: ~2."
inline constexpr int kTextImageMissing = 20525;        // "The memory image ~1 does not exist."
inline constexpr int kTextImageWrongSize = 20526;      // "The memory image ~1 holds ~2 bytes, not ~3."
inline constexpr int kTextListingNotCreated = 20527;   // "The listing ~1 could not be created: ~2"
inline constexpr int kTextListingNotWritten = 20528;   // "The listing ~1 could not be written: ~2"
inline constexpr int kTextLineCutShort = 20529;        // "The line above was cut short: ~1"
inline constexpr int kTextProgramEnding = 20530;       // "= Program ending: the running operation is cancelled, ..."
inline constexpr int kTextUnterminatedDropped = 20531;  // "= receive overflow: ~1 characters without a terminator dropped ="
inline constexpr int kTextPortOpenAgain = 20532;       // "--- The serial port ~1 is open again. Date = ~2 ---"
inline constexpr int kTextNoCompletion = 20533;        // "<<< no completion after ~1 s >>>"
inline constexpr int kTextNothingChanged = 20820;  // "Nothing was sent: no setting has been changed since …"
inline constexpr int kTextLevelNotSent = 20821;    // "Nothing more was sent: the value of ~1 …"
inline constexpr int kTextValueRefused = 20534;        // "<<< value refused at ~1,W >>> ~2"
// Why the memory image is not written in place (after "could not be opened:").
