// Reloading one power-on span of snapshots and of leak checks from a database that holds 100,000
// snapshot and leak rows of many instruments (each reading with its own Log_head row, and the
// instruments' power events), as the Data View opens one such log. Run against the database as
// the program creates it, and against the same database without the (SerialNo, Dates) indexes of
// SnapShot and Leak, which show what the rows query costs when it has to scan.
#include "core/Database.h"
#include "BenchMain.h"
#include "core/DatabaseSchema.h"
#include "logs/snapshot/clsLeak.h"
#include "logs/snapshot/clsSnapShot.h"
#include "platform/db/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kInstruments = 200;
constexpr int kDays = 10;
constexpr int kReadingsPerDay = 50;  // 200 × 10 × 50 = 100,000 readings
constexpr int kLeakEvery = 4;        // every fourth reading is a leak check

// Serial pads the number to five digits, so instrument 100 becomes "SN00100".
QString Serial(int instrument) { return QStringLiteral("SN%1").arg(instrument, 5, 10, QLatin1Char('0')); }
// Day 0, minute 0 is 08:00 on 1 June 2019; the minute is added as a fraction of a 1440-minute day,
// so minute -1 is 07:59 and minute 51 is 08:51.
OleDate Moment(int day, int minute) { return OleDateFromParts(2019, 6, 1 + day, 8, 0, 0) + minute / 1440.0; }

// One database built once; `withIndexes` false drops the span indexes from a copy.
struct Place {
    QTemporaryDir dir;
    QString db;
    int64_t snapSeqNo = 0, leakSeqNo = 0;  // a log in the middle of the data
    // The counts of rows written to SnapShot and Leak, reported as counters.
    int64_t snapRows = 0, leakRows = 0;

    explicit Place(bool withIndexes)
    {
        db = dir.filePath("ZL4.mdb");
        modMain::CreateDatabaseFile(db);
        db::Connection conn = db::Connection::Open(db);
        db::Transaction tx(conn);
        // The head statement binds eleven columns in this order, and every Bind index below
        // follows it.
        db::Statement head = conn.Prepare(modMain::InsertSql(
            "Log_head", {"SeqNo", "Names", "SerialNo", "UserID", "StationID", "Types", "Model", "Dates", "LunchBreak",
                         "Gas1Name", "Gas4Name"}));
        db::Statement power = conn.Prepare(modMain::InsertSql("Power_Event", {"SeqNo", "RelNo", "Dates", "Power_Type"}));
        QStringList snapColumns{"SeqNo", "RelNo", "SerialNo", "UserID", "StationID", "WriteDates", "Dates"};
        for (int n = 1; n <= 6; ++n)
            snapColumns << QStringLiteral("Gas%1val").arg(n) << QStringLiteral("Gas%1sts").arg(n);
        db::Statement snap = conn.Prepare(modMain::InsertSql("SnapShot", snapColumns));
        // Leak takes the nineteen snapshot columns plus Mode, bound as the twentieth value.
        db::Statement leak = conn.Prepare(modMain::InsertSql("Leak", snapColumns + QStringList{"Mode"}));
        int64_t seq = 0, powerSeq = 0, snapSeq = 0, leakSeq = 0;
        for (int i = 0; i < kInstruments; ++i) {
            const QString serial = Serial(i);
            head.Reset();
            // Each instrument first gets one head row of type 7, which all of its power events
            // point to through RelNo.
            head.Bind(1, ++seq).Bind(2, "power").Bind(3, serial).Bind(4, "U").Bind(5, "S").Bind(6, 7).Bind(7, "ZL-4")
                .Bind(8, OleDateToDbText(Moment(0, 0))).Bind(9, 0).Bind(10, "").Bind(11, "");
            head.Run();
            const int64_t powerHead = seq;
            for (int d = 0; d < kDays; ++d) {
                // Each day gets one span: power on at minute -1 and off at minute 51, bracketing
                // the readings at minutes 0 to 49.
                for (const auto& [minute, on] : {std::pair{-1, true}, std::pair{kReadingsPerDay + 1, false}}) {
                    power.Reset();
                    power.Bind(1, ++powerSeq).Bind(2, powerHead).Bind(3, OleDateToDbText(Moment(d, minute)))
                        .Bind(4, int64_t{on ? -1 : 0});
                    power.Run();
                }
                for (int k = 0; k < kReadingsPerDay; ++k) {
                    // k = 0, 4, …, 48 gives 13 leak checks and 37 snapshots a day, so 26,000 Leak
                    // rows and 74,000 SnapShot rows in all.
                    const bool isLeak = k % kLeakEvery == 0;
                    const QString when = OleDateToDbText(Moment(d, k));
                    head.Reset();
                    // Every reading gets its own head row, and that row's seq becomes the
                    // reading's RelNo.
                    head.Bind(1, ++seq).Bind(2, "iv").Bind(3, serial).Bind(4, "U").Bind(5, "S")
                        .Bind(6, isLeak ? 13 : 11).Bind(7, "ZL-4").Bind(8, when).Bind(9, isLeak ? 2 + k % 2 : 0)
                        .Bind(10, "CH4").Bind(11, "H2S");
                    head.Run();
                    db::Statement& row = isLeak ? leak : snap;
                    row.Reset();
                    row.Bind(1, isLeak ? ++leakSeq : ++snapSeq).Bind(2, seq).Bind(3, serial).Bind(4, "U").Bind(5, "S")
                        .Bind(6, when).Bind(7, when);
                    // The gas columns alternate value and status, so each GasNval gets k and each
                    // GasNsts gets 0.
                    for (int c = 0; c < 12; ++c)
                        row.Bind(8 + c, c % 2 ? int64_t{0} : int64_t{k});
                    if (isLeak)
                        row.Bind(20, k % 2 ? "BASE" : "PEAK");
                    row.Run();
                    // With i = 100, d = 5 and k = 25 (a snapshot, since 25 % 4 = 1), this is the
                    // middle of instrument 100's sixth day.
                    if (i == kInstruments / 2 && d == kDays / 2 && k == kReadingsPerDay / 2)
                        snapSeqNo = seq;
                    // The head of the reading at minute 23 of that same instrument and day.
                    if (i == kInstruments / 2 && d == kDays / 2 && k == kReadingsPerDay / 2 - 2)
                        leakSeqNo = seq;
                }
            }
        }
        tx.Commit();
        snapRows = snapSeq;
        leakRows = leakSeq;
        // This runs after the commit and drops every index of more than one column listed by
        // DatabaseIndexes.
        if (!withIndexes) {
            for (const modMain::IndexDef& index : modMain::DatabaseIndexes()) {
                if (index.columns.size() > 1)
                    conn.Execute(QStringLiteral("DROP INDEX \"%1\"").arg(index.name));
            }
        }
        // ANALYZE refreshes the statistics the query planner uses, so each database is planned
        // against the indexes it actually has.
        conn.Execute("ANALYZE");
    }
};

