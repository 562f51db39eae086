// The Data page's log tree and list on a store of 10,000 logs (five instruments, two years): the
// tree rebuilt, and the list of the largest type folder (2,000 interval trends of one month) and
// of a snapshot folder of 1,000 snapshots (one item per power-on span), with no grouping box and
// with all three ticked. Target: under 200 ms each. Also the delete of the whole model.
#include "BenchMain.h"

#include "core/Database.h"
#include "core/modMain.h"
#include "mainwindow/library/LogDelete.h"
#include "mainwindow/library/LogList.h"
#include "mainwindow/library/LogTree.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kLogs = 10000;
constexpr int kLargest = 2000;
constexpr int kSnapshots = 1000;

struct Store {
    QTemporaryDir dir;
    QString path;
    Store()
    {
        path = dir.filePath(QStringLiteral("ZL4.mdb"));
        modMain::CreateDatabaseFile(path);
        db::Connection conn = db::Connection::Open(path);
        modMain::UpgradeDatabase(conn);
        db::Transaction tx(conn);
        db::Statement head = conn.Prepare(QStringLiteral(
            "INSERT INTO Log_Head (SeqNo, Model, Types, Names, Dates, FolderID, SerialNo, StationID, UserID, Sampling) "
            "VALUES (?, 'ZL-4', ?, ?, ?, ?, ?, ?, ?, 0)"));
        db::Statement snap = conn.Prepare(
            QStringLiteral("INSERT INTO SnapShot (SeqNo, RelNo, SerialNo, Dates) VALUES (?, ?, ?, ?)"));
        db::Statement power = conn.Prepare(
            QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (?, ?, 0, ?, ?)"));
        const int kinds[] = {1, 2, 3, 5, 6, 9, 10, 13, 16, 7};
        int64_t seq = 0, snapSeq = 0, powerSeq = 0;
        auto add = [&](int types, int instrument, OleDate when) {
            QDate d;
            QTime t;
            OleDateToParts(when, d, t);
            ++seq;
            head.Reset();
            head.Bind(1, seq).Bind(2, types).Bind(3, QStringLiteral("LOG%1").arg(seq, 6, 10, QLatin1Char('0')));
            head.Bind(4, OleDateToDbText(when));
            head.Bind(5, QStringLiteral("%1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year() % 100, 2, 10, QLatin1Char('0')));
            head.Bind(6, QStringLiteral("SN%1").arg(instrument)).Bind(7, QStringLiteral("ST%1").arg(instrument));
            head.Bind(8, QStringLiteral("U%1").arg(instrument));
            head.Run();
            return seq;
        };
        const OleDate start = OleDateFromParts(2019, 1, 1, 8, 0, 0);
        // The largest type folder: one month of interval trends of instrument 0.
        for (int i = 0; i < kLargest; ++i)
            add(1, 0, OleDateFromParts(2020, 6, 1 + i % 28, 8, i % 60, 0));
        // A month of 1,000 snapshots of instrument 1, ten in each power-on span.
        const int64_t powerLog = add(7, 1, OleDateFromParts(2020, 7, 1, 0, 0, 0));
        for (int i = 0; i < kSnapshots; ++i) {
            const OleDate when = OleDateFromParts(2020, 7, 1, 0, 0, 0) + i / 40.0;
            if (i % 10 == 0) {
                power.Reset();
                power.Bind(1, ++powerSeq).Bind(2, powerLog).Bind(3, OleDateToDbText(when - 1.0 / 1440)).Bind(4, -1).Run();
                power.Reset();
                power.Bind(1, ++powerSeq).Bind(2, powerLog).Bind(3, OleDateToDbText(when + 9.5 / 40)).Bind(4, 0).Run();
            }
            const int64_t rel = add(11, 1, when);
            snap.Reset();
            snap.Bind(1, ++snapSeq).Bind(2, rel).Bind(3, QStringLiteral("SN1")).Bind(4, OleDateToDbText(when)).Run();
        }
        // The rest spread over five instruments, two years and every type.
        for (int i = 0; seq < kLogs; ++i)
            add(kinds[i % 10], i % 5, start + (i % 730) + (i % 7) / 24.0);
        tx.Commit();
    }
};

Store& TheStore()
{
    static Store store;
    return store;
}

library::TreeOptions Options(bool allBoxes)
{
    library::TreeOptions options;
    options.grouping = {allBoxes, allBoxes, allBoxes};
    options.serviceMode = true;
    options.linkModel = QStringLiteral("ZL-4");
    return options;
}

void BM_BuildTree(benchmark::State& state)
{
    const bool all = state.range(0) != 0;
    size_t nodes = 0;
    for (auto _ : state) {
        db::Connection conn = db::Connection::Open(TheStore().path);
        nodes = library::BuildLogTree(conn, Options(all)).nodes.size();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_BuildTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FillFolder(benchmark::State& state)
{
    const bool all = state.range(0) != 0;
    const bool snapshots = state.range(1) != 0;
    db::Connection setup = db::Connection::Open(TheStore().path);
    const library::LogTree tree = library::BuildLogTree(setup, Options(all));
    const QString key = snapshots ? (all ? QStringLiteral("1.SN1ST1U107/20 O") : QStringLiteral("1.07/20 O"))
                                  : (all ? QStringLiteral("1.SN0ST0U006/20 I") : QStringLiteral("1.06/20 I"));
    const int node = tree.IndexOf(key);
    if (node < 0) {
        state.SkipWithError("folder not found");
        return;
    }
    size_t items = 0;
    for (auto _ : state) {
        db::Connection conn = db::Connection::Open(TheStore().path);
        items = library::FillLogList(conn, tree, node, {}).items.size();
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_FillFolder)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// Deleting the whole model folder of 10,000 logs while another model is stored (so the logs go
// one by one, not by emptying the tables), on a copy of the store made outside the timing.
void BM_DeleteModel(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("ZL4.mdb"));
    size_t heads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(TheStore().path, copy);
        {
            db::Connection conn = db::Connection::Open(copy);
            conn.Execute(QStringLiteral("INSERT INTO Log_Head (SeqNo, Model, Types) VALUES (999999, 'ZL-9', 1)"));
        }
        state.ResumeTiming();
        db::Connection conn = db::Connection::Open(copy);
        const library::DeleteResult r =
            library::RunDelete(conn, {library::DeleteKind::Root, QStringLiteral("ZL-4"), {}, 0, 0}, dir.filePath("Data"));
        heads = r.plan.heads.size();
    }
    state.counters["logs"] = static_cast<double>(heads);
}
BENCHMARK(BM_DeleteModel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

ZL4_BENCHMARK_MAIN_WITH_QT()
