// The store of the simulator's standard memory image (every kind of log a download stores:
// interval and alarm trends, alarm, trouble and power events, calibration and bump-test
// histories, setting changes) through the program's store steps, with the real database file and
// the real sample files, into sites of 0, 1,000, 10,000 and 100,000 stored logs; and its repeat
// (nothing new). Beside them a plain loader over the SQLite C API does the same inserts with the
// same duplicate checks into the same sites, its rows and files checked equal to the program's
// before anything is timed. Each store also reports the peak memory of the process while it ran.
//
//   build/bench/bench_store_image
//   build/bench/bench_store_image --benchmark_filter='/100000' --benchmark_repetitions=5
#include "StoreSite.h"
#include "core/modMain.h"

#include "instrument/clsInstrument.h"
#include "logs/events/EventCollections.h"
#include "logs/history/clsHistorys.h"
#include "logs/modTrendFile.h"
#include "logs/settingchange/clsSettingEvents.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "mainwindow/operations/Fakes.h"
#include "mainwindow/operations/StoreSequence.h"
#include "support/ImageBuilder.h"
#include "support/LocaleGuard.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

using namespace storebench;

namespace {

const QByteArray& Image()
{
    static const QByteArray image = imagetest::StandardImage().image;
    return image;
}

Site& SiteOf(int logs)
{
    static std::map<int, std::unique_ptr<Site>> sites;
    auto& site = sites[logs];
    if (!site)
        site = MakeSite(logs, Image());
    return *site;
}

// The program's store of the image, as a download runs it; false when a step failed.
bool ProgramStore(const Site& site)
{
    site.Enter();
    fakes::FakeLink link;
    fakes::FakeHost host;
    clsInstrument instrument;
    operations::StoreSequence stores(link, host);
    const operations::StoreReport report = stores.Run(site.image, instrument);
    return report.AllStored();
}

// The site of the image's own instrument with `years` of its history: the image stored into an
// empty site (its heads made with the image's identity), then years of rows under those heads and
// years of its daily trends, all dated before the image's entries, and the rest of the image's
// store taken away again.
Site& HistorySiteOf(int years)
{
    static std::map<int, std::unique_ptr<Site>> sites;
    auto& site = sites[years];
    if (!site) {
        site = MakeSite(0, Image());
        ProgramStore(*site);
        std::map<QString, int64_t> stored;
        {
            db::Connection conn = db::Connection::Open(site->db);
            for (const auto& [table, _] : Tables())
                stored[table] = MaxSeq(conn, table);
        }
        MakeHistory(*site, years, OleDateFromParts(2019, 1, 1), stored);
    }
    return *site;
}

// ---- the plain loader -------------------------------------------------------------------------

// The rows and files the program's store leaves in an empty site: the values the plain loader
// inserts (its duplicate checks and numbering are its own).
struct Capture {
    struct Row {
        QStringList columns;  // the columns the store wrote (not Null)
        std::vector<db::Value> values;
        db::Value Get(const char* column) const
        {
            const qsizetype i = columns.indexOf(QString::fromLatin1(column), 0);
            return i < 0 ? db::Value{} : values[static_cast<size_t>(i)];
        }
        int64_t Whole(const char* column) const
        {
            const db::Value v = Get(column);
            return std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : -1;
        }
    };
    std::map<QString, std::vector<Row>> tables;
    std::map<QString, QByteArray> files;  // sample files by their path under the data folder
};

const Capture& Captured()
{
    static const Capture capture = [] {
        Capture c;
        const std::unique_ptr<Site> site = MakeSite(0, Image());
        ProgramStore(*site);
        db::Connection conn = db::Connection::Open(site->db);
        for (const auto& [table, _] : Tables()) {
            db::Statement q = conn.Prepare("SELECT * FROM " + table + " ORDER BY SeqNo");
            while (q.Step()) {
                Capture::Row row;
                for (int i = 0; i < q.ColumnCount(); ++i) {
                    if (q.IsNull(i))
                        continue;
                    row.columns << q.ColumnName(i);
                    row.values.push_back(q.ColumnValue(i));
                }
                c.tables[table].push_back(row);
            }
        }
        for (QDirIterator it(site->data, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            c.files[QDir(site->data).relativeFilePath(f.fileName())] = f.readAll();
        }
        return c;
    }();
    return capture;
}

// The SQLite C API, each statement prepared once per store; the first failure is kept.
class Plain {
public:
    explicit Plain(const QString& path)
    {
        Check(sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr));
    }
    ~Plain()
    {
        for (auto& [_, s] : statements_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    sqlite3_stmt* Statement(const QString& sql)
    {
        sqlite3_stmt*& s = statements_[sql];
        if (!s)
            Check(sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &s, nullptr));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }
    void Bind(sqlite3_stmt* s, int i, const db::Value& v)
    {
        if (const auto* n = std::get_if<int64_t>(&v)) {
            Check(sqlite3_bind_int64(s, i, *n));
        } else if (const auto* d = std::get_if<double>(&v)) {
            Check(sqlite3_bind_double(s, i, *d));
        } else if (const auto* t = std::get_if<QString>(&v)) {
            const QByteArray utf8 = t->toUtf8();
            Check(sqlite3_bind_text(s, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
        } else {
            Check(sqlite3_bind_null(s, i));
        }
    }
    // Runs the statement with these values bound; true when it gave a row (its first column in *first).
    bool Run(sqlite3_stmt* s, const std::vector<db::Value>& values, int64_t* first = nullptr)
    {
        for (size_t i = 0; i < values.size(); ++i)
            Bind(s, static_cast<int>(i + 1), values[i]);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            Check(rc);
        if (rc == SQLITE_ROW && first)
            *first = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
        return rc == SQLITE_ROW;
    }
    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
    int64_t Next(const QString& table)
    {
        int64_t max = 0;
        Run(Statement("SELECT COALESCE(MAX(SeqNo), 0) FROM " + table), {}, &max);
        return max + 1;
    }
    void Check(int rc)
    {
        if (rc != SQLITE_OK && error_.isEmpty())
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    }
    void Fail(const QString& why)
    {
        if (error_.isEmpty())
            error_ = why;
    }
    QString Error() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    std::map<QString, sqlite3_stmt*> statements_;
    QString error_;
};

// Inserts the captured row into table with seqNo, relNo (when the table has one) and the values
// of `now` for the columns that hold the time of the store.
void Insert(Plain& p, const QString& table, const Capture::Row& row, int64_t seqNo, int64_t relNo,
            const QStringList& nowColumns, const QString& now)
{
    std::vector<db::Value> values = row.values;
    for (int i = 0; i < row.columns.size(); ++i) {
        const QString& c = row.columns[i];
        if (c == QLatin1String("SeqNo"))
            values[static_cast<size_t>(i)] = seqNo;
        else if (c == QLatin1String("RelNo"))
            values[static_cast<size_t>(i)] = relNo;
        else if (nowColumns.contains(c))
            values[static_cast<size_t>(i)] = now;
    }
    const QString marks = QStringLiteral("?") + QStringLiteral(", ?").repeated(row.columns.size() - 1);
    p.Run(p.Statement("INSERT INTO " + table + " (" + row.columns.join(", ") + ") VALUES (" + marks + ")"), values);
}

bool WriteSampleFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new"));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
}

// The detail table of a head row's type, the columns its duplicate check compares and the
// columns that hold the time of the store.
struct Detail {
    QString table;
    std::vector<const char*> key;
    QStringList nowColumns;
};
Detail DetailOf(int64_t types)
{
    switch (types) {
    case 1: case 9: return {"Interval_Event", {}, {}};
    case 5: return {"Alarm_Event", {"GasNo", "Dates", "Alarm_Type"}, {}};
    case 6: return {"Trouble_Event", {"GasNo", "Dates", "Alarm_Type"}, {}};
    case 7: return {"Power_Event", {"Dates"}, {}};
    case 3: return {"cHistory", {"Dates"}, {"WriteDates"}};
    case 10: return {"Bump", {"Dates"}, {"WriteDates"}};
    case 14: return {"Setting_Event", {"ChangeDate"}, {"Dates"}};
    default: return {};
    }
}

// One store of the image by hand, in the order of a download's steps and in one transaction:
// the same parse, then per trend log its duplicate test and free-name test, its head row, event
// rows and sample file under a savepoint; per head of events, histories and setting changes the
// look-up by identity, the head written (inserted, its Dates refreshed, or for a history
// rewritten), and every detail row tested and inserted when new.
QString PlainStore(const Site& site)
{
    QFile file(site.image);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no image");
    const QByteArray image = file.readAll();
    clsIntervals intervals;
    clsAlarms alarms;
    clsAlarmEvents alarmEvents;
    clsTroubleEvents troubleEvents;
    clsHistorys histories;
    clsPowerEvents powerEvents;
    clsSettingEvents settingEvents;
    intervals.ReadBinaryImage(image);
    alarms.ReadBinaryImage(image);
    alarmEvents.ReadBinaryImage(image);
    troubleEvents.ReadBinaryImage(image);
    histories.ReadBinaryImage(image);
    powerEvents.ReadBinaryImage(image);
    settingEvents.ReadBinaryImage(image);
    benchmark::DoNotOptimize(intervals.Count() + alarms.Count() + alarmEvents.Count() + troubleEvents.Count()
                             + histories.Count() + powerEvents.Count() + settingEvents.Count());

    const Capture& c = Captured();
    const std::vector<Capture::Row>& heads = c.tables.at("Log_head");
    Plain p(site.db);
    p.Exec("BEGIN IMMEDIATE");
    const QString now = OleDateToDbText(OleNow());
    int64_t nextHead = p.Next("Log_head");
    std::map<QString, int64_t> nextDetail;
    auto details = [&](const Capture::Row& h, int64_t relNo, bool test) {
        const Detail d = DetailOf(h.Whole("Types"));
        const auto found = c.tables.find(d.table);
        if (found == c.tables.end())
            return;
        if (!nextDetail.count(d.table))
            nextDetail[d.table] = p.Next(d.table);
        QString sql = "SELECT 1 FROM " + d.table + " WHERE RelNo = ?";
        for (const char* k : d.key)
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(k));
        for (const Capture::Row& row : found->second) {
            if (row.Whole("RelNo") != h.Whole("SeqNo"))
                continue;
            std::vector<db::Value> key{relNo};
            for (const char* k : d.key)
                key.push_back(row.Get(k));
            if (test && p.Run(p.Statement(sql + " LIMIT 1"), key))
                continue;
            Insert(p, d.table, row, nextDetail[d.table]++, relNo, d.nowColumns, now);
        }
    };
    const std::vector<std::vector<int64_t>> steps{{1, 9}, {2}, {5}, {6}, {3, 10}, {7}, {14}};
    for (const std::vector<int64_t>& step : steps) {
        for (const Capture::Row& h : heads) {
            const int64_t types = h.Whole("Types");
            if (std::find(step.begin(), step.end(), types) == step.end())
                continue;
            if (!HeadDatesIsStoreTime(types)) {
                if (p.Run(p.Statement("SELECT 1 FROM Log_head WHERE Dates = ? AND UserID = ? AND SerialNo = ? AND "
                                      "StationID = ? AND Types = ? AND Model = ? LIMIT 1"),
                          {h.Get("Dates"), h.Get("UserID"), h.Get("SerialNo"), h.Get("StationID"), types,
                           h.Get("Model")}))
                    continue;
                p.Exec("SAVEPOINT log");
                const QString names = std::get<QString>(h.Get("Names"));
                const QString folder = std::get<QString>(h.Get("FolderID"));
                if (p.Run(p.Statement("SELECT 1 FROM Log_head WHERE Names = ? AND substr(FolderID, 1, 2) = ? AND "
                                      "substr(FolderID, -2) = ? LIMIT 1"),
                          {names, folder.left(2), folder.right(2)}))
                    p.Fail(QStringLiteral("the name %1 is taken").arg(names));
                const int64_t seqNo = nextHead++;
                Insert(p, "Log_head", h, seqNo, 0, {}, now);
                details(h, seqNo, false);
                const QString relative = QDir(QStringLiteral("/")).relativeFilePath(
                    modTrendFile::SampleFilePath(QStringLiteral("/"), folder, names));
                const auto bytes = c.files.find(relative);
                if (bytes == c.files.end() || !WriteSampleFile(QDir(site.data).filePath(relative), bytes->second))
                    p.Fail(QStringLiteral("cannot write ") + relative);
                p.Exec("RELEASE log");
                continue;
            }
            const std::vector<db::Value> identity{h.Get("UserID"), h.Get("StationID"), h.Get("SerialNo"),
                                                  h.Get("Model"), types};
            const QString where = " WHERE UserID = ? AND StationID = ? AND SerialNo = ? AND Model = ? AND Types = ?";
            int64_t relNo = -1;
            const bool found = p.Run(p.Statement("SELECT SeqNo FROM Log_head" + where + " ORDER BY SeqNo LIMIT 1"),
                                     identity, &relNo);
            if (types == 3 || types == 10) {
                if (found)
                    p.Run(p.Statement("DELETE FROM Log_head WHERE SeqNo = ? AND Model = ?"), {relNo, h.Get("Model")});
                else
                    relNo = nextHead++;
                Insert(p, "Log_head", h, relNo, 0, {"Dates"}, now);
            } else if (found) {
                std::vector<db::Value> values{now};
                values.insert(values.end(), identity.begin(), identity.end());
                p.Run(p.Statement("UPDATE Log_head SET Dates = ?" + where), values);
            } else {
                relNo = nextHead++;
                Insert(p, "Log_head", h, relNo, 0, {"Dates"}, now);
            }
            details(h, relNo, true);
        }
    }
    p.Exec("COMMIT");
    return p.Error();
}

}  // namespace

namespace {

void ReportMemory(benchmark::State& state, long peakGrowthKb)
{
    state.counters["peak_rss_MB"] = static_cast<double>(StatusKb("VmHWM:")) / 1024.0;
    state.counters["peak_growth_MB"] = static_cast<double>(peakGrowthKb) / 1024.0;
}

using Store = std::function<bool(const Site&)>;

bool PlainStoreOk(const Site& site)
{
    const QString error = PlainStore(site);
    if (!error.isEmpty())
        fprintf(stderr, "plain loader: %s\n", qPrintable(error));
    return error.isEmpty();
}

// The program's store and the plain loader leave the same rows and files in the site, and a
// repeat adds nothing; checked once per site before anything is timed.
bool SameOutputs(Site& site, std::string* why)
{
    static std::map<int, bool> checked;
    if (checked.count(site.logs))
        return checked[site.logs];
    bool same = false;
    if (!ProgramStore(site)) {
        *why = "the program's store failed";
    } else {
        const QByteArray program = Added(site);
        const bool repeatOk = ProgramStore(site) && Added(site) == program;
        TakeBack(site);
        const bool plainOk = PlainStoreOk(site);
        const QByteArray plain = Added(site);
        const bool plainRepeatOk = PlainStoreOk(site) && Added(site) == plain;
        TakeBack(site);
        if (!repeatOk || !plainRepeatOk)
            *why = "a repeat added or changed rows";
        else if (!plainOk || plain != program)
            *why = "the plain loader's rows or files differ from the program's";
        else
            same = true;
    }
    return checked[site.logs] = same;
}

// A store (the program's or the plain loader's) into a site of the image's own instrument adds the
// rows and files the program's store into an empty site adds (their numbers aside) and no head,
// and a repeat adds nothing; checked once per site and store before anything is timed.
bool AddsWhatAnEmptySiteGets(Site& site, bool (*store)(const Site&), std::string* why)
{
    static const QByteArray empty = [] {
        const std::unique_ptr<Site> e = MakeSite(0, Image());
        return ProgramStore(*e) ? Added(*e, false) : QByteArray();
    }();
    // Why the check failed, empty when it passed.
    static std::map<std::pair<const Site*, bool (*)(const Site&)>, std::string> checked;
    if (const auto done = checked.find({&site, store}); done != checked.end()) {
        *why = done->second;
        return why->empty();
    }
    const bool stored = store(site);
    const QByteArray first = Added(site, false);
    const bool repeatOk = stored && store(site) && Added(site, false) == first;
    TakeBack(site);
    if (!stored || empty.isEmpty())
        *why = "the store failed";
    else if (!repeatOk)
        *why = "a repeat added or changed rows";
    else if (first != empty)
        *why = "the store added other rows or files than into an empty site";
    checked[{&site, store}] = *why;
    return why->empty();
}
bool ProgramAddsWhatAnEmptySiteGets(Site& site, std::string* why) { return AddsWhatAnEmptySiteGets(site, ProgramStore, why); }
bool PlainAddsWhatAnEmptySiteGets(Site& site, std::string* why) { return AddsWhatAnEmptySiteGets(site, PlainStoreOk, why); }

// Times `store` into the site siteOf(state.range(0)) once `check` passed on it; with `repeat`, the
// image is stored once first and the timed store finds everything stored.
void TimeStore(benchmark::State& state, Site& (*siteOf)(int), bool (*check)(Site&, std::string*), const Store& store,
               bool repeat)
{
    LocaleGuard locale{QLocale::c()};
    Site& site = siteOf(static_cast<int>(state.range(0)));
    std::string why;
    if (!check(site, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (repeat && !store(site)) {
        state.SkipWithError("the first store failed");
        return;
    }
    long growth = 0;
    long long written = 0;
    for (auto _ : state) {
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        const long long writtenBefore = WrittenBytes();
        const bool ok = store(site);
        written += WrittenBytes() - writtenBefore;
        growth = std::max(growth, StatusKb("VmHWM:") - before);
        if (!ok) {
            state.SkipWithError("the store failed");
            break;
        }
        if (!repeat) {
            state.PauseTiming();
            TakeBack(site);
            state.ResumeTiming();
        }
    }
    if (repeat)
        TakeBack(site);
    ReportMemory(state, growth);
    // Bytes written per store: the database, its journal, the sample files and their journal.
    state.counters["written_kB"] = static_cast<double>(written) / 1024.0 / static_cast<double>(state.iterations());
}

void BM_StoreImage(benchmark::State& state) { TimeStore(state, SiteOf, SameOutputs, ProgramStore, false); }
void BM_RepeatImage(benchmark::State& state) { TimeStore(state, SiteOf, SameOutputs, ProgramStore, true); }
void BM_PlainStoreImage(benchmark::State& state) { TimeStore(state, SiteOf, SameOutputs, PlainStoreOk, false); }
void BM_PlainRepeatImage(benchmark::State& state) { TimeStore(state, SiteOf, SameOutputs, PlainStoreOk, true); }
void BM_StoreImageOnItsHistory(benchmark::State& state)
{
    TimeStore(state, HistorySiteOf, ProgramAddsWhatAnEmptySiteGets, ProgramStore, false);
}
void BM_PlainStoreImageOnItsHistory(benchmark::State& state)
{
    TimeStore(state, HistorySiteOf, PlainAddsWhatAnEmptySiteGets, PlainStoreOk, false);
}
void BM_RepeatImageOnItsHistory(benchmark::State& state)
{
    TimeStore(state, HistorySiteOf, ProgramAddsWhatAnEmptySiteGets, ProgramStore, true);
}
void BM_PlainRepeatImageOnItsHistory(benchmark::State& state)
{
    TimeStore(state, HistorySiteOf, PlainAddsWhatAnEmptySiteGets, PlainStoreOk, true);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("logs")->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int logs : {0, 1000, 10000, 100000})
        b->Arg(logs);
}

void Years(benchmark::internal::Benchmark* b)
{
    b->ArgName("years")->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int years : {0, 2, 5, 10})
        b->Arg(years);
}

}  // namespace

BENCHMARK(BM_StoreImage)->Apply(Sizes);
BENCHMARK(BM_PlainStoreImage)->Apply(Sizes);
BENCHMARK(BM_RepeatImage)->Apply(Sizes);
BENCHMARK(BM_PlainRepeatImage)->Apply(Sizes);
BENCHMARK(BM_StoreImageOnItsHistory)->Apply(Years);
BENCHMARK(BM_PlainStoreImageOnItsHistory)->Apply(Years);
BENCHMARK(BM_RepeatImageOnItsHistory)->Apply(Years);
BENCHMARK(BM_PlainRepeatImageOnItsHistory)->Apply(Years);

int main(int argc, char** argv)
{
    modMain::InstallReasonTexts();  // the reasons in the string table's words, as in the program
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
