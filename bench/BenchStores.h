// The stores the benchmarks open: a store of many logs as a fleet's daily downloads leave it
// (1,000 to 100,000 head rows), and the largest interval trend stored with its sample file. Made
// straight with SQL and the trend store in a temporary folder.
#pragma once

#include "StoreSite.h"

#include "core/Database.h"
#include "core/modMain.h"
#include "logs/modTrendFile.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/clsInterval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace benchstores {

// A new database of the current layout in `dir`; its path.
inline QString NewDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("ZL4.mdb"));
    modMain::CreateDatabaseFile(path);
    db::Connection conn = db::Connection::Open(path);
    modMain::UpgradeDatabase(conn);
    return path;
}

// The store of a fleet (StoreSite.h's site, one instrument for every 120 logs: 833 at 100,000
// logs, downloaded day by day from 1 January 2018, their logs interleaved), so that the month with
// the most interval trends holds about a fifth of the store: 20,659 of 100,000 logs.
struct Store {
    std::unique_ptr<storebench::Site> site;
    QString path;
    QString largestKey;  // the largest type folder's node key (no grouping box ticked)
    int64_t largestLogs = 0;

    explicit Store(int logs) : site(storebench::MakeSite(logs, {}, 120))
    {
        path = site->db;
        db::Connection conn = db::Connection::Open(path);
        db::Statement q = conn.Prepare(QStringLiteral(
            "SELECT FolderID, COUNT(*) FROM Log_Head WHERE Types = 1 GROUP BY FolderID ORDER BY 2 DESC, 1 LIMIT 1"));
        if (q.Step()) {
            largestKey = QStringLiteral("1.%1 I").arg(q.ColumnText(0));
            largestLogs = q.ColumnInt64(1);
        }
    }
};

// The store of that many logs, made on first use; the program's database and data folder
// pointed at it.
inline Store& TheStore(int logs)
{
    static std::map<int, std::unique_ptr<Store>> stores;
    auto& store = stores[logs];
    if (!store)
        store = std::make_unique<Store>(logs);
    store->site->Enter();
    return *store;
}

// Stores an interval trend of `samples` readings 10 s apart from `start` (CH4 stepping through
// 0 to 17.2 %LEL, O2 at 20.9 vol%, the temperature at 21.5) with an alarm event every 500
// samples, and writes its sample file under `dataFolder`. Returns its SeqNo.
inline int64_t StoreIntervalTrend(const QString& databasePath, const QString& dataFolder, int samples,
                                  OleDate start = OleDateFromParts(2023, 4, 1, 6, 0, 0))
{
    db::Connection conn = db::Connection::Open(databasePath);
    TrendHead h;
    h.Names = QStringLiteral("iv01060000_SN1");
    h.Dates = start;
    h.Last = OleDateFromSeconds(OleDateToSeconds(start) + 10 * int64_t{samples});
    h.SerialNo = QStringLiteral("SN1");
    h.FolderID = QStringLiteral("04/23");
    h.Interval = 10;
    const char* names[] = {"CH4", "O2", "TEMP"};
    for (size_t g = 0; g < 3; ++g) {
        h.Gas[g].Name = names[g];
        h.Gas[g].Unit = g == 1 ? "vol%" : "%LEL";
        h.Gas[g].Full = 100;
        h.Gas[g].Point = 1;
        h.Gas[g].Enable = true;
    }
    // An alarm event every 500 samples, so that coloured cells are among the rows.
    std::vector<IntervalEventRow> events;
    for (int i = 250; i < samples; i += 500) {
        IntervalEventRow e;
        e.time = OleDateFromSeconds(OleDateToSeconds(start) + 10 * int64_t{i} + 5);
        e.codes = {-104, -101, -101, -101};
        events.push_back(e);
    }
    TrendStore::LogRows rows;
    rows.model = QStringLiteral("ZL-4");
    rows.dcount = samples;
    rows.events = &events;
    rows.eventCount = static_cast<int32_t>(events.size());
    TrendStore::StoredAs stored;
    db::Transaction tx(conn);
    TrendStore::StoreLog(conn, h, rows, &stored);
    tx.Commit();
    modTrendFile::SampleBuffer buffer;
    for (int i = 0; i < samples; ++i) {
        const OleDate t = OleDateFromSeconds(OleDateToSeconds(start) + 10 * int64_t{i});
        buffer.Put(i + 1, 1, static_cast<float>(i % 173) / 10.0f, t);
        buffer.Put(i + 1, 2, 20.9f, t);
        buffer.Put(i + 1, 3, 21.5f, t);
    }
    const QString file = modTrendFile::SampleFilePath(dataFolder, h.FolderID, stored.names);
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(buffer.Bytes());
    return stored.seqNo;
}

}  // namespace benchstores
