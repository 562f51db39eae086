// Filling the Calibration History page's list from 10,000 instruments in cLatestHist, in the date
// mode (1) and the record mode (2): the query, the rows a mode makes of it, and putting them into
// the grid that a shown view watches. Reports the time and how many updates the view was told of
// (the fill is one update of the grid, not one per cell).
#include "BenchMain.h"

#include "core/Database.h"
#include "core/modMain.h"
#include "mainwindow/history/HistoryList.h"
#include "platform/grid/GridView.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int kInstruments = 10000;
const OleDate kNow = OleDateFromParts(2024, 6, 15, 12, 0, 0);

struct Database {
    QTemporaryDir dir;
    QString path;
    Database()
    {
        path = dir.filePath(QStringLiteral("ZL4.mdb"));
        modMain::CreateDatabaseFile(path);
        db::Connection conn = db::Connection::Open(path);
        modMain::UpgradeDatabase(conn);
        db::Transaction tx(conn);
        db::Statement s = conn.Prepare(QStringLiteral(
            "INSERT INTO cLatestHist (SeqNo, SerialNo, UserID, StationID, WriteDates, CalLimit, Gas1Name, Gas1Point, "
            "Gas1Enable, Gas1CalDate, Gas1Before, Gas1After, Gas1AutoCal, Gas2Name, Gas2Point, Gas2Enable, Gas2CalDate, "
            "Gas2Before, Gas2After, Gas2AutoCal) VALUES (?,?,?,?,?,30,'CH4',0,-1,?,1,50,50,'O2',1,-1,?,20.9,20.9,20.9)"));
        for (int i = 0; i < kInstruments; ++i) {
            s.Reset();
            s.Bind(1, i + 1).Bind(2, QStringLiteral("SN%1").arg(i, 6, 10, QLatin1Char('0')));
            s.Bind(3, QStringLiteral("USER%1").arg(i % 50)).Bind(4, QStringLiteral("ST%1").arg(i % 7));
            s.Bind(5, OleDateToDbText(kNow - i % 200)).Bind(6, OleDateToDbText(kNow - i % 40));
            s.Bind(7, OleDateToDbText(kNow - i % 35));
            s.Run();
        }
        tx.Commit();
    }
};

void BM_FillCalibrationList(benchmark::State& state)
{
    static Database db;
    const int mode = static_cast<int>(state.range(0));
    grid::GridView view;
    view.resize(1200, 600);
    view.show();
    int announced = 0;
    QObject::connect(&view.Model(), &QAbstractItemModel::dataChanged, &view, [&announced] { ++announced; });
    QObject::connect(&view.Model(), &QAbstractItemModel::modelReset, &view, [&announced] { ++announced; });
    int rows = 0;
    QElapsedTimer clock;
    double readMs = 0, buildMs = 0, showMs = 0;
    for (auto _ : state) {
        announced = 0;
        clock.start();
        db::Connection conn = db::Connection::Open(db.path);
        const std::vector<history::LatestRow> latest = history::ReadLatestRows(conn, history::ListKind::Calibration);
        readMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        const history::ListFill fill = history::BuildList(history::ListKind::Calibration, mode, latest, kNow, 5);
        buildMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        history::ApplyList(view.Model(), fill);
        QCoreApplication::processEvents();
        showMs += clock.nsecsElapsed() / 1e6;
        rows = view.Model().Rows() - 1;
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = readMs / n;
    state.counters["build_ms"] = buildMs / n;
    state.counters["show_ms"] = showMs / n;
    state.counters["list_rows"] = rows;
    state.counters["view_updates"] = announced;
}
BENCHMARK(BM_FillCalibrationList)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

ZL4_BENCHMARK_MAIN_WITH_QT()
