// The Data page through its real widgets, on a store of 1,000, 10,000 and 100,000 logs: the
// click on the largest type folder (the list filled, the first log shown in the detail grid, the
// page painted) and the page button's first show (the tree built and the first model listed),
// each beside a plain reference in the same run that reads the same rows from the same store with
// plain SQL, makes the same texts and fills and paints plain Qt widgets with them; before timing,
// each reference is checked to show the same rows and texts as the page. A store is a fleet's
// (BenchStores.h): many instruments downloaded day by day, their logs interleaved; its largest
// folder is one month's interval trends, about a fifth of the store. Target at 100,000 logs:
// folder click and page button within 100 ms.
#include "BenchMain.h"
#include "BenchStores.h"
#include "BenchWindow.h"

#include "core/CommandLine.h"
#include "core/DatabaseSchema.h"
#include "core/VbDate.h"
#include "mainwindow/library/LogTypes.h"
#include "mainwindow/shell/DataPage.h"
#include "platform/grid/GridView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QPixmap>
#include <QTableWidget>
#include <QTreeWidget>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace {

using namespace benchstores;

const QString kModel = QStringLiteral("ZL-4");

// ---- Plain SQL over the SQLite C API ----

class PlainDb {
public:
    explicit PlainDb(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            const std::runtime_error error(sqlite3_errmsg(db_));
            sqlite3_close(db_);
            throw error;
        }
    }
    ~PlainDb() { sqlite3_close(db_); }
    PlainDb(const PlainDb&) = delete;
    PlainDb& operator=(const PlainDb&) = delete;

    class Query {
    public:
        Query(sqlite3* db, const QString& sql)
        {
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &q_, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db));
        }
        ~Query() { sqlite3_finalize(q_); }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        Query& Bind(int i, const QString& text)
        {
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(q_, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            return *this;
        }
        Query& Bind(int i, int64_t value)
        {
            sqlite3_bind_int64(q_, i, value);
            return *this;
        }
        bool Step() { return sqlite3_step(q_) == SQLITE_ROW; }
        void Reset() { sqlite3_reset(q_); }
        QString Text(int c) const
        {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q_, c)), sqlite3_column_bytes(q_, c));
        }
        bool IsNull(int c) const { return sqlite3_column_type(q_, c) == SQLITE_NULL; }
        int64_t Int(int c) const { return sqlite3_column_int64(q_, c); }
        int Columns() const { return sqlite3_column_count(q_); }
        QString Name(int c) const { return QString::fromUtf8(sqlite3_column_name(q_, c)); }

    private:
        sqlite3_stmt* q_ = nullptr;
    };

    Query Prepare(const QString& sql) { return Query(db_, sql); }

private:
    sqlite3* db_ = nullptr;
};

// How the plan of a statement reads its table (its SEARCH and SCAN steps, as SQLite's EXPLAIN
// QUERY PLAN words them: the index and the terms it is searched by).
QStringList ReadsOf(PlainDb& db, const QString& sql)
{
    QStringList steps;
    for (PlainDb::Query q = db.Prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql); q.Step();)
        if (q.Text(3).startsWith(QLatin1String("SEARCH")) || q.Text(3).startsWith(QLatin1String("SCAN")))
            steps << q.Text(3);
    return steps;
}

// The plain widgets of a page: a tree, a list and a property grid side by side at the window's size.
struct PlainPage {
    QWidget page;
    QTreeWidget* tree = new QTreeWidget;
    QTreeWidget* list = new QTreeWidget;
    QTableWidget* grid = new QTableWidget;
    QIcon icon;
    PlainPage()
    {
        auto* row = new QHBoxLayout(&page);
        row->addWidget(tree, 1);
        row->addWidget(list, 3);
        row->addWidget(grid, 2);
        tree->setHeaderHidden(true);
        list->setRootIsDecorated(false);
        grid->setColumnCount(2);
        QPixmap picture(16, 16);
        picture.fill(Qt::darkYellow);
        icon = QIcon(picture);
        page.resize(1024, 720);
    }
    // Property and value rows into the grid.
    void ShowProperties(const std::vector<std::pair<QString, QString>>& rows)
    {
        grid->clearContents();
        grid->setRowCount(static_cast<int>(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r) {
            grid->setItem(static_cast<int>(r), 0, new QTableWidgetItem(rows[r].first));
            grid->setItem(static_cast<int>(r), 1, new QTableWidgetItem(rows[r].second));
        }
    }
};

// ---- The folder click ----

struct PlainLog {
    int64_t seqNo = 0;
    QStringList texts;  // name, serial number, station ID, user ID, date
};

const QString kFolderSql = QStringLiteral(
    "SELECT SeqNo, Names, SerialNo, StationID, UserID, Dates FROM Log_Head "
    "WHERE Model = ? AND Types = 1 AND FolderID = ? AND Sampling BETWEEN 0 AND 2");

// The interval trends of a month, as the folder lists them: named, dated in the general date
// format (each stored date text formatted once), ordered by name.
std::vector<PlainLog> PlainFolderRows(PlainDb& db, const QString& month)
{
    PlainDb::Query q = db.Prepare(kFolderSql);
    q.Bind(1, kModel).Bind(2, month);
    QHash<QString, QString> dates;
    std::vector<PlainLog> rows;
    while (q.Step()) {
        QString date;
        if (!q.IsNull(5)) {
            const QString stored = q.Text(5);
            auto found = dates.constFind(stored);
            if (found == dates.cend())
                found = dates.insert(stored, vb::GeneralDateText(OleDateFromDbText(stored)));
            date = *found;
        }
        rows.push_back({q.Int(0), {q.Text(1).trimmed(), q.Text(2), q.Text(3), q.Text(4), date}});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const PlainLog& a, const PlainLog& b) { return a.texts[0] < b.texts[0]; });
    return rows;
}

