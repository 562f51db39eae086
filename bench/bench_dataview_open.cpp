// What the user waits for when opening the largest interval trend (54,000 samples) in the Data
// View: the View Data command on the browsed log, through the real page and its widgets, the
// page painted; once with the Table view chosen, once with the Graph view. The trend lies in a
// store of 1,000, 10,000 or 100,000 logs, to show whether the opening grows with the store.
//
// Beside them, in the same run, the plain references: the log's head row read by its key, its
// sample file and event rows read and merged in time order, then a plain QTableView over a model
// of those rows (texts made as the view asks) painted at the page's size, or the graph's picture
// painted plainly into a widget of the graph's size (PlainGraph.h: the curves worked out from
// the samples read, by the graph's method and scales; the frame, grid, texts and event markers as
// the graph placed them, noted once before the clock starts). Before the first is timed, both are
// checked to show what the Data View shows (the table's rows and texts; the graph's samples,
// values and events, and its picture's pixels); a difference fails them.
#include "BenchMain.h"
#include "PlainGraph.h"
#include "BenchStores.h"
#include "BenchWindow.h"

#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "graph/uclVlnGraph.h"
#include "logs/modTrendFile.h"
#include "mainwindow/dataview/DataViewController.h"
#include "mainwindow/shell/DataViewPage.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridView.h"

#include <QAbstractTableModel>
#include <QPainter>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <string>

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
    // The Table (0) or Graph (1) view chosen; the graph with its event markers shown, as the
    // references paint them.
    void Choose(int option)
    {
        Page().optBrowse[static_cast<size_t>(option)]->setChecked(true);
        Page().chkBrowse[6]->setChecked(option == 1);
    }
};

// View Data with the Table (0) or Graph (1) view chosen, from the Data page, the page painted.
void OpenView(benchmark::State& state, int option)
{
    const int64_t seqNo = TrendIn(static_cast<int>(state.range(0)));
    ViewWindow v(seqNo);
    v.Choose(option);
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
    if (option == 0)
        state.counters["rows"] = v.Page().vfgBrowse->Model().Rows() - 1;
    else
        state.counters["samples"] = v.Page().vlnGraph->SampleCount();
}

void BM_OpenTable(benchmark::State& state) { OpenView(state, 0); }
void BM_OpenGraph(benchmark::State& state) { OpenView(state, 1); }
BENCHMARK(BM_OpenTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGraph)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- The plain references ----

// A trend as the plain references read it: its samples from the sample file and its events from
// their rows, merged in time order (a sample before an event of the same moment).
struct PlainTrend {
    struct Event {
        OleDate time = 0;
        std::array<float, 3> codes{};
    };
    struct Item {
        bool event;
        size_t index;
    };
    std::array<QString, 3> units;
    std::vector<modTrendFile::SampleRecord> samples;
    std::vector<Event> events;
    std::vector<Item> items;
};

// The head row by its key, then the sample file it names and the event rows under it.
PlainTrend ReadTrend(int64_t seqNo)
{
    PlainTrend t;
    db::Connection conn = db::Connection::Open(modMain::DatabasePath);
    db::Statement q = conn.Prepare(
        QStringLiteral("SELECT Names, FolderID, Gas1Unit, Gas2Unit, Gas3Unit FROM Log_Head WHERE SeqNo = ?"));
    q.Bind(1, seqNo);
    if (q.Step()) {
        modTrendFile::ReadSampleFile(modTrendFile::SampleFilePath(modMain::DataFolder, q.ColumnText(1), q.ColumnText(0)),
                                     t.samples, nullptr);
        for (int g = 0; g < 3; ++g)
            t.units[static_cast<size_t>(g)] = q.ColumnText(2 + g);
    }
    db::Statement e = conn.Prepare(QStringLiteral(
        "SELECT Datetimes, Gas1Event, Gas2Event, Gas3Event FROM Interval_Event WHERE RelNo = ? ORDER BY Datetimes, SeqNo"));
    e.Bind(1, seqNo);
    while (e.Step())
        t.events.push_back({OleDateFromDbText(e.ColumnText(0)),
                            {static_cast<float>(e.ColumnInt64(1)), static_cast<float>(e.ColumnInt64(2)),
                             static_cast<float>(e.ColumnInt64(3))}});
    t.items.reserve(t.samples.size() + t.events.size());
    size_t s = 0, v = 0;
    while (s < t.samples.size() || v < t.events.size()) {
        const bool sample = v == t.events.size()
                            || (s < t.samples.size() && OleDateToSeconds(t.samples[s].time) <= OleDateToSeconds(t.events[v].time));
        t.items.push_back(sample ? PlainTrend::Item{false, s++} : PlainTrend::Item{true, v++});
    }
    return t;
}

