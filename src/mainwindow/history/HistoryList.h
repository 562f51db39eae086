// The two lists of the Calibration History page as data: the rows of cLatestHist or
// cLatestBumpHist, newest write first, and what a display mode makes of them (cell texts and
// colours, and per list row the instrument's identity as stored, which a delete matches).
// Mode 0 lists the instruments with a gas due or nearly due, mode 1 every instrument, mode 2
// one row per gas with its readings.
#pragma once

#include "core/OleDate.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace history {

enum class ListKind { Calibration, Bump };

struct LatestGas {
    QString name;
    int16_t point = 0;
    bool enable = false;
    OleDate date = 0;      // CalDate / BumpDate
    float first = -101;    // Before / Result
    float second = -101;   // After (calibrations only)
    float gasValue = -101; // AutoCal / Concentration
};

struct LatestRow {
    QString serialNo, userId, stationId;  // as stored
    OleDate writeDates = 0;
    int16_t limit = 0;  // CalLimit / BumpLimit
    std::array<LatestGas, 2> gas;
};

// The table whole, newest write first. Throws db::Error.
std::vector<LatestRow> ReadLatestRows(db::Connection& conn, ListKind kind);

struct ListCell {
    QString text;
    uint32_t color = 0;  // 0: the grid's text colour
};

// An instrument's identity as its row stores it.
struct RowKey {
    QString serialNo, userId;
};

struct ListFill {
    int cols = 7;
    QStringList header;                        // empty: no captions
    std::vector<std::vector<ListCell>> rows;   // list rows 1..
    std::vector<RowKey> keys;                  // per list row (modes 0 and 1)
};

// What mode 0, 1 or 2 shows of the rows at the moment now.
ListFill BuildList(ListKind kind, int mode, const std::vector<LatestRow>& rows, OleDate now, int16_t limitDays);
// Puts a fill into a grid as one update of the grid.
void ApplyList(grid::GridModel& grid, const ListFill& fill);

// Deletes every row of the identity (whatever its station) from the kind's table. Throws
// db::Error.
void DeleteLatest(db::Connection& conn, ListKind kind, const RowKey& key);

}  // namespace history
