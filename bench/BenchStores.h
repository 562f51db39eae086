// The stores the benchmarks open: a store of many logs as downloads leave it (1,000 to 100,000
// head rows of five instruments over two years), and the largest interval trend stored with its
// sample file. Made straight with SQL and the trend store in a temporary folder.
#pragma once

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

// The store's rows as a download writes them: the head with identity, dates, sampling and gases,
// and for event logs a few event rows under it.
struct Store {
    QTemporaryDir dir;
    QString path;
    QString largestKey;  // the largest type folder's node key (no grouping box ticked)

    explicit Store(int logs)
    {
        path = NewDatabase(dir);
        db::Connection conn = db::Connection::Open(path);
        db::Transaction tx(conn);
        db::Statement head = conn.Prepare(QStringLiteral(
            "INSERT INTO Log_Head (SeqNo, Model, Types, Names, Dates, Last, FolderID, SerialNo, StationID, UserID, "
            "Sampling, Interval, RomNum, LogNo, Dcount, Gas1Name, Gas1Unit, Gas1Full, Gas1Point, Gas2Name, Gas2Unit, "
            "Gas2Full, Gas2Point, Gas3Name, Gas3Unit, Gas3Full, Gas3Point) "
            "VALUES (?, 'ZL-4', ?, ?, ?, ?, ?, ?, ?, ?, 0, 10, 1, ?, 360, 'CH4', '%LEL', 100, 1, 'O2', 'vol%', 25, 1, "
            "'CO', 'ppm', 500, 0)"));
        db::Statement alarm = conn.Prepare(QStringLiteral(
            "INSERT INTO Alarm_Event (SeqNo, RelNo, Dates) VALUES (?, ?, ?)"));
        const int kinds[] = {1, 2, 3, 5, 6, 9, 10, 8, 1, 2};
        int64_t seq = 0, eventSeq = 0;
        auto add = [&](int types, int instrument, OleDate when) {
            QDate d;
            QTime t;
            OleDateToParts(when, d, t);
            ++seq;
            head.Reset();
            head.Bind(1, seq).Bind(2, types);
            head.Bind(3, QStringLiteral("%1%2_SN%3").arg(types).arg(seq, 7, 10, QLatin1Char('0')).arg(instrument));
            head.Bind(4, OleDateToDbText(when)).Bind(5, OleDateToDbText(when + 1.0 / 24));
            head.Bind(6, QStringLiteral("%1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year() % 100, 2, 10, QLatin1Char('0')));
            head.Bind(7, QStringLiteral("SN%1").arg(instrument)).Bind(8, QStringLiteral("ST%1").arg(instrument));
            head.Bind(9, QStringLiteral("U%1").arg(instrument)).Bind(10, seq % 100);
            head.Run();
            if (types == 5)
                for (int e = 0; e < 3; ++e) {
                    alarm.Reset();
                    alarm.Bind(1, ++eventSeq).Bind(2, seq).Bind(3, OleDateToDbText(when + e / 1440.0)).Run();
                }
        };
        const int largest = logs / 5;
        for (int i = 0; i < largest; ++i)
            add(1, 0, OleDateFromParts(2020, 6, 1 + i % 28, 8, i % 60, i % 60));
        const OleDate start = OleDateFromParts(2019, 1, 1, 8, 0, 0);
        for (int i = 0; seq < logs; ++i)
            add(kinds[i % 10], i % 5, start + (i % 730) + (i % 7) / 24.0);
        tx.Commit();
        largestKey = QStringLiteral("1.06/20 I");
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
    modMain::DatabasePath = store->path;
    modMain::DataFolder = store->dir.filePath(QStringLiteral("Data"));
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
