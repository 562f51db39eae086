// Parsing and storing a full memory image of interval and alarm trends: into an empty database,
// and again into one that already holds every log (all duplicates), next to the same download
// done by hand with the SQLite C API: the same parse (timed on both sides), the same duplicate
// test, the same rows with the same values, the same sample files; every return code checked
// and the rows left compared with the program's.
#include "core/Database.h"
#include "core/modMain.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/clsIntervals.h"
#include "platform/db/Sqlite.h"
#include "support/ImageBuilder.h"
#include "support/LocaleGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace imagetest;

namespace {

// 110 interval logs, each given a different start from its index: the second to fourth start
// fields are 1 + i / 28, 1 + i % 28 and i % 24, so i = 29 gives 2, 2, 5 and no two indices give
// the same triple.
constexpr int kIntervalLogs = 110;

const QByteArray& FullImage()
{
    // Built on first use and shared by every parse in the run. Each interval log holds one block
    // of 40 value runs and 5 status events whose numbers vary with i, and 8 alarm slots follow.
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

// A temporary folder holding a Data folder and a created, upgraded database. Its constructor
// points modMain::DataFolder and modMain::DatabasePath at this place, so the program's store
// writes its sample files under the Place constructed last.
struct Place {
    QTemporaryDir dir;
    QString db;
    Place()
    {
        QDir().mkpath(dir.filePath("Data"));
        db = dir.filePath("ZL4.mdb");
        // The file is created before it is opened, and upgraded before any store uses its tables.
        modMain::CreateDatabaseFile(db);
        db::Connection conn = db::Connection::Open(db);
        modMain::UpgradeDatabase(conn);
        modMain::DataFolder = dir.filePath("Data");
        modMain::DatabasePath = db;
    }
};

// Parses the image and stores every log through one connection (batched: one transaction for
// the download, a savepoint per log; otherwise a transaction per log); returns the logs that
// reported an error.
int ParseAndStore(db::Connection& conn, bool batched = true)
{
    clsIntervals intervals;
    intervals.SetModelName("ZL-4");
    intervals.ReadBinaryImage(FullImage());
    clsAlarms alarms;
    alarms.SetModelName("ZL-4");
    alarms.ReadBinaryImage(FullImage());
    // Batched, UpdateAll returns the sum for each collection. Unbatched, each record's Error() is
    // added after its own Update. Callers treat any nonzero total as a failed download.
    if (batched)
        return intervals.UpdateAll(conn) + alarms.UpdateAll(conn);
    int errors = 0;
    for (const auto& r : intervals) {
        r->Update(conn);
        errors += r->Error();
    }
    for (const auto& r : alarms) {
        r->Update(conn);
        errors += r->Error();
    }
    return errors;
}

int64_t Rows(db::Connection& conn, const char* table)
{
    // Yields 0 when the count query gives no row.
    db::Statement q = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.Step() ? q.ColumnInt64(0) : 0;
}

// The rows a download left, and every value in them.
struct Counts {
    // Row counts of Log_head, Interval_Event and Interval_Data. The defaulted == also compares the
    // serialised values, so two databases match only when every column and SeqNo agree.
    int64_t heads = 0, events = 0, samples = 0;
    QByteArray values;
    bool operator==(const Counts&) const = default;
};

QByteArray Values(db::Connection& conn, const char* table)
{
    // Ordering by SeqNo makes the text depend on the numbering as well as the contents. Each
    // column's text is followed by '|', and NULL is written as "<null>".
    db::Statement q = conn.Prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY SeqNo"));
    QByteArray all;
    while (q.Step())
        for (int c = 0; c < q.ColumnCount(); ++c)
            all += (q.IsNull(c) ? QStringLiteral("<null>") : q.ColumnText(c)).toUtf8() + '|';
    return all;
}

Counts CountRows(db::Connection& conn)
{
    return {Rows(conn, "Log_head"), Rows(conn, "Interval_Event"), Rows(conn, "Interval_Data"),
            Values(conn, "Log_head") + Values(conn, "Interval_Event") + Values(conn, "Interval_Data")};
}

// Only the counts are reported; the value text is used just for comparison.
void Report(benchmark::State& state, const Counts& c)
{
    state.counters["log_head_rows"] = static_cast<double>(c.heads);
    state.counters["event_rows"] = static_cast<double>(c.events);
    state.counters["sample_rows"] = static_cast<double>(c.samples);
}

// What the program's store leaves after one download into an empty database.
const Counts& StoredByTheProgram()
{
    // Computed once, on first call, from a batched store into its own fresh Place. Every benchmark
    // compares its rows against this.
    static const Counts counts = [] {
        Place place;
        db::Connection conn = db::Connection::Open(place.db);
        ParseAndStore(conn);
        return CountRows(conn);
    }();
    return counts;
}

void FreshDatabase(const Place& place)
{
    // Removes the database file and every sample file, then rebuilds both as Place does, so the
    // next store starts from an empty site.
    QFile::remove(place.db);
    QDir(place.dir.filePath("Data")).removeRecursively();
    QDir().mkpath(place.dir.filePath("Data"));
    modMain::CreateDatabaseFile(place.db);
    db::Connection conn = db::Connection::Open(place.db);
    modMain::UpgradeDatabase(conn);
}

void BM_ParseOnly(benchmark::State& state)
{
    // Only the parse is timed. No model name is set here, and DoNotOptimize keeps the parsed
    // counts from being discarded.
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
        // Resetting the site and opening the connection stay untimed. The connection is destroyed
        // at the end of each iteration, before the next FreshDatabase removes its file.
        state.PauseTiming();
        FreshDatabase(place);
        db::Connection conn = db::Connection::Open(place.db);
        state.ResumeTiming();
        // range(0) 1 stores the download in one transaction; 0 gives each log its own Update.
        if (ParseAndStore(conn, state.range(0) != 0) != 0) {
            state.SkipWithError("a log was not stored");
            return;
        }
        // The check is untimed. Both modes must leave exactly what the batched program store
        // leaves.
        state.PauseTiming();
        const Counts counts = CountRows(conn);
        Report(state, counts);
        if (!(counts == StoredByTheProgram()))
            state.SkipWithError("not every log was stored");
        state.ResumeTiming();
    }
}

void BM_ParseAndStoreAllDuplicates(benchmark::State& state)
{
    Place place;
    db::Connection conn = db::Connection::Open(place.db);
    // One untimed store fills the database. Every timed store after it meets only duplicates, and
    // the final comparison shows none of them added or changed a row.
    ParseAndStore(conn);
    const Counts before = CountRows(conn);
    for (auto _ : state)
        if (ParseAndStore(conn) != 0) {
            state.SkipWithError("a log was not stored");
            return;
        }
    Report(state, CountRows(conn));
    if (!(CountRows(conn) == before))
        state.SkipWithError("a duplicate was stored");
}

// ---- the same work by hand ------------------------------------------------------------------

// One prepared statement of the SQLite C API; every call's return code is checked.
class Bare {
public:
    // Errors never throw. Check keeps the first failure as "what: message", and StoreByHand
    // returns it at the end.
    explicit Bare(const QString& path)
    {
        Check(sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), "open");
    }
    ~Bare()
    {
        // Statements are finalized before the close, since SQLite will not close a connection that
        // still has unfinalized statements.
        for (sqlite3_stmt* s : statements_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    sqlite3_stmt* Prepare(const QString& sql)
    {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &s, nullptr), "prepare");
        // Kept only for finalizing. Each Prepare call makes a new statement, so statements
        // prepared in a loop pile up until the Bare is destroyed.
        statements_.push_back(s);
        return s;
    }
    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql); }
    // Runs a statement whose bindings are set; true when it gave a row.
    bool Step(sqlite3_stmt* s)
    {
        const int rc = sqlite3_step(s);
        // SQLITE_ROW and SQLITE_DONE are the two normal outcomes; any other code is recorded.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            Check(rc, "step");
        return rc == SQLITE_ROW;
    }
    // Reset keeps the bindings. Each use must therefore rebind every parameter, which every Binder
    // in StoreByHand does.
    void Reset(sqlite3_stmt* s) { Check(sqlite3_reset(s), "reset"); }
    void Check(int rc, const char* what)
    {
        if (rc != SQLITE_OK && error_.isEmpty())
            error_ = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    QString Error() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    QString error_;
};