// The head row of a log as property and value texts.
std::vector<std::pair<QString, QString>> PlainHead(PlainDb& db, int64_t seqNo)
{
    PlainDb::Query q = db.Prepare(QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo = ?"));
    q.Bind(1, seqNo);
    std::vector<std::pair<QString, QString>> rows;
    if (q.Step())
        for (int c = 0; c < q.Columns(); ++c)
            if (!q.IsNull(c))
                rows.emplace_back(q.Name(c), q.Text(c));
    return rows;
}

// The click: the month's logs read and listed, the first one's head shown, the page painted.
std::vector<PlainLog> PlainFolderClick(PlainPage& p, const QString& path, const QString& month)
{
    PlainDb db(path);
    std::vector<PlainLog> rows = PlainFolderRows(db, month);
    p.list->clear();
    p.list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("SerialNo"), QStringLiteral("StationID"),
                             QStringLiteral("UserID"), QStringLiteral("Date/Time")});
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const PlainLog& row : rows) {
        auto* item = new QTreeWidgetItem(row.texts);
        item->setIcon(0, p.icon);
        items << item;
    }
    p.list->addTopLevelItems(items);
    if (!rows.empty()) {
        p.list->setCurrentItem(p.list->topLevelItem(0));
        p.ShowProperties(PlainHead(db, rows.front().seqNo));
    }
    Paint(&p.page);
    return rows;
}

// The month of a type folder's key ("1.01/18 I").
QString MonthOf(const QString& key) { return key.mid(2, key.size() - 4); }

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

