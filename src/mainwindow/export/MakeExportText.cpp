#include "mainwindow/export/MakeExportText.h"

#include "core/CommandLine.h"
#include "core/Database.h"
#include "mainwindow/export/LogLayouts.h"
#include "mainwindow/export/TrendExport.h"
#include "platform/db/Sqlite.h"

namespace exporttext {

void BuildExportText(const dataview::ExportRequest& request, const ExportEnvironment& env, const TextSink& sink)
{
    if (request.browse == nullptr)
        throw ExportFailure("No log is shown.");
    BrowseDatasType& browse = *request.browse;
    const ExportContext cx{{request.separator, request.unitSeparated, env.debugControls}, env.text};
    const int types = browse.Types;
    switch (types) {
    case 1:
    case 9: {
        IntervalRecordSource source(*browse.Interval);
        WriteIntervalTrend(source, types, cx, sink);
        return;  // streamed: the file holds exactly the lines
    }
    case 2: WriteAlarmTrend(AlarmRecordSource(*browse.Alarm), cx, sink); break;
    case 3:
    case 10: WriteHistory(*browse.History, types, cx, sink); break;
    case 5:
    case 6:
    case 7:
    case 8: {
        db::Connection conn = db::Connection::Open(env.databasePath);
        WriteEventLog(conn, types, browse.SeqNo, browse.ModelName(), cx, sink);
        break;
    }
    case 14:
        if (request.summary == nullptr || request.table == nullptr)
            throw ExportFailure("The setting changes are not shown.");
        WriteSettingChanges(*request.summary, *request.table, cx, sink);
        break;
    case 11:
    case 16: WriteSnapShots(types == 11 ? *browse.Snap : *browse.Benzene, types, cx, sink); break;
    case 13: WriteLeakChecks(*browse.Leak, cx, sink); break;
    default: break;
    }
    if (request.forFile && !sink(QStringLiteral("\r\n")))
        throw SinkRefused{};
}

bool MakeExportText(const dataview::ExportRequest& request, const TextSink& sink)
{
    const ExportEnvironment env{modMain::DebugControls, modMain::DatabasePath, StringTableText};
    return RunExport([&](const TextSink& s) { BuildExportText(request, env, s); }, sink);
}

}  // namespace exporttext
