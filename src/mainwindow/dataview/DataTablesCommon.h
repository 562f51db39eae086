// What the table and summary builders of the Data View share: their texts, the writing of a
// row, block alignment, the reading texts of every log type and the state colours of cells.
#pragma once

#include "core/OleDate.h"
#include "core/modGasCommon.h"
#include "mainwindow/detail/TextNumbers.h"
#include "mainwindow/dataview/DataTables.h"
#include "mainwindow/shell/GridRows.h"
#include "platform/grid/GridModel.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace dataview::tables {

// The texts of the tables; those the detail grid shows as well are named there.
using detail::kTextName;
using detail::kTextSamplingDate;
using detail::kTextDataCount;
using detail::kTextInterval;
using detail::kTextAvg;
using detail::kTextMax;
using detail::kTextMin;
using detail::kTextAlarmDate;
using detail::kTextWarning;
using detail::kTextAlarm;
using detail::kTextStel;
using detail::kTextTwa;
using detail::kTextAlarmH;
using detail::kTextMaxDate;
using detail::kTextMinDate;
using detail::kTextLunchBreak;
using detail::kTextTo;
using detail::kTextBenzeneConcentration;
using detail::kTextBenzeneStel;
using detail::kTextGasFullScale;
using detail::kTextAh1;
inline constexpr int kTextProperty = 5604;           // "Property"
inline constexpr int kTextValue = 5605;              // "Value"
inline constexpr int kTextSerialNo = 5608;           // "Serial No."
inline constexpr int kTextStationId = 5609;          // "Station ID"
inline constexpr int kTextUserId = 5610;             // "User ID"
inline constexpr int kTextNo = 5620;                 // "No"
inline constexpr int kTextDateTime = 5621;           // "Date/Time"
inline constexpr int kTextGas = 5631;                // "Gas"
inline constexpr int kTextBefore = 5633;             // "Before"
inline constexpr int kTextAfter = 5634;              // "After"
inline constexpr int kTextLastDownload = 5668;       // "Last Download"
inline constexpr int kTextBumpConcentration = 5681;  // "Concentration"
inline constexpr int kTextTestResult = 5682;         // "Test Result"
inline constexpr int kTextJudge = 5683;              // "Judge"
inline constexpr int kTextData = 5690;               // "Data"

inline const QString kDashes = QStringLiteral("-----");
inline const QString kTemperature = QStringLiteral("Temperature");
inline constexpr float kNoValue = -101.0f;
inline constexpr OleDate kNullDate = 2.0;  // 1900-01-01 00:00:00

QString T(int number);
// One row from column 0 (frmMain's SetGridRow).
void Row(grid::GridModel& g, int row, bool fill, const QVariantList& values);
using gridrows::AlignAllColumns;
using gridrows::MergeRows;
using gridrows::AlignCells;
using modGasCommon::FormatGasValue;
QString General(OleDate when);
// A header field as a cell shows it (dates in the general date form).
QString FieldText(const QVariant& value);
// The colour a state code gives a cell that has `current` (an invalid colour: none).
QColor CodeColour(int32_t code, const QColor& current);

// The summaries.
void ShowIntervalSummary(const clsInterval& record, int32_t types, grid::GridModel& summary);
void ShowAlarmSummary(const clsAlarm& record, grid::GridModel& summary);
// The five-row "Last Download" form and the three-row "Sampling Date/Time" form.
void ShowLastDownloadSummary(const QVariant& serial, const QVariant& station, const QVariant& user,
                             const QVariant& date, grid::GridModel& summary);
void ShowSamplingSummary(const QVariant& start, const QVariant& end, const QVariant& serial, grid::GridModel& summary);

// The tables, one per log type.
void ShowIntervalTable(clsInterval& record, const TableState& state, grid::GridModel& summary, grid::GridModel& table);
void ShowAlarmTable(const clsAlarm& record, grid::GridModel& table, TableResult& result);
void ShowHistoryTable(const clsHistory& record, bool bump, grid::GridModel& table);
void ShowEventTable(const BrowseDatasType& browse, const TableState& state, grid::GridModel& summary,
                    grid::GridModel& table, TableResult& result);
void ShowSettingTable(BrowseDatasType& browse, const TableState& state, grid::GridModel& table,
                      TableResult& result);
void ShowSnapShotTable(const clsSnapShot& record, grid::GridModel& table);
void ShowBenzeneTable(const clsSnapShot& record, grid::GridModel& table);
void ShowLeakTable(const clsLeak& record, grid::GridModel& table);

}  // namespace dataview::tables
