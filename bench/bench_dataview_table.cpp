// Opening an interval trend of 54,000 samples in the Data View's table: the reload from the
// database and its sample file, the table fill (the row index) and the first screen of a shown
// view; then scrolling the view from top to bottom one screen at a time, each step timed.
#include "BenchMain.h"

#include "core/Database.h"
#include "core/modMain.h"
#include "logs/trend/TrendStore.h"
#include "mainwindow/dataview/DataTables.h"
#include "mainwindow/shell/BrowseDatasType.h"
#include "platform/grid/GridView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

constexpr int kSamples = 54000;
const OleDate kStart = OleDateFromParts(2023, 4, 1, 6, 0, 0);

struct StoredTrend {
    QTemporaryDir dir;
    QString path;
    int64_t seqNo = 0;
    StoredTrend()
    {
        path = dir.filePath(QStringLiteral("ZL4.mdb"));
        modMain::CreateDatabaseFile(path);
        db::Connection conn = db::Connection::Open(path);
        modMain::UpgradeDatabase(conn);
        modMain::DatabasePath = path;
        modMain::DataFolder = dir.filePath(QStringLiteral("Data"));
        TrendHead h;
        h.Names = QStringLiteral("iv01060000_SN1");
        h.Dates = kStart;
        h.Last = OleDateFromSeconds(OleDateToSeconds(kStart) + 10 * int64_t{kSamples});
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
        for (int i = 250; i < kSamples; i += 500) {
            IntervalEventRow e;
            e.time = OleDateFromSeconds(OleDateToSeconds(kStart) + 10 * int64_t{i} + 5);
            e.codes = {-104, -101, -101, -101};
            events.push_back(e);
        }
        TrendStore::LogRows rows;
        rows.model = QStringLiteral("ZL-4");
        rows.dcount = kSamples;
        rows.events = &events;
        rows.eventCount = static_cast<int32_t>(events.size());
        TrendStore::StoredAs stored;
        db::Transaction tx(conn);
        TrendStore::StoreLog(conn, h, rows, &stored);
        tx.Commit();
        seqNo = stored.seqNo;
        modTrendFile::SampleBuffer buffer;
        for (int i = 0; i < kSamples; ++i) {
            const OleDate t = OleDateFromSeconds(OleDateToSeconds(kStart) + 10 * int64_t{i});
            buffer.Put(i + 1, 1, static_cast<float>(i % 173) / 10.0f, t);
            buffer.Put(i + 1, 2, 20.9f, t);
            buffer.Put(i + 1, 3, 21.5f, t);
        }
        const QString file = modTrendFile::SampleFilePath(modMain::DataFolder, h.FolderID, stored.names);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(buffer.Bytes());
    }
};

StoredTrend& Trend()
{
    static StoredTrend trend;
    return trend;
}

void Open(BrowseDatasType& browse, grid::GridModel& summary, grid::GridView& view)
{
    clsInterval& r = browse.Interval.Get();
    r.ClearDatas();
    r.SetSeqNo(Trend().seqNo);
    r.SetModelName(QStringLiteral("ZL-4"));
    r.ReLoad();
    dataview::TableState state;
    state.databasePath = Trend().path;
    dataview::ShowDataTable(browse, state, summary, view.Model());
    view.repaint();
}

// The browsed log and a shown table view of the page's size.
struct Page {
    BrowseDatasType browse;
    grid::GridModel summary;
    grid::GridView view;
    Page()
    {
        browse.Types = 1;
        browse.SetModelName(QStringLiteral("ZL-4"));
        view.resize(900, 600);
        view.show();
        QCoreApplication::processEvents();
    }
};

void BM_OpenIntervalTable(benchmark::State& state)
{
    Trend();  // the stored log is made once, outside the timing
    Page page;
    BrowseDatasType& browse = page.browse;
    grid::GridModel& summary = page.summary;
    grid::GridView& view = page.view;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Open(browse, summary, view);
        worst = std::max(worst, clock.nsecsElapsed() / 1e6);
    }
    state.counters["rows"] = view.Model().Rows() - 1;
    state.counters["rows_made"] = static_cast<double>(view.Model().RowsMade());
    state.counters["worst_ms"] = worst;
}

void BM_ScrollIntervalTable(benchmark::State& state)
{
    Page page;
    BrowseDatasType& browse = page.browse;
    grid::GridModel& summary = page.summary;
    grid::GridView& view = page.view;
    Open(browse, summary, view);
    double worst = 0;
    double total = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        QScrollBar* bar = view.verticalScrollBar();
        bar->setValue(0);
        view.repaint();
        while (bar->value() < bar->maximum()) {
            QElapsedTimer clock;
            clock.start();
            bar->setValue(bar->value() + bar->pageStep());
            view.repaint();
            const double ms = clock.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
            ++steps;
        }
    }
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["mean_step_ms"] = total / static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["worst_step_ms"] = worst;
}

}  // namespace

BENCHMARK(BM_OpenIntervalTable)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScrollIntervalTable)->Unit(benchmark::kMillisecond)->Iterations(2);

ZL4_BENCHMARK_MAIN_WITH_QT()