// Number, date and the three readings with their units (an event's codes as their words); texts
// made when the view asks for them.
class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(PlainTrend trend) : trend_(std::move(trend)) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(trend_.items.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return Text(index.row(), index.column());
    }
    QString Text(int row, int column) const
    {
        const PlainTrend::Item& item = trend_.items[static_cast<size_t>(row)];
        if (column == 0)
            return QString::number(row + 1);
        if (item.event) {
            const PlainTrend::Event& e = trend_.events[item.index];
            return column == 1 ? vb::GeneralDateText(e.time) : modGasCommon::StatusText(e.codes[static_cast<size_t>(column - 2)], 1);
        }
        const modTrendFile::SampleRecord& r = trend_.samples[item.index];
        if (column == 1)
            return vb::GeneralDateText(r.time);
        const size_t g = static_cast<size_t>(column - 2);
        return QString::number(r.values[g], 'f', 1) + u' ' + trend_.units[g];
    }

private:
    PlainTrend trend_;
};

// The Data View's graph painted plainly: its picture's frame, grid, texts and event markers as
// the graph painted them (noted from a drawing of the graph's own laid-out data, before the clock
// starts), the curves worked out from the samples read, at the graph's scales. A marker reading
// (-101, -118, -121) is a gap, as the graph leaves it.
class PlainGraph : public QWidget {
public:
    // Notes what the graph paints besides its curves; the picture of that drawing in *picture.
    void Take(uclVlnGraph& g, QImage* picture)
    {
        graph::GraphData d = g.Data();
        graph::DrawSettings settings;
        settings.ScaleColor = g.ScaleColor();
        settings.ScaleLineWidth = g.ScaleLineWidth();
        settings.DrawLineWidth = g.DrawLineWidth();
        settings.Font = g.Font();
        resize(g.Picture().size());
        *picture = print::ScreenImage(width(), height(), Qt::white);
        plaingraph::NotingSurface surface(*picture, print::RgbColor(g.BackColor()), noted_);
        surface.Clear();
        const double twips = 1 / surface.DotsPerTwip();
        graph::DrawGraph(d, surface, QRectF(0, 0, width() * twips, height() * twips), settings);
        scales_ = plaingraph::ScalesOf(d, settings, surface.DotsPerTwip());
    }
    void Set(PlainTrend trend) { samples_ = std::move(trend.samples); }
    size_t Samples() const { return samples_.size(); }
    // The event markers the graph painted.
    size_t Markers() const
    {
        return static_cast<size_t>(std::count_if(noted_.after.begin(), noted_.after.end(), [](const plaingraph::Noted::Item& i) {
            return i.kind == plaingraph::Noted::Item::Marker;
        }));
    }
    void PaintOn(QPainter& p)
    {
        const std::vector<modTrendFile::SampleRecord>& records = samples_;
        const int64_t first = records.empty() ? 0 : OleDateToSeconds(records.front().time);
        plaingraph::PaintGraph(
            p, noted_, scales_, records.size(),
            [&](size_t i) { return static_cast<double>(OleDateToSeconds(records[i].time) - first); },
            [&](size_t c, size_t i) {
                const float v = c < 3 ? records[i].values[c] : -101.0f;
                return v == -101.0f || v == -118.0f || v == -121.0f ? std::nanf("") : v;
            },
            scratch_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        PaintOn(p);
    }

private:
    plaingraph::Noted noted_;
    plaingraph::Scales scales_;
    plaingraph::Scratch scratch_;
    std::vector<modTrendFile::SampleRecord> samples_;
};

// Whether the plain references show what the Data View shows: the table the same rows with the
// same texts, the graph the same samples (moment and plotted value of each channel), a marker for
// each event (every event of this trend is an alarm of the first channel), and the same picture,
// pixel for pixel. The first difference in *why.
bool SameAsDataView(int64_t seqNo, std::string* why)
{
    const PlainTrend trend = ReadTrend(seqNo);
    const PlainModel model(trend);
    auto say = [why](const QString& text) {
        *why = text.toStdString();
        return false;
    };
    {
        ViewWindow v(seqNo);
        v.Choose(0);
        v.view.cmdDetail_Click();
        const grid::GridModel& t = v.Page().vfgBrowse->Model();
        if (!v.view.Loaded() || t.Rows() - 1 != model.rowCount())
            return say(QStringLiteral("table rows: %1 shown, %2 plain").arg(t.Rows() - 1).arg(model.rowCount()));
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < 5; ++c)
                if (t.TextMatrix(r + 1, c) != model.Text(r, c))
                    return say(QStringLiteral("table row %1 column %2: \"%3\" shown, \"%4\" plain")
                                   .arg(r + 1).arg(c).arg(t.TextMatrix(r + 1, c), model.Text(r, c)));
    }
    ViewWindow v(seqNo);
    v.Choose(1);
    v.view.cmdDetail_Click();
    uclVlnGraph& g = *v.Page().vlnGraph;
    if (g.SampleCount() != static_cast<int32_t>(trend.samples.size()))
        return say(QStringLiteral("graph samples: %1 shown, %2 plain").arg(g.SampleCount()).arg(trend.samples.size()));
    for (int32_t n = 0; n < g.SampleCount(); ++n) {
        const modTrendFile::SampleRecord& r = trend.samples[static_cast<size_t>(n)];
        if (std::abs(g.DataX(n) - r.time) > 1e-8)
            return say(QStringLiteral("graph sample %1: another moment").arg(n));
        for (int c = 0; c < 3; ++c)
            if (std::abs(g.valueY(c, n) - r.values[static_cast<size_t>(c)]) > 1e-4f)
                return say(QStringLiteral("graph sample %1 channel %2: %3 shown, %4 plain")
                               .arg(n).arg(c).arg(g.valueY(c, n)).arg(r.values[static_cast<size_t>(c)]));
    }
    // The plain picture: the graph's pixels, the noting drawing the same as the graph's own.
    PlainGraph plain;
    QImage noted;
    plain.Take(g, &noted);
    plain.Set(trend);  // a copy
    QImage image = print::ScreenImage(plain.width(), plain.height(), Qt::white);
    {
        QPainter painter(&image);
        plain.PaintOn(painter);
    }
    const qint64 again = plaingraph::DifferingPixels(noted, g.Picture());
    const qint64 differing = plaingraph::DifferingPixels(image, g.Picture());
    if (again != 0)
        return say(QStringLiteral("the graph drawn again differs from its picture in %1 pixels").arg(again));
    if (plain.Markers() != trend.events.size())
        return say(QStringLiteral("event markers: %1 drawn, %2 events").arg(plain.Markers()).arg(trend.events.size()));
    if (differing != 0)
        return say(QStringLiteral("the plain picture differs from the graph's in %1 pixels").arg(differing));
    return true;
}

