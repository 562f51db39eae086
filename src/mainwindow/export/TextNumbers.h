// The string-table numbers of the export texts and the Time page: those the Data View's tables,
// the detail grid and the main window name already are used from there.
#pragma once

#include "mainwindow/dataview/DataTablesCommon.h"
#include "mainwindow/dataview/TextNumbers.h"
#include "mainwindow/detail/TextNumbers.h"

namespace exporttext {

using dataview::tables::kTextAfter;
using dataview::tables::kTextBefore;
using dataview::tables::kTextBumpConcentration;
using dataview::tables::kTextData;
using dataview::tables::kTextDateTime;
using dataview::tables::kTextGas;
using dataview::tables::kTextJudge;
using dataview::tables::kTextLastDownload;
using dataview::tables::kTextNo;
using dataview::tables::kTextProperty;
using dataview::tables::kTextSerialNo;
using dataview::tables::kTextStationId;
using dataview::tables::kTextTestResult;
using dataview::tables::kTextUserId;
using dataview::tables::kTextValue;
using dataview::kTextBenzeneSelect;
using dataview::kTextLeakCheck;
using dataview::kTextSnapLog;
using detail::kTextAh1;
using detail::kTextAlarm;
using detail::kTextAlarmDate;
using detail::kTextAlarmH;
using detail::kTextAvg;
using detail::kTextBenzeneConcentration;
using detail::kTextBenzeneStel;
using detail::kTextDataCount;
using detail::kTextGasFullScale;
using detail::kTextInterval;
using detail::kTextLunchBreak;
using detail::kTextMax;
using detail::kTextMaxDate;
using detail::kTextMin;
using detail::kTextMinDate;
using detail::kTextName;
using detail::kTextSamplingDate;
using detail::kTextStel;
using detail::kTextTo;
using detail::kTextTwa;
using detail::kTextWarning;

// Why an export cannot be built.
inline constexpr int kTextNoEventLayout = 20620;          // "There is no event layout for log type ~1."
inline constexpr int kTextLogGone = 20621;                // "The log (SeqNo ~1, model ~2) is no longer in the database."
inline constexpr int kTextNoLogShown = 20622;             // "No log is shown."
inline constexpr int kTextNoSettingChangesShown = 20623;  // "The setting changes are not shown."

}  // namespace exporttext