// The binders of one statement, counting the parameters as they go.
struct Binder {
    Bare& bare;
    sqlite3_stmt* s;
    // SQLite numbers parameters from 1. Each bind advances i, so the calls must follow the column
    // order of the statement.
    int i = 1;
    void Text(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is destroyed when Text returns.
        bare.Check(sqlite3_bind_text(s, i++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT), "bind");
    }
    void Whole(int64_t v) { bare.Check(sqlite3_bind_int64(s, i++, v), "bind"); }
    // Floats pass through db::SingleToStored before being bound as doubles, so the stored values
    // match the program's.
    void Single(float v) { bare.Check(sqlite3_bind_double(s, i++, db::SingleToStored(v)), "bind"); }
    void Date(OleDate d)
    {
        const QString text = OleDateToDbText(d);
        // An empty date text is bound as NULL rather than as empty text.
        if (text.isEmpty())
            bare.Check(sqlite3_bind_null(s, i++), "bind");
        else
            Text(text);
    }
    void Null() { bare.Check(sqlite3_bind_null(s, i++), "bind"); }
};

// Empty text is written as a single space, so the hand-made rows equal the program's in CountRows'
// comparison.
QString BlankIfEmpty(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

// The sample file as the program writes it: whole in a temporary file, synced, then renamed.
bool WriteSampleFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray temporary = (path + QStringLiteral(".new")).toLocal8Bit();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // A short write or a failed fsync counts as a failure. The sync comes before the rename, so
    // the file's bytes are on disk before the final name appears.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    // The close runs first so the descriptor is always released. On any failure the ".new" file
    // stays and the final path is untouched.
    return ::close(fd) == 0 && written && ::rename(temporary.constData(), path.toLocal8Bit().constData()) == 0;
}

