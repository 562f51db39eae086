// The string-table numbers of the Data View page, its commands and its drill-down (the
// file and database message texts other pages show too are in mainwindow/shell/TextNumbers.h).
#pragma once

#include "mainwindow/shell/TextNumbers.h"

namespace dataview {

inline constexpr int kTextNoViewData = 5301;       // "No data selected. Select data to view."
inline constexpr int kTextNoViewDataTitle = 5302;  // "No view Data"
inline constexpr int kTextTrendNotFound = 5162;    // "Trend data not found"
inline constexpr int kTextTrendSearch = 5163;      // "Trend search"
inline constexpr int kTextGraphTitle = 5602;       // "Data Browse (~1)"
inline constexpr int kTextGraphDates = 5603;       // "Sampling Date/Time: ~1 to ~2"
inline constexpr int kTextIntervalTrend = 5624;    // "Interval Trend"
inline constexpr int kTextAlarmTrend = 5625;       // "Alarm Trend"
inline constexpr int kTextAlarmEvents = 5627;      // "Alarm Events"
inline constexpr int kTextTroubleEvents = 5628;    // "Trouble Events"
inline constexpr int kTextPowerEvents = 5629;      // "Power Events"
inline constexpr int kTextSensorChanges = 5630;    // "Sensor Change History"
inline constexpr int kTextCalHistory = 5673;       // "Calibration History"
inline constexpr int kTextBarHole = 5677;          // "BarHole"
inline constexpr int kTextBumpTest = 5678;         // "BumpTest"
inline constexpr int kTextSnapLog = 5679;          // "Normal Op Snap Log"
inline constexpr int kTextChangeSettings = 5688;   // "Change Settings"
inline constexpr int kTextBenzeneSelect = 5689;    // "Benzene Select"
inline constexpr int kTextLeakCheck = 5720;        // "Leak Check Snap Log"
inline constexpr int kTextCsvFilter = 5701;        // three csv/txt file types
inline constexpr int kTextTrendCsvFilter = 5704;   // the same and the unit-separated csv
inline constexpr int kTextBitmapFilter = 5712;     // "Bitmap bmp (*.bmp)|*.bmp| "
// What follows the notice of a sample file cut short (logs::kTextSampleFileCutShort).
inline constexpr int kTextCutShortShown = 20307;   // "The samples it holds are shown."
inline constexpr int kTextCutShortPrint = 20308;   // "Print the samples it holds?"
inline constexpr int kTextCutShortExport = 20309;  // "Export the samples it holds?"
// The titles of the questions before a print and an export: as every question of the program,
// titled by the command it asks about (the print job's own boxes are titled "Print" too).
inline constexpr int kTextPrintTitle = 5332;   // "Print"
inline constexpr int kTextExportTitle = 5330;  // "Export"

}  // namespace dataview
