// The string-table texts the printed pages and the print job use: those the Data View names
// already are used from there.
#pragma once

#include "mainwindow/dataview/DataTablesCommon.h"
#include "mainwindow/dataview/TextNumbers.h"

namespace printing {

using dataview::kTextAlarmTrend;
using dataview::kTextBenzeneSelect;
using dataview::kTextGraphDates;
using dataview::kTextGraphTitle;
using dataview::kTextIntervalTrend;
using dataview::kTextLeakCheck;
using dataview::kTextPrintTitle;
using dataview::kTextSnapLog;
using dataview::tables::kTextAfter;
using dataview::tables::kTextAh1;
using dataview::tables::kTextAlarm;
using dataview::tables::kTextAlarmDate;
using dataview::tables::kTextAlarmH;
using dataview::tables::kTextAvg;
using dataview::tables::kTextBefore;
using dataview::tables::kTextBumpConcentration;
using dataview::tables::kTextData;
using dataview::tables::kTextDataCount;
using dataview::tables::kTextDateTime;
using dataview::tables::kTextGasFullScale;
using dataview::tables::kTextInterval;
using dataview::tables::kTextJudge;
using dataview::tables::kTextLastDownload;
using dataview::tables::kTextMax;
using dataview::tables::kTextMaxDate;
using dataview::tables::kTextMin;
using dataview::tables::kTextMinDate;
using dataview::tables::kTextName;
using dataview::tables::kTextNo;
using dataview::tables::kTextProperty;
using dataview::tables::kTextSamplingDate;
using dataview::tables::kTextSerialNo;
using dataview::tables::kTextStationId;
using dataview::tables::kTextStel;
using dataview::tables::kTextTestResult;
using dataview::tables::kTextTo;
using dataview::tables::kTextTwa;
using dataview::tables::kTextUserId;
using dataview::tables::kTextValue;
using dataview::tables::kTextWarning;

inline constexpr int kTextPrintingFailed = 5331;    // "Printing failed."
inline constexpr int kTextPdfFile = 20018;          // "PDF file" (the program's own text)
inline constexpr int kTextNowPrinting = 20019;      // "Now Printing" (the program's own text)
inline constexpr int kTextPdfNotWritten = 20450;    // "The PDF file ~1 was not written: ~2"
inline constexpr int kTextPageNotMade = 20451;      // "the page could not be made"
// Why the print queue's command failed.
inline constexpr int kTextCommandNotStarted = 20290;  // "~1 could not be started: ~2"
inline constexpr int kTextCommandNoAnswer = 20291;    // "~1 did not answer within ~2 s"
inline constexpr int kTextCommandSignalled = 20292;   // "~1 was ended by a signal"
inline constexpr int kTextCommandExitStatus = 20293;  // "~1 ended with exit status ~2"
// Why a document could not be printed or saved.
inline constexpr int kTextCannotWriteIn = 20310;       // "cannot write in ~1"
inline constexpr int kTextCannotWriteFile = 20311;     // "cannot write ~1: ~2"
inline constexpr int kTextDocumentNotStarted = 20312;  // "the document could not be started"
inline constexpr int kTextDocumentNotDrawn = 20313;    // "the document could not be drawn"
inline constexpr int kTextDocumentNotWritten = 20314;  // "the document could not be written: ~1"
inline constexpr int kTextJobCancelled = 20315;        // "the job for the queue ~1 was cancelled"
inline constexpr int kTextJobRefused = 20316;          // "the queue ~1 refused the job: ~2"
// "The job was not handed to the queue ~1 because ~2 did not answer within ~3 s."
inline constexpr int kTextJobNotHandedOver = 20850;

}  // namespace printing
