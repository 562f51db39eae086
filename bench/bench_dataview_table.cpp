// Opening an interval trend of 54,000 samples in the Data View's table: the reload from the
// database and its sample file, the table fill (the row index) and the first screen of a shown
// view; then scrolling the view from top to bottom one screen at a time, each step timed.
#include "BenchMain.h"
#include "BenchStores.h"

#include "core/Database.h"
#include "core/modMain.h"
#include "mainwindow/dataview/DataTables.h"
#include "mainwindow/shell/BrowseDatasType.h"
#include "platform/grid/GridView.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

constexpr int kSamples = 54000;

struct StoredTrend {
    QTemporaryDir dir;
    QString path;
    int64_t seqNo = 0;
    StoredTrend()
    {
        path = benchstores::NewDatabase(dir);
        modMain::DatabasePath = path;
        modMain::DataFolder = dir.filePath(QStringLiteral("Data"));
        seqNo = benchstores::StoreIntervalTrend(path, modMain::DataFolder, kSamples);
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
