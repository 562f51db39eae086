// The pop-up's two grids from its alarm-trend record: the table of samples (number, date and the
// three channels' value texts, the alarm moment's row in red) and the summary (identity block and
// the channels' alarm levels). Both only read the record and only write their grid.
#pragma once

#include "core/modGasCommon.h"
#include "logs/trend/clsAlarm.h"
#include "platform/grid/GridModel.h"

#include <QString>

namespace popup {

// The row of the alarm moment in the table (the 181st sample).
inline constexpr int kAlarmRow = 181;

// The column titles of an alarm-trend record's channels, for modGasCommon::GasColumnTitle.
class AlarmColumns : public modGasCommon::GasColumnSource {
public:
    explicit AlarmColumns(const clsAlarm& record) : record_(record) {}
    modGasCommon::GasColumnInfo GasColumn(int16_t gas) const override;
    bool IsTrendRecord() const override { return true; }

private:
    const clsAlarm& record_;
};
QString ChannelTitle(const clsAlarm& record, int gas);

// The text of channel gas in sample i: a reading of a channel with two units in its normal range
// is divided by the channel's Factor; a special value (-101, -118, -121) keeps its own text.
QString SampleValueText(const clsAlarm& record, int gas, int i);

// The summary grid: 4 columns, 14 rows, identity rows merged across the value columns.
void ShowAlarmSummary(const clsAlarm& record, grid::GridModel& summary);
// The summary, then the table: a heading row and one row per sample, row 181 red when there.
void ShowDataTable(const clsAlarm& record, grid::GridModel& table, grid::GridModel& summary);

}  // namespace popup