Place& PlaceOf(bool withIndexes)
{
    // Both statics are declared on the path of every call, so the first call builds both databases
    // (100,200 head rows each) before any timed loop starts.
    static Place with(true);
    static Place without(false);
    return withIndexes ? with : without;
}

void BM_ReloadSnapshotSpan(benchmark::State& state)
{
    // Argument 1 picks the indexed database and 0 picks the copy without the multi-column indexes.
    Place& place = PlaceOf(state.range(0) != 0);
    // Holds the count from the last iteration, which becomes the rows_loaded counter.
    int rows = 0;
    for (auto _ : state) {
        clsSnapShot record;
        record.SetDatabasePath(place.db);
        record.SetSeqNo(place.snapSeqNo);
        record.SetModelName("ZL-4");
        if (!record.ReLoad())
            state.SkipWithError(record.FailLine().toUtf8().constData());
        rows = record.SnapCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows_loaded"] = rows;
    state.counters["snapshot_rows_in_db"] = static_cast<double>(place.snapRows);
}

void BM_ReloadLeakSpan(benchmark::State& state)
{
    Place& place = PlaceOf(state.range(0) != 0);
    int rows = 0;
    for (auto _ : state) {
        clsLeak record;
        record.SetDatabasePath(place.db);
        record.SetSeqNo(place.leakSeqNo);
        record.SetModelName("ZL-4");
        if (!record.ReLoad())
            state.SkipWithError(record.FailLine().toUtf8().constData());
        rows = record.LeakCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows_loaded"] = rows;
    state.counters["leak_rows_in_db"] = static_cast<double>(place.leakRows);
}

// The same reload over a connection the caller keeps open: what opening the database costs.
void BM_ReloadSnapshotSpanOpenConnection(benchmark::State& state)
{
    Place& place = PlaceOf(true);
    // The connection is opened once, outside the loop, so only the reload is timed; no database
    // path is set because ReLoad is given the connection.
    db::Connection conn = db::Connection::Open(place.db);
    for (auto _ : state) {
        clsSnapShot record;
        record.SetSeqNo(place.snapSeqNo);
        record.SetModelName("ZL-4");
        if (!record.ReLoad(conn))
            state.SkipWithError(record.FailLine().toUtf8().constData());
        benchmark::DoNotOptimize(record.SnapCount());
    }
}

}  // namespace

// Registered first, so its setup is the call that builds both databases.
BENCHMARK(BM_ReloadSnapshotSpanOpenConnection)->Unit(benchmark::kMillisecond);
// Arg(1) runs with the indexes and Arg(0) without them; ArgName labels the two runs.
BENCHMARK(BM_ReloadSnapshotSpan)->Arg(1)->Arg(0)->ArgName("span_index")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadLeakSpan)->Arg(1)->Arg(0)->ArgName("span_index")->Unit(benchmark::kMillisecond);
ZL4_BENCHMARK_MAIN()