// One download by hand from the parse on: for each log the program would store, the duplicate
// test, a savepoint, the free-name test, the Log_head row with every column the program writes
// and the record's values, its sample and event rows, its sample file; one transaction.
QString StoreByHand(const QString& dbPath)
{
    clsIntervals intervals;
    intervals.SetModelName("ZL-4");
    intervals.ReadBinaryImage(FullImage());
    clsAlarms alarms;
    alarms.SetModelName("ZL-4");
    alarms.ReadBinaryImage(FullImage());

    Bare bare(dbPath);
    QString columns = "SeqNo,Names,Dates,Last,LogNo,UserID,StationID,SerialNo,Types,RomNum,Interval,Sampling,"
                      "FolderID,Dcount,LunchBreak,LEL_lo,LEL_hi,ppm_lo,ppm_hi,vol_lo,vol_hi,AH1";
    const char* gasFields[] = {"Name", "Full", "Desit", "Enable", "Point", "Unit", "Max", "Avr", "Min",
                               "MaxDate", "MinDate", "Warning", "Alarm", "Stel", "Twa", "Ratio", "Full_l",
                               "Desit_l", "Point_l", "Unit_l", "Change", "Factor", "LoFlag", "Third", "UpperLimit"};
    for (int n = 1; n <= 3; ++n)
        for (const char* f : gasFields)
            columns += QString(",Gas%1%2").arg(n).arg(f);
    columns += ",Model";
    // One mark plus one per comma. The 22 leading names, 3 × 25 gas fields and Model make 98
    // columns, which gives 97 commas and 98 marks.
    const QString marks = QStringLiteral("?") + QStringLiteral(",?").repeated(columns.count(','));
    sqlite3_stmt* head = bare.Prepare("INSERT INTO Log_head (" + columns + ") VALUES (" + marks + ")");
    sqlite3_stmt* stored = bare.Prepare("SELECT 1 FROM Log_head WHERE Dates = ? AND UserID = ? AND SerialNo = ? "
                                        "AND StationID = ? AND Types = ? AND Model = ? LIMIT 1");
    // A name counts as taken when a head with that name shares the first two and the last two
    // characters of its FolderID.
    sqlite3_stmt* nameTaken = bare.Prepare("SELECT 1 FROM Log_head WHERE Names = ? AND substr(FolderID, 1, 2) = ? "
                                           "AND substr(FolderID, -2) = ? LIMIT 1");
    sqlite3_stmt* data = bare.Prepare("INSERT INTO Interval_Data (SeqNo,RelNo,Datetimes,EvtTime,Gas1Value,"
                                      "Gas2Value,Gas3Value,Gas4Value) VALUES (?,?,?,?,?,?,?,?)");
    sqlite3_stmt* ev = bare.Prepare("INSERT INTO Interval_Event (SeqNo,RelNo,Datetimes,BaseDate,Gas1Event,Gas2Event,"
                                    "Gas3Event,CommonData) VALUES (?,?,?,?,?,?,?,?)");
    const auto next = [&](const char* table) {
        // Gives the next free SeqNo, or 1 on an empty table or when no row comes back.
        sqlite3_stmt* q = bare.Prepare(QStringLiteral("SELECT COALESCE(MAX(SeqNo), 0) + 1 FROM ") + table);
        return bare.Step(q) ? sqlite3_column_int64(q, 0) : 1;
    };
    bare.Exec("BEGIN");
    // Numbers are read once inside the transaction and then counted up locally, one counter per
    // table.
    int64_t seq = next("Log_head"), dataSeq = next("Interval_Data"), evSeq = next("Interval_Event");

    const auto storeLog = [&](const clsTrendRecord& r, int types, bool withLast, int64_t dcount,
                              const std::vector<IntervalSampleRow>* samples, int32_t sampleCount,
                              const std::vector<IntervalEventRow>* events, int32_t eventCount) {
        const TrendHead& h = r.Head();
        Binder k{bare, stored};
        k.Date(h.Dates);
        k.Text(h.UserID);
        k.Text(h.SerialNo);
        k.Text(h.StationID);
        k.Whole(types);
        k.Text(QStringLiteral("ZL-4"));
        const bool duplicate = bare.Step(stored);
        bare.Reset(stored);
        // A duplicate returns before the savepoint. No row or file is written, and seq does not
        // move.
        if (duplicate)
            return;
        bare.Exec("SAVEPOINT log");
        Binder n{bare, nameTaken};
        n.Text(h.Names);
        n.Text(h.FolderID.left(2));
        n.Text(h.FolderID.right(2));
        const bool taken = bare.Step(nameTaken);
        bare.Reset(nameTaken);
        // Only one suffix is tried: a taken "A" becomes "A_2".
        const QString names = taken ? h.Names + QStringLiteral("_2") : h.Names;

        Binder b{bare, head};
        b.Whole(seq);
        b.Text(BlankIfEmpty(names));
        b.Date(h.Dates);
        // Alarm logs pass withLast false, which leaves Last NULL.
        if (withLast)
            b.Date(h.Last);
        else
            b.Null();
        b.Whole(h.LogNo);
        b.Text(h.UserID);
        b.Text(h.StationID);
        b.Text(h.SerialNo);
        b.Whole(types);
        b.Null(); // RomNum: no instrument
        b.Whole(h.Interval);
        b.Whole(h.Sampling);
        b.Text(BlankIfEmpty(h.FolderID));
        b.Whole(dcount);
        b.Whole(h.LunchBreak);
        // The range values fill the columns between LunchBreak and AH1.
        for (int32_t range : h.Range)
            b.Whole(range);
        b.Whole(h.AH1);
        for (size_t g = 0; g < 3; ++g) {
            const TrendGas& gas = h.Gas[g];
            b.Text(BlankIfEmpty(gas.Name));
            b.Single(gas.Full);
            b.Single(gas.Desit);
            // An enabled gas is stored as -1 and a disabled one as 0.
            b.Whole(gas.Enable ? -1 : 0);
            b.Whole(gas.Point);
            b.Text(BlankIfEmpty(gas.Unit));
            b.Single(gas.Max);
            b.Single(gas.Avr);
            b.Single(gas.Min);
            b.Date(gas.MaxDate);
            b.Date(gas.MinDate);
            for (float v : {gas.Warning, gas.Alarm, gas.Stel, gas.Twa, gas.Ratio, gas.Full_l, gas.Desit_l})
                b.Single(v);
            b.Whole(gas.Point_l);
            b.Text(BlankIfEmpty(gas.Unit_l));
            b.Single(gas.Change);
            b.Single(gas.Factor);
            b.Whole(gas.LoFlag);
            b.Single(gas.Third);
            b.Single(gas.UpperLimit);
        }
        b.Text(QStringLiteral("ZL-4"));
        bare.Step(head);
        bare.Reset(head);
        // Writes the smaller of the declared count and the rows present. For example, a count of
        // 500 with 480 rows writes 480.
        for (int32_t i = 0; samples && i < sampleCount && i < int32_t(samples->size()); ++i) {
            const IntervalSampleRow& row = (*samples)[size_t(i)];
            Binder d{bare, data};
            d.Whole(dataSeq++);
            d.Whole(seq);
            d.Date(row.time);
            d.Date(row.eventTime);
            for (float v : row.values)
                d.Single(v);
            bare.Step(data);
            bare.Reset(data);
        }
        for (int32_t i = 0; events && i < eventCount && i < int32_t(events->size()); ++i) {
            const IntervalEventRow& e = (*events)[size_t(i)];
            Binder d{bare, ev};
            d.Whole(evSeq++);
            d.Whole(seq);
            d.Date(e.time);
            d.Date(e.baseDate);
            for (int c = 0; c < 3; ++c)
                d.Whole(std::lround(e.codes[size_t(c)]));
            d.Text(e.text);
            bare.Step(ev);
            bare.Reset(ev);
        }
        // seq moves on only after the sample and event rows, so they all carry this head's SeqNo
        // as RelNo.
        ++seq;
        // A log with no name gets no file. A failed write is recorded as an error, but the rows
        // stay and the savepoint is still released.
        if (!names.isEmpty()
            && !WriteSampleFile(modTrendFile::SampleFilePath(modMain::DataFolder, h.FolderID, names), r.Samples().Bytes()))
            bare.Check(SQLITE_IOERR, "sample file");
        bare.Exec("RELEASE log");
    };
    for (const auto& r : intervals) {
        const TrendHead& h = r->Head();
        // Headers that fail validation are skipped, and so are sampling-1 logs without trailer
        // values.
        if (!r->HeaderValid() || (h.Sampling == 1 && !h.TrailerValues))
            continue;
        // A nonzero Sampling makes the log a sampling type. Its Dcount counts sample records plus
        // events.
        storeLog(*r, h.Sampling != 0 ? TrendStore::kTypeSampling : TrendStore::kTypeInterval, true,
                 r->Samples().RecordCount() + r->EventCount(), &r->SampleRows(), r->DataCount(), &r->Events(),
                 r->EventCount());
    }
    for (const auto& r : alarms) {
        if (!r->HeaderValid())
            continue;
        // An unnamed alarm log keeps the header's Dcount; a named one counts its sample records.
        const int64_t dcount = r->Head().Names.isEmpty() ? r->Head().Dcount : r->Samples().RecordCount();
        storeLog(*r, TrendStore::kTypeAlarm, false, dcount, nullptr, 0, nullptr, 0);
    }
    bare.Exec("COMMIT");
    // An empty text means every call succeeded.
    return bare.Error();
}

