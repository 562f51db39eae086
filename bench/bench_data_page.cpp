// The Data page through its real widgets, on a store of 1,000, 10,000 and 100,000 logs: the
// click on the largest type folder (the list filled, the first log shown in the detail grid, the
// page painted) and the page button's first show (the tree built and the first model listed),
// each beside a plain Qt widget filled with the same texts in the same run. A store holds five
// instruments over two years; a fifth of its logs are the interval trends of one month of one
// instrument (the largest folder). Target at 100,000 logs: folder click and page button within
// 100 ms.
#include "BenchMain.h"
#include "BenchStores.h"
#include "BenchWindow.h"

#include "mainwindow/shell/DataPage.h"
#include "platform/grid/GridView.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

using namespace benchstores;

// The same page size for the plain widgets.
std::unique_ptr<QTreeWidget> PlainView(const QStringList& headers)
{
    auto view = std::make_unique<QTreeWidget>();
    view->setHeaderLabels(headers);
    view->resize(1024, 720);
    view->show();
    QApplication::processEvents();
    return view;
}

// The folder click: the largest type folder of the store listed, its first log shown in the grid.
void BM_FolderClick(benchmark::State& state)
{
    Store& store = TheStore(static_cast<int>(state.range(0)));
    Window window;
    window.w.DataChanged = true;
    window.w.cmdInst_Click(2);
    const int node = window.commands->Tree().IndexOf(store.largestKey);
    if (node < 0) {
        state.SkipWithError("folder not found");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        window.commands->tvwLog_NodeClick(0);  // another node listed before each click
        Paint(window.w.Data());
        state.ResumeTiming();
        window.commands->tvwLog_MouseDown(node, Qt::LeftButton);
        window.commands->tvwLog_NodeClick(node);
        Paint(window.w.Data());
    }
    state.counters["items"] = static_cast<double>(window.w.Data()->lvwLog->topLevelItemCount());
}
BENCHMARK(BM_FolderClick)->Arg(1000)->Arg(10000)->Arg(100000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The reference: a plain list in report form filled with the texts that the folder lists.
void BM_FolderClickPlain(benchmark::State& state)
{
    Store& store = TheStore(static_cast<int>(state.range(0)));
    std::vector<QStringList> rows;
    QStringList headers;
    {
        Window window;
        window.w.DataChanged = true;
        window.w.cmdInst_Click(2);
        window.commands->tvwLog_NodeClick(window.commands->Tree().IndexOf(store.largestKey));
        for (const library::ListItem& item : window.commands->Shown())
            rows.push_back(QStringList{item.text} + item.sub);
        for (const library::ListColumn& c : window.commands->List().columns)
            headers << c.header;
    }
    auto view = PlainView(headers);
    for (auto _ : state) {
        state.PauseTiming();
        view->clear();
        Paint(view.get());
        state.ResumeTiming();
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(rows.size()));
        for (const QStringList& row : rows)
            items << new QTreeWidgetItem(row);
        view->addTopLevelItems(items);
        view->setCurrentItem(view->topLevelItem(0));
        Paint(view.get());
    }
    state.counters["items"] = static_cast<double>(view->topLevelItemCount());
}
BENCHMARK(BM_FolderClickPlain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The page button's first show in a window just opened: the tree built, the first model listed.
void BM_PageButtonFirstShow(benchmark::State& state)
{
    TheStore(static_cast<int>(state.range(0)));
    size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        window->w.cmdInst_Click(2);
        Paint(&window->w);
        state.PauseTiming();
        nodes = window->commands->Tree().nodes.size();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_PageButtonFirstShow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The page button again with nothing stored or deleted since: the page shows what it holds.
void BM_PageButtonAgain(benchmark::State& state)
{
    Store& store = TheStore(static_cast<int>(state.range(0)));
    Window window;
    window.w.cmdInst_Click(2);
    window.commands->tvwLog_NodeClick(window.commands->Tree().IndexOf(store.largestKey));
    for (auto _ : state) {
        state.PauseTiming();
        window.w.cmdInst_Click(0);
        Paint(&window.w);
        state.ResumeTiming();
        window.w.cmdInst_Click(2);
        Paint(&window.w);
    }
    state.counters["items"] = static_cast<double>(window.w.Data()->lvwLog->topLevelItemCount());
}
BENCHMARK(BM_PageButtonAgain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reference: a plain tree filled with the texts of the page's tree, shown in a new widget.
void BM_PageButtonFirstShowPlain(benchmark::State& state)
{
    TheStore(static_cast<int>(state.range(0)));
    std::vector<std::pair<int, QString>> nodes;  // parent, text
    {
        Window window;
        window.w.cmdInst_Click(2);
        for (const library::Node& n : window.commands->Tree().nodes)
            nodes.emplace_back(n.parent, n.text);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<QTreeWidget>();
        view->resize(1024, 720);
        state.ResumeTiming();
        std::vector<QTreeWidgetItem*> items(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            const auto& [parent, text] = nodes[i];
            items[i] = parent < 0 ? new QTreeWidgetItem(view.get()) : new QTreeWidgetItem(items[static_cast<size_t>(parent)]);
            items[i]->setText(0, text);
        }
        view->expandToDepth(0);
        view->show();
        Paint(view.get());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_PageButtonFirstShowPlain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

ZL4_BENCHMARK_MAIN_WITH_QT()
