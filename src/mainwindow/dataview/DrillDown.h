// The rules of the Data View's mouse: which event texts lead to an alarm trend, and which row of
// the calibration-history table a right click offers the certificate of.
#pragma once

#include <QString>
#include <optional>

namespace grid {
class GridModel;
}

namespace dataview {

// What a click on an event (a graph marker's text or an event cell's text) may open.
enum class EventLink { None, AlarmTrend, IntervalMode };

// A graph marker's text: "MODE" leads to an interval mode change, the alarm words to an alarm
// trend; anything else (an empty text for a miss) to nothing.
EventLink GraphEventLink(const QString& text);
// An event cell's text, compared by its first four characters ("ALARM H" counts as "ALAR").
EventLink CellEventLink(const QString& text);

// The Before row of the calibration under (row, col) of a calibration-history table, when the
// certificate menu may be offered there: not on the title row or column 0, and not when a gas of
// that calibration has a value before but "-----" after.
std::optional<int> CertificateBeforeRow(const grid::GridModel& table, int row, int col);

}  // namespace dataview