// The reference: the same logs read with plain SQL, the same texts made, a plain list filled and
// the first log's head row shown beside it, painted. Checked first to list what the page lists.
void BM_FolderClickPlain(benchmark::State& state)
{
    Store& store = TheStore(static_cast<int>(state.range(0)));
    std::vector<QStringList> shown;
    QString programSql;
    {
        Window window;
        window.w.DataChanged = true;
        window.w.cmdInst_Click(2);
        const int node = window.commands->Tree().IndexOf(store.largestKey);
        window.commands->tvwLog_NodeClick(node);
        for (const library::ListItem& item : window.commands->Shown())
            shown.push_back(QStringList{item.text} + item.sub);
        programSql = logs::LogHeadColumnsSql(
            {QStringLiteral("SeqNo"), QStringLiteral("Names"), QStringLiteral("SerialNo"), QStringLiteral("StationID"),
             QStringLiteral("UserID"), QStringLiteral("Dates"), QStringLiteral("Sampling")},
            window.commands->Tree().nodes[static_cast<size_t>(node)].condition, logs::LogOrder::None);
    }
    {
        // The same rows found the same way: through the index the page's statement reads.
        PlainDb db(store.path);
        const QStringList plan = ReadsOf(db, kFolderSql), programPlan = ReadsOf(db, programSql);
        if (plan != programPlan) {
            state.SkipWithError(("the plain statement reads " + plan.join(u',') + ", the page's " + programPlan.join(u','))
                                    .toStdString().c_str());
            return;
        }
    }
    PlainPage p;
    p.page.show();
    const QString month = MonthOf(store.largestKey);
    std::vector<QStringList> plain;
    for (const PlainLog& row : PlainFolderClick(p, store.path, month))
        plain.push_back(row.texts);
    if (shown.empty() || plain != shown) {
        state.SkipWithError("the plain list differs from the page's");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        p.list->clear();
        p.grid->clearContents();
        Paint(&p.page);
        state.ResumeTiming();
        PlainFolderClick(p, store.path, month);
    }
    state.counters["items"] = static_cast<double>(p.list->topLevelItemCount());
}
BENCHMARK(BM_FolderClickPlain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- The page button's first show ----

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

struct PlainTree {
    std::vector<std::pair<int, QString>> nodes;  // parent, text, each after its parent
    QStringList listed;                          // the first model's months, as its list shows them
};

QString TreeSql()
{
    return QStringLiteral("SELECT DISTINCT %1, Types FROM Log_Head WHERE %2 = ?")
        .arg(modMain::LogHeadShownSql(QStringLiteral("FolderID")), modMain::LogHeadTreeModelSql());
}

// The tree: the models stored, per model its distinct months and types read with plain SQL (the
// statement compares the model and reads the month as the index of the shown texts holds them, so
// it reads that index as the page's statement does), months in calendar order, type folders in the
// type table's order under each; the first model's months listed, its folder shown in the grid.
PlainTree PlainPageButton(PlainPage& p, const QString& path)
{
    PlainTree out;
    PlainDb db(path);
    QStringList models;
    for (PlainDb::Query q = db.Prepare(QStringLiteral(
             "SELECT Model FROM Log_Head WHERE Model IS NOT NULL GROUP BY Model ORDER BY Model"));
         q.Step();)
        models << q.Text(0);
    PlainDb::Query months = db.Prepare(TreeSql());
    QList<QTreeWidgetItem*> roots;
    std::vector<QTreeWidgetItem*> items;
    auto add = [&](QTreeWidgetItem* parentItem, int parent, const QString& text, bool folder) {
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem;
        item->setText(0, text);
        item->setIcon(0, folder ? p.icon : QIcon());
        out.nodes.emplace_back(parent, text);
        items.push_back(item);
        return static_cast<int>(items.size()) - 1;
    };
    for (const QString& model : models) {
        std::map<QString, std::set<int32_t>> typesOf;
        months.Reset();
        months.Bind(1, model);
        while (months.Step())
            typesOf[months.Text(0)].insert(static_cast<int32_t>(months.Int(1)));
        std::vector<QString> order;
        for (const auto& [month, _] : typesOf)
            order.push_back(month);
        std::sort(order.begin(), order.end(), library::MonthBefore);
        const int root = add(nullptr, -1, model, false);
        roots << items.back();
        for (const QString& month : order) {
            const int m = add(items[static_cast<size_t>(root)], root, month, true);
            if (roots.size() == 1)
                out.listed << month;
            for (const library::LogType& type : library::LogTypeTable())
                if (typesOf[month].count(type.types) && (!type.serviceOnly || modMain::ServiceMode))
                    add(items[static_cast<size_t>(m)], m, modMain::LoadMessage(type.folderText), true);
        }
    }
    p.tree->addTopLevelItems(roots);
    for (QTreeWidgetItem* root : roots)
        root->setExpanded(true);
    p.list->setHeaderLabels({QStringLiteral("(MM/YY)"), QStringLiteral("Type"), QStringLiteral("Date/Time")});
    QList<QTreeWidgetItem*> listed;
    for (const QString& month : out.listed) {
        auto* item = new QTreeWidgetItem(QStringList{month, QString(), QString()});
        item->setIcon(0, p.icon);
        listed << item;
    }
    p.list->addTopLevelItems(listed);
    if (!listed.isEmpty())
        p.list->setCurrentItem(listed.front());
    p.ShowProperties({{QStringLiteral("Property"), QStringLiteral("Value")}, {QStringLiteral("Type"), QStringLiteral("Folder")}});
    p.page.show();
    Paint(&p.page);
    return out;
}

// The reference: the tree's rows read with plain SQL, a plain tree and list filled in a page just
// made, shown and painted. Checked first to hold the page's nodes and list its items.
void BM_PageButtonFirstShowPlain(benchmark::State& state)
{
    Store& store = TheStore(static_cast<int>(state.range(0)));
    PlainTree shown;
    {
        Window window;
        window.w.cmdInst_Click(2);
        for (const library::Node& n : window.commands->Tree().nodes)
            shown.nodes.emplace_back(n.parent, n.text);
        for (const library::ListItem& item : window.commands->Shown())
            shown.listed << item.text;
    }
    {
        PlainDb db(store.path);
        // The page's tree statement (the distinct shown IDs, months and types of a model).
        using logs::LogColumn;
        const QString programSql = QStringLiteral("SELECT DISTINCT %1, %2, %3, %4, Types FROM Log_Head WHERE %5 = ?")
                                       .arg(logs::ShownExpression(LogColumn::SerialNo), logs::ShownExpression(LogColumn::StationID),
                                            logs::ShownExpression(LogColumn::UserID), logs::ShownExpression(LogColumn::FolderID),
                                            modMain::LogHeadTreeModelSql());
        const QStringList plan = ReadsOf(db, TreeSql()), programPlan = ReadsOf(db, programSql);
        if (plan != programPlan) {
            state.SkipWithError(("the plain tree's statement reads " + plan.join(u',') + ", the page's " + programPlan.join(u','))
                                    .toStdString().c_str());
            return;
        }
    }
    {
        PlainPage p;
        const PlainTree plain = PlainPageButton(p, store.path);
        if (shown.nodes.empty() || plain.nodes != shown.nodes || plain.listed != shown.listed) {
            state.SkipWithError("the plain tree differs from the page's");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<PlainPage>();
        state.ResumeTiming();
        PlainPageButton(*p, store.path);
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(shown.nodes.size());
}
BENCHMARK(BM_PageButtonFirstShowPlain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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

}  // namespace

ZL4_BENCHMARK_MAIN_WITH_QT()
