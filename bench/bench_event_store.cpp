// Parsing and storing event regions full of events (100 full alarm-event blocks, 100 trouble-event
// blocks, 100 power records) into an empty database, and into one that holds 100,000 event rows
// of other instruments already. The duplicate test of every event goes through the RelNo index,
// so the cost per event should stay about the same with the other instruments' rows in place.
//
//   build/bench/bench_event_store
#include "core/Database.h"
#include "BenchMain.h"
#include "instrument/clsInstrument.h"
#include "logs/events/EventCollections.h"
#include "platform/db/Sqlite.h"
#include "support/ImageBuilder.h"
#include "support/LocaleGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace imagetest;

namespace {

// Expected rows at the end of each iteration: every alarm block stores EventRoom events, and every
// trouble block and power record stores one each, so the check below asks for kBlocks × (EventRoom
// + 2).
constexpr int kBlocks = 100;

const QByteArray& FullImage()
{
    // Built once, on the first call, and then reused by all three collections and every iteration.
    static const QByteArray image = [] {
        ImageBuilder b;
        for (int k = 0; k < kBlocks; ++k) {
            EventBlockPlan alarm;
            alarm.block = k;
            alarm.logNo = k + 1;
            // The day stays within 1..28, so every month is valid. For example, k = 30 gives month
            // 2, day 3, hour 6; k = 99 gives month 4, day 16, hour 3.
            alarm.date = {19, 1 + k / 28, 1 + k % 28, k % 24, 0, 0};
            for (int n = 0; n < ImageBuilder::EventRoom(alarm); ++n)  // every entry an event of its own
                alarm.entries.push_back({static_cast<uint8_t>(0x70 + n % 2), static_cast<uint8_t>(n / 2)});
            b.AddAlarmEventBlock(alarm);
            // The copy keeps the alarm block's block, logNo and date, with a single entry in place
            // of the alarm entries.
            EventBlockPlan trouble = alarm;
            trouble.entries = {{0x7F, static_cast<uint8_t>(k % 6)}};
            b.AddTroubleEventBlock(trouble);
            PowerRecordPlan power;
            power.record = k;
            power.logCnt = static_cast<uint16_t>(k);
            // Half an hour after the matching alarm block's time.
            power.date = {19, 1 + k / 28, 1 + k % 28, k % 24, 30, 0};
            power.flag = k % 2;
            b.AddPowerRecord(power);
        }
        return b.Image();
    }();
    return image;
}

struct Place {
    QTemporaryDir dir;
    QString db;
    // The global path is set so that code reading modMain::DatabasePath finds this database.
    Place() : db(dir.filePath("ZL4.mdb")) { modMain::DatabasePath = db; }
};

// A new database; with otherRows, that many event rows of 100 other instruments in its tables.
void FreshDatabase(const Place& place, int otherRows)
{
    // The old file is removed so that every iteration begins from the same newly created and
    // upgraded database.
    QFile::remove(place.db);
    modMain::CreateDatabaseFile(place.db);
    db::Connection conn = db::Connection::Open(place.db);
    modMain::UpgradeDatabase(conn);
    if (otherRows <= 0)
        return;
    db::Transaction tx(conn);
    // 300 heads: instrument i gets SeqNo 1+3i, 2+3i and 3+3i, with Types 5, 6 and 7.
    db::Statement head = conn.Prepare(
        "INSERT INTO Log_head (SeqNo, Names, UserID, StationID, SerialNo, Types, Model, Dates) VALUES (?, ?, 'U', 'S', ?, ?, 'ZL-4', '2019-01-01 00:00:00')");
    int64_t seqNo = 1;
    for (int i = 0; i < 100; ++i) {
        for (int types : {5, 6, 7}) {
            head.Reset();
            head.Bind(1, seqNo++).Bind(2, "other").Bind(3, QStringLiteral("OTHER%1").arg(i)).Bind(4, types);
            head.Run();
        }
    }
    db::Statement alarm = conn.Prepare(
        "INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, 0, 'CH4', -104, ?)");
    db::Statement trouble = conn.Prepare(
        "INSERT INTO Trouble_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, 15, 'Body', -102, ?)");
    db::Statement power = conn.Prepare(
        "INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (?, ?, 1, ?, -1)");
    // The rows rotate through the tables, and each RelNo points at that instrument's head of the
    // matching type. For example, n = 101 is instrument 1 with n % 3 = 2, so a Power_Event row
    // with RelNo 1+3+2 = 6. The dates advance by one minute per row.
    for (int n = 0; n < otherRows; ++n) {
        const int instrument = n % 100;
        const QString date = OleDateToDbText(OleDateFromParts(2019, 1, 1) + n / 86400.0 * 60);
        db::Statement& s = n % 3 == 0 ? alarm : n % 3 == 1 ? trouble : power;
        s.Reset();
        s.Bind(1, int64_t(n + 1)).Bind(2, int64_t(1 + instrument * 3 + n % 3)).Bind(3, date);
        s.Run();
    }
    tx.Commit();
}

int64_t Rows(db::Connection& conn, const char* table)
{
    db::Statement q = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    // A query that yields no row gives -1.
    return q.Step() ? q.ColumnInt64(0) : -1;
}

template <typename Collection>
int Store(db::Connection& conn, clsInstrument& instrument)
{
    Collection logs;
    logs.SetModelName(QStringLiteral("ZL-4"));
    logs.SetInstruments(&instrument);
    logs.ReadBinaryImage(FullImage());
    // The result is summed by the caller, and any nonzero sum ends the benchmark.
    return logs.UpdateAll(conn);
}

void BM_StoreEventRegions(benchmark::State& state)
{
    LocaleGuard locale{QLocale::c()};
    Place place;
    clsInstrument instrument;
    const int otherRows = static_cast<int>(state.range(0));
    int64_t events = 0;
    for (auto _ : state) {
        // Only the three Store calls are timed; building and counting the database are not.
        state.PauseTiming();
        FreshDatabase(place, otherRows);
        db::Connection conn = db::Connection::Open(place.db);
        // The other instruments' rows are counted first so that events measures only what this run
        // added.
        const int64_t before = Rows(conn, "Alarm_Event") + Rows(conn, "Trouble_Event") + Rows(conn, "Power_Event");
        state.ResumeTiming();
        const int errors = Store<clsAlarmEvents>(conn, instrument) + Store<clsTroubleEvents>(conn, instrument)
                           + Store<clsPowerEvents>(conn, instrument);
        state.PauseTiming();
        if (errors != 0) {
            state.SkipWithError("a record was not stored");
            return;
        }
        events = Rows(conn, "Alarm_Event") + Rows(conn, "Trouble_Event") + Rows(conn, "Power_Event") - before;
        if (events != kBlocks * (ImageBuilder::EventRoom(EventBlockPlan{}) + 2)) {
            state.SkipWithError("not every event was stored");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["events"] = static_cast<double>(events);
    // Time per stored event (the inverse of the rate).
    state.counters["per_event"] =
        benchmark::Counter(static_cast<double>(events) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// range(0) is 0 for the empty database and 100000 for the filled one.
BENCHMARK(BM_StoreEventRegions)->Arg(0)->Arg(100000)->ArgName("other_rows")->Unit(benchmark::kMillisecond);

ZL4_BENCHMARK_MAIN()