// The same download as BM_ParseAndStoreIntoEmpty (duplicates 0) and BM_ParseAndStoreAllDuplicates
// (duplicates 1), done by hand; the rows it leaves are checked against the program's.
void BM_BareSqliteLoop(benchmark::State& state)
{
    Place place;
    const bool duplicates = state.range(0) != 0;
    // With duplicates, one untimed store fills the database, and every timed store then finds
    // every log already stored.
    if (duplicates)
        StoreByHand(place.db);
    for (auto _ : state) {
        if (!duplicates) {
            state.PauseTiming();
            // Without duplicates, each timed store starts from an empty site, so the final rows
            // come from exactly one download.
            FreshDatabase(place);
            state.ResumeTiming();
        }
        const QString error = StoreByHand(place.db);
        if (!error.isEmpty()) {
            static std::string message; // the state may keep the pointer
            message = error.toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
    }
    db::Connection conn = db::Connection::Open(place.db);
    const Counts counts = CountRows(conn);
    Report(state, counts);
    // The rows must match the batched program store value for value.
    if (!(counts == StoredByTheProgram()))
        state.SkipWithError("the rows differ from the program's");
}

}  // namespace

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
// Runs the batched store first, then the one-transaction-per-log store.
BENCHMARK(BM_ParseAndStoreIntoEmpty)->Arg(1)->Arg(0)->ArgName("batched")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndStoreAllDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteLoop)->Arg(0)->Arg(1)->ArgName("duplicates")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    modMain::InstallReasonTexts();  // the reasons in the string table's words, as in the program
    // Held for the whole run, so every benchmark parses and stores under the C locale.
    const LocaleGuard cLocale(QLocale::c());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
