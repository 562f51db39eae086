// The Time page's timeline: every stored log of one serial number as rows of one grid, in time
// order, one column per kind of log; and Time.csv, the grid written as comma-separated text.
#pragma once

#include "core/OleDate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace db {
class Connection;
}
namespace grid {
class GridModel;
}

namespace exporttext {

// The columns of the timeline grid.
enum TimelineColumn {
    kColNo = 0,
    kColDate = 1,
    kColPower = 2,
    kColTrouble = 3,
    kColInterval = 4,
    kColAlarmEvent = 5,
    kColAlarmTrend = 6,
    kColCalibration = 7,
    kColBump = 8,
    kColSetting = 9,
    kTimelineCols = 10,
};

// Row 0 of the grid.
QStringList TimelineHeaders();
// The heading of the column that check box `index` shows or hides (0 "Setting Event", 1 "Power
// Event", ... 7 "Bump Test").
QString CheckBoxColumnHeading(int index);
// The captions of the eight check boxes.
QStringList CheckBoxCaptions();

struct TimelineRow {
    OleDate date = kNoDate;
    int column = kColPower;
    QString text;
    int32_t color = 0;     // the back colour of the text cell (red in the low byte); 0 none
    bool powerOn = false;  // the whole row from the date on is green
};

// Whether an interval event's code stands for the whole instrument (its word alone is shown).
bool IsTimelineEventCode(int32_t code);

// The serial numbers of the stored logs, in the order the database returns them.
QStringList TimelineSerials(db::Connection& conn);
// The rows of one serial number in the order they are added: power events, setting changes,
// trouble events, interval trends with their events, alarm events, alarm trends, calibrations,
// bump tests. Every Log_Head row of the serial number counts (an event log has one per station
// ID, user ID and model). Throws db::Error.
std::vector<TimelineRow> BuildTimeline(db::Connection& conn, const QString& serial);

// Writes the rows into the grid (rebuilt: header, settings, texts and colours; hidden columns
// stay hidden), sorts them into time order (the three stable one-key sorts) and numbers them.
void FillTimeline(grid::GridModel& grid, const std::vector<TimelineRow>& rows);

// Every row and column of the grid (hidden ones too) joined by ",", each line ending in CR LF,
// as UTF-8.
QByteArray TimeCsvBytes(const grid::GridModel& grid);

}  // namespace exporttext
