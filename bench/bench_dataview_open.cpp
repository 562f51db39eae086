// What the user waits for when opening the largest interval trend (54,000 samples) in the Data
// View: the View Data command on the browsed log, through the real page and its widgets, the
// page painted; once with the Table view chosen, once with the Graph view. The trend lies in a
// store of 1,000, 10,000 or 100,000 logs, to show whether the opening grows with the store.
//
// Beside them, in the same run, the plain references: the log's head row read by its key, its
// sample file read, then a plain QTableView over a model of those samples (texts made as the
// view asks) painted at the page's size, or one polyline per channel drawn into a plain widget.
#include "BenchMain.h"
#include "BenchStores.h"
#include "BenchWindow.h"

#include "logs/modTrendFile.h"
#include "mainwindow/dataview/DataViewController.h"
#include "mainwindow/shell/DataViewPage.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridView.h"

#include <QAbstractTableModel>
#include <QPainter>
#include <QTableView>

namespace {

using namespace benchstores;

constexpr int kSamples = 54000;

// The store of that many logs with the trend among them (stored after them, so the newest);
// its SeqNo.
int64_t TrendIn(int logs)
{
    static std::map<int, int64_t> seqNos;
    const Store& store = TheStore(logs);
    auto [at, added] = seqNos.try_emplace(logs, 0);
    if (added)
        at->second = StoreIntervalTrend(store.path, modMain::DataFolder, kSamples);
    return at->second;
}

// The main window with its Data View, the trend browsed as the Data page leaves it.
struct ViewWindow {
    Window window;
    dataview::DataViewController view{window.w};
    ViewWindow(int64_t seqNo)
    {
        BrowseDatasType& browse = window.w.Browse;
        browse.Types = 1;
        browse.SeqNo = static_cast<int32_t>(seqNo);
        browse.SetModelName(QStringLiteral("ZL-4"));
        window.w.ShowPage(2);
        Paint(&window.w);
    }
    DataViewPage& Page() { return *window.w.DataView(); }
};

// View Data with the Table (0) or Graph (1) view chosen, from the Data page, the page painted.
void OpenView(benchmark::State& state, int option)
{
    const int64_t seqNo = TrendIn(static_cast<int>(state.range(0)));
    ViewWindow v(seqNo);
    v.Page().optBrowse[static_cast<size_t>(option)]->setChecked(true);
    for (auto _ : state) {
        state.PauseTiming();
        v.window.w.ShowPage(2);
        Paint(&v.window.w);
        state.ResumeTiming();
        v.view.cmdDetail_Click();
        Paint(&v.window.w);
    }
    if (!v.view.Loaded())
        state.SkipWithError("the log was not loaded");
    state.counters["rows"] = v.Page().vfgBrowse->Model().Rows() - 1;
}

void BM_OpenTable(benchmark::State& state) { OpenView(state, 0); }
void BM_OpenGraph(benchmark::State& state) { OpenView(state, 1); }
BENCHMARK(BM_OpenTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGraph)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- The plain references ----

// The head row by its key, then the sample file it names.
std::vector<modTrendFile::SampleRecord> ReadTrend(int64_t seqNo)
{
    db::Connection conn = db::Connection::Open(modMain::DatabasePath);
    db::Statement q = conn.Prepare(QStringLiteral("SELECT Names, FolderID FROM Log_Head WHERE SeqNo = ?"));
    q.Bind(1, seqNo);
    std::vector<modTrendFile::SampleRecord> records;
    if (q.Step())
        modTrendFile::ReadSampleFile(modTrendFile::SampleFilePath(modMain::DataFolder, q.ColumnText(1), q.ColumnText(0)),
                                     records, nullptr);
    return records;
}

// Number, date and the three readings; texts made when the view asks for them.
class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(std::vector<modTrendFile::SampleRecord> records) : records_(std::move(records)) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(records_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const modTrendFile::SampleRecord& r = records_[static_cast<size_t>(index.row())];
        switch (index.column()) {
        case 0: return index.row() + 1;
        case 1: return OleDateToQDateTime(r.time).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        default: return QString::number(r.values[static_cast<size_t>(index.column() - 2)], 'f', 1);
        }
    }

private:
    std::vector<modTrendFile::SampleRecord> records_;
};

void BM_PlainTable(benchmark::State& state)
{
    const int64_t seqNo = TrendIn(static_cast<int>(state.range(0)));
    QTableView view;
    view.resize(1000, 600);
    view.show();
    Paint(&view);
    std::unique_ptr<PlainModel> model;
    for (auto _ : state) {
        auto next = std::make_unique<PlainModel>(ReadTrend(seqNo));
        view.setModel(next.get());
        Paint(&view);
        state.PauseTiming();
        model = std::move(next);  // the one shown before goes
        state.ResumeTiming();
    }
    state.counters["rows"] = model ? model->rowCount() : 0;
}
BENCHMARK(BM_PlainTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One polyline per channel through every sample, scaled to the widget.
class PlainGraph : public QWidget {
public:
    void Set(const std::vector<modTrendFile::SampleRecord>& records)
    {
        const double w = width(), h = height();
        const double n = std::max<double>(1, static_cast<double>(records.size()) - 1);
        for (size_t c = 0; c < lines_.size(); ++c) {
            QPolygonF& line = lines_[c];
            line.clear();
            line.reserve(static_cast<qsizetype>(records.size()));
            for (size_t i = 0; i < records.size(); ++i)
                line << QPointF(static_cast<double>(i) / n * w, h - records[i].values[c] / 100.0 * h);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const Qt::GlobalColor colours[] = {Qt::red, Qt::blue, Qt::darkGreen};
        for (size_t c = 0; c < lines_.size(); ++c) {
            p.setPen(colours[c]);
            p.drawPolyline(lines_[c]);
        }
    }

private:
    std::array<QPolygonF, 3> lines_;
};

void BM_PlainGraph(benchmark::State& state)
{
    const int64_t seqNo = TrendIn(static_cast<int>(state.range(0)));
    PlainGraph graph;
    graph.resize(1000, 600);
    graph.show();
    Paint(&graph);
    for (auto _ : state) {
        graph.Set(ReadTrend(seqNo));
        Paint(&graph);
    }
}
BENCHMARK(BM_PlainGraph)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

ZL4_BENCHMARK_MAIN_WITH_QT()
