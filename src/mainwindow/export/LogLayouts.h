// The layouts of the log types besides the trends: calibration and bump-test history, the event
// logs read from the database, the setting changes copied from the Data View's grids, and the
// snapshot family. Each writes its whole text to the sink; each throws SinkRefused or a build
// failure.
#pragma once

#include "mainwindow/export/ExportLines.h"

#include <QString>
#include <cstdint>

class clsHistory;
class clsLeak;
class clsSnapShot;

namespace db {
class Connection;
}
namespace grid {
class GridModel;
}

namespace exporttext {

// Types 3 (calibration) and 10 (bump test).
void WriteHistory(const clsHistory& record, int types, const ExportContext& cx, const TextSink& sink);

// Types 5 to 8: the Log_Head row of seqNo and model for the head, the type's detail rows for
// the body, newest first. A head row that is gone, or a detail table the database lacks, is a
// build failure.
void WriteEventLog(db::Connection& conn, int types, int64_t seqNo, const QString& model, const ExportContext& cx,
                   const TextSink& sink);

// Type 14: rows 1 to 4 of the summary grid, a blank line, then every row of the table grid
// (columns 0 to 3), as the Data View shows them.
void WriteSettingChanges(const grid::GridModel& summary, const grid::GridModel& table, const ExportContext& cx,
                         const TextSink& sink);

// Types 11 (snapshots) and 16 (benzene-select snapshots).
void WriteSnapShots(const clsSnapShot& record, int types, const ExportContext& cx, const TextSink& sink);
// Type 13.
void WriteLeakChecks(const clsLeak& record, const ExportContext& cx, const TextSink& sink);

}  // namespace exporttext
