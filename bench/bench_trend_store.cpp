// Parsing and storing a full memory image of interval and alarm trends: into an empty database,
// and again into one that already holds every log (all duplicates), next to the same rows
// inserted by a bare SQLite loop in one transaction.
#include "core/Database.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "platform/db/Sqlite.h"
#include "support/ImageBuilder.h"
#include "support/LocaleGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace imagetest;

namespace {

constexpr int kIntervalLogs = 110;

const QByteArray& FullImage()
{
    static const QByteArray image = [] {
        ImageBuilder b;
        for (int i = 0; i < kIntervalLogs; ++i) {
            IntervalLogPlan log;
            log.logNo = i + 1;
            log.start = {19, 1 + i / 28, 1 + i % 28, i % 24, 0, 0};
            std::vector<Entry> block;
            for (int k = 0; k < 40; ++k)
                block.push_back(ValueRun(k % 3, static_cast<uint16_t>(k * 7 + i), 10));
            for (int k = 0; k < 5; ++k)
                block.push_back(StatusEvent(k % 2, k % 3, static_cast<uint16_t>(k * 5)));
            log.blocks = {block};
            b.AddIntervalLog(log);
        }
        for (int k = 0; k < 8; ++k) {
            AlarmSlotPlan slot;
            slot.slot = k;
            slot.alarm = {19, 7, 1 + k, 12, 0, 0};
            b.AddAlarmSlot(slot);
        }
        return b.Image();
    }();
    return image;
}

struct Place {
    QTemporaryDir dir;
    QString db;
    Place()
    {
        QDir().mkpath(dir.filePath("Data"));
        db = dir.filePath("ZL4.mdb");
        modMain::CreateDatabaseFile(db);
        db::Connection conn = db::Connection::Open(db);
        modMain::UpgradeDatabase(conn);
        modMain::DataFolder = dir.filePath("Data");
        modMain::DatabasePath = db;
    }
};

// Parses the image and stores every log through one connection (batched: one transaction for
// the download, a savepoint per log; otherwise a transaction per log); returns the logs stored.
int ParseAndStore(db::Connection& conn, bool batched = true)
{
    clsIntervals intervals;
    intervals.SetModelName("ZL-4");
    intervals.ReadBinaryImage(FullImage());
    clsAlarms alarms;
    alarms.SetModelName("ZL-4");
    alarms.ReadBinaryImage(FullImage());
    int errors = 0;
    if (batched) {
        errors = intervals.UpdateAll(conn) + alarms.UpdateAll(conn);
    } else {
        for (const auto& r : intervals) {
            r->Update(conn);
            errors += r->Error();
        }
        for (const auto& r : alarms) {
            r->Update(conn);
            errors += r->Error();
        }
    }
    return intervals.Count() + alarms.Count() - errors;
}

int64_t Rows(db::Connection& conn, const char* table)
{
    db::Statement q = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.Step() ? q.ColumnInt64(0) : 0;
}

void BM_ParseOnly(benchmark::State& state)
{
    Place place;
    for (auto _ : state) {
        clsIntervals intervals;
        intervals.ReadBinaryImage(FullImage());
        clsAlarms alarms;
        alarms.ReadBinaryImage(FullImage());
        benchmark::DoNotOptimize(intervals.Count() + alarms.Count());
    }
}

void BM_ParseAndStoreIntoEmpty(benchmark::State& state)
{
    Place place;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(place.db);
        modMain::CreateDatabaseFile(place.db);
        db::Connection conn = db::Connection::Open(place.db);
        modMain::UpgradeDatabase(conn);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ParseAndStore(conn, state.range(0) != 0));
        state.PauseTiming();
        state.counters["log_head_rows"] = static_cast<double>(Rows(conn, "Log_head"));
        state.counters["event_rows"] = static_cast<double>(Rows(conn, "Interval_Event"));
        state.ResumeTiming();
    }
}

void BM_ParseAndStoreAllDuplicates(benchmark::State& state)
{
    Place place;
    db::Connection conn = db::Connection::Open(place.db);
    ParseAndStore(conn);
    const int64_t before = Rows(conn, "Log_head");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseAndStore(conn));
    state.counters["log_head_rows"] = static_cast<double>(Rows(conn, "Log_head"));
    if (Rows(conn, "Log_head") != before)
        state.SkipWithError("a duplicate was stored");
}

