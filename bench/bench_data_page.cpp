// The Data page through its real widgets, on a store of 1,000, 10,000 and 100,000 logs: the
// click on the largest type folder (the list filled, the first log shown in the detail grid, the
// page painted) and the page button's first show (the tree built and the first model listed),
// each beside a plain Qt widget filled with the same texts in the same run. A store holds five
// instruments over two years; a fifth of its logs are the interval trends of one month of one
// instrument (the largest folder). Target at 100,000 logs: folder click and page button within
// 100 ms.
#include "BenchMain.h"

#include "core/Database.h"
#include "core/modMain.h"
#include "mainwindow/detail/DetailPage.h"
#include "mainwindow/library/LibraryPageCommands.h"
#include "mainwindow/shell/DataPage.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <map>
#include <memory>

namespace {

// The store's rows as a download writes them: the head with identity, dates, sampling and gases,
// and for event logs a few event rows under it.
struct Store {
    QTemporaryDir dir;
    QString path;
    QString largestKey;  // the largest type folder's node key (no grouping box ticked)

    explicit Store(int logs)
    {
        path = dir.filePath(QStringLiteral("ZL4.mdb"));
        modMain::CreateDatabaseFile(path);
        db::Connection conn = db::Connection::Open(path);
        modMain::UpgradeDatabase(conn);
        db::Transaction tx(conn);
        db::Statement head = conn.Prepare(QStringLiteral(
            "INSERT INTO Log_Head (SeqNo, Model, Types, Names, Dates, Last, FolderID, SerialNo, StationID, UserID, "
            "Sampling, Interval, RomNum, LogNo, Dcount, Gas1Name, Gas1Unit, Gas1Full, Gas1Point, Gas2Name, Gas2Unit, "
            "Gas2Full, Gas2Point, Gas3Name, Gas3Unit, Gas3Full, Gas3Point) "
            "VALUES (?, 'ZL-4', ?, ?, ?, ?, ?, ?, ?, ?, 0, 10, 1, ?, 360, 'CH4', '%LEL', 100, 1, 'O2', 'vol%', 25, 1, "
            "'CO', 'ppm', 500, 0)"));
        db::Statement alarm = conn.Prepare(QStringLiteral(
            "INSERT INTO Alarm_Event (SeqNo, RelNo, Dates) VALUES (?, ?, ?)"));
        const int kinds[] = {1, 2, 3, 5, 6, 9, 10, 8, 1, 2};
        int64_t seq = 0, eventSeq = 0;
        auto add = [&](int types, int instrument, OleDate when) {
            QDate d;
            QTime t;
            OleDateToParts(when, d, t);
            ++seq;
            head.Reset();
            head.Bind(1, seq).Bind(2, types);
            head.Bind(3, QStringLiteral("%1%2_SN%3").arg(types).arg(seq, 7, 10, QLatin1Char('0')).arg(instrument));
            head.Bind(4, OleDateToDbText(when)).Bind(5, OleDateToDbText(when + 1.0 / 24));
            head.Bind(6, QStringLiteral("%1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year() % 100, 2, 10, QLatin1Char('0')));
            head.Bind(7, QStringLiteral("SN%1").arg(instrument)).Bind(8, QStringLiteral("ST%1").arg(instrument));
            head.Bind(9, QStringLiteral("U%1").arg(instrument)).Bind(10, seq % 100);
            head.Run();
            if (types == 5)
                for (int e = 0; e < 3; ++e) {
                    alarm.Reset();
                    alarm.Bind(1, ++eventSeq).Bind(2, seq).Bind(3, OleDateToDbText(when + e / 1440.0)).Run();
                }
        };
        const int largest = logs / 5;
        for (int i = 0; i < largest; ++i)
            add(1, 0, OleDateFromParts(2020, 6, 1 + i % 28, 8, i % 60, i % 60));
        const OleDate start = OleDateFromParts(2019, 1, 1, 8, 0, 0);
        for (int i = 0; seq < logs; ++i)
            add(kinds[i % 10], i % 5, start + (i % 730) + (i % 7) / 24.0);
        tx.Commit();
        largestKey = QStringLiteral("1.06/20 I");
    }
};

Store& TheStore(int logs)
{
    static std::map<int, std::unique_ptr<Store>> stores;
    auto& store = stores[logs];
    if (!store)
        store = std::make_unique<Store>(logs);
    modMain::DatabasePath = store->path;
    modMain::DataFolder = store->dir.filePath(QStringLiteral("Data"));
    return *store;
}

// The main window as the program wires its Data page: the library's commands and the detail grid.
struct Window {
    frmMain w;
    std::unique_ptr<library::LibraryPageCommands> commands;
    Window()
    {
        w.InitMainDefaults();
        w.ApplyDisplayFont(shellsettings::ToQFont(modMain::FontSetting{}));
        w.LoadMainCaptions();
        commands = std::make_unique<library::LibraryPageCommands>(w);
        detail::InstallDetailView(w);
        w.resize(1024, 720);
        w.show();
        w.Form_Activate();
        QApplication::processEvents();
    }
    ~Window()
    {
        commands.reset();
        w.CloseWithoutQuestion();
    }
};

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

void Paint(QWidget* widget)
{
    widget->repaint();
    QApplication::processEvents();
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