// Checked once per store, before the first reference is timed.
bool CheckedSame(benchmark::State& state, int64_t seqNo)
{
    static std::map<int64_t, std::string> checked;  // the difference found, empty when none
    auto [at, added] = checked.try_emplace(seqNo);
    if (added && !SameAsDataView(seqNo, &at->second) && at->second.empty())
        at->second = "differs";
    if (!at->second.empty())
        state.SkipWithError(("the plain reference differs from the Data View: " + at->second).c_str());
    return at->second.empty();
}

void BM_PlainTable(benchmark::State& state)
{
    const int64_t seqNo = TrendIn(static_cast<int>(state.range(0)));
    if (!CheckedSame(state, seqNo))
        return;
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

void BM_PlainGraph(benchmark::State& state)
{
    const int64_t seqNo = TrendIn(static_cast<int>(state.range(0)));
    if (!CheckedSame(state, seqNo))
        return;
    PlainGraph graph;
    {
        ViewWindow v(seqNo);
        v.Choose(1);
        v.view.cmdDetail_Click();
        QImage picture;
        graph.Take(*v.Page().vlnGraph, &picture);
    }
    graph.show();
    Paint(&graph);
    size_t samples = 0;
    for (auto _ : state) {
        graph.Set(ReadTrend(seqNo));
        Paint(&graph);
        state.PauseTiming();
        samples = graph.Samples();
        state.ResumeTiming();
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_PlainGraph)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

ZL4_BENCHMARK_MAIN_WITH_QT()