// The same rows (Log_head with its columns, Interval_Event) by a bare prepared-statement loop in
// one transaction, from the records a parse produced.
void BM_BareSqliteLoop(benchmark::State& state)
{
    Place place;
    clsIntervals intervals;
    intervals.ReadBinaryImage(FullImage());
    clsAlarms alarms;
    alarms.ReadBinaryImage(FullImage());
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(place.db);
        modMain::CreateDatabaseFile(place.db);
        {
            db::Connection c = db::Connection::Open(place.db);
            modMain::UpgradeDatabase(c);
        }
        sqlite3* h = nullptr;
        sqlite3_open(place.db.toUtf8().constData(), &h);
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        QString columns = "SeqNo,Names,Dates,Last,LogNo,UserID,StationID,SerialNo,Types,RomNum,Interval,Sampling,"
                          "FolderID,Dcount,LunchBreak,LEL_lo,LEL_hi,ppm_lo,ppm_hi,vol_lo,vol_hi,AH1";
        const char* gasFields[] = {"Name", "Full", "Desit", "Enable", "Point", "Unit", "Max", "Avr", "Min",
                                   "MaxDate", "MinDate", "Warning", "Alarm", "Stel", "Twa", "Ratio", "Full_l",
                                   "Desit_l", "Point_l", "Unit_l", "Change", "Factor", "LoFlag", "Third", "UpperLimit"};
        for (int n = 1; n <= 3; ++n)
            for (const char* f : gasFields)
                columns += QString(",Gas%1%2").arg(n).arg(f);
        columns += ",Model";
        const int count = columns.count(',') + 1;
        QString marks = "?";
        for (int i = 1; i < count; ++i)
            marks += ",?";
        sqlite3_stmt* head = nullptr;
        sqlite3_prepare_v2(h, ("INSERT INTO Log_head (" + columns + ") VALUES (" + marks + ")").toUtf8().constData(),
                           -1, &head, nullptr);
        sqlite3_stmt* ev = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO Interval_Event (SeqNo,RelNo,Datetimes,BaseDate,Gas1Event,Gas2Event,"
                              "Gas3Event,CommonData) VALUES (?,?,?,?,?,?,?,?)", -1, &ev, nullptr);
        int64_t seq = 1, evSeq = 1;
        auto bindHead = [&](const TrendHead& t, int types) {
            sqlite3_reset(head);
            int i = 1;
            const QByteArray names = t.Names.toUtf8(), dates = OleDateToDbText(t.Dates).toUtf8();
            sqlite3_bind_int64(head, i++, seq);
            sqlite3_bind_text(head, i++, names.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(head, i++, dates.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(head, i++, dates.constData(), -1, SQLITE_TRANSIENT);
            for (; i <= 22; ++i)
                sqlite3_bind_int64(head, i, types);
            for (int n = 0; n < 3; ++n)
                for (size_t f = 0; f < std::size(gasFields); ++f)
                    sqlite3_bind_double(head, i++, t.Gas[static_cast<size_t>(n)].Full);
            sqlite3_bind_text(head, i, "ZL-4", -1, SQLITE_STATIC);
            sqlite3_step(head);
        };
        for (const auto& r : intervals) {
            bindHead(r->Head(), 1);
            for (const IntervalEventRow& e : r->Events()) {
                sqlite3_reset(ev);
                const QByteArray t = OleDateToDbText(e.time).toUtf8();
                sqlite3_bind_int64(ev, 1, evSeq++);
                sqlite3_bind_int64(ev, 2, seq);
                sqlite3_bind_text(ev, 3, t.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(ev, 4, t.constData(), -1, SQLITE_TRANSIENT);
                for (int c = 0; c < 3; ++c)
                    sqlite3_bind_int64(ev, 5 + c, static_cast<int64_t>(e.codes[static_cast<size_t>(c)]));
                sqlite3_bind_text(ev, 8, "", -1, SQLITE_STATIC);
                sqlite3_step(ev);
            }
            ++seq;
        }
        for (const auto& r : alarms) {
            bindHead(r->Head(), 2);
            ++seq;
        }
        sqlite3_finalize(head);
        sqlite3_finalize(ev);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(h);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndStoreIntoEmpty)->Arg(1)->Arg(0)->ArgName("batched")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndStoreAllDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const LocaleGuard cLocale(QLocale::c());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
