/*
 * Builds the Data page's log tree from Log_Head. Each stored model gets a root, or the link model
 * gets one when no model is stored. Under each root come grouping levels for serial number,
 * station ID and user ID as the options enable them, then a month level that is always present,
 * then one type folder per log type present. All nodes live in one flat vector: each keeps its
 * parent's index, and each parent lists its children's indexes. A node's key joins the path of
 * texts with a level letter, and its condition gathers its own column value followed by its
 * ancestors'.
 */
#include "mainwindow/library/LogTree.h"

#include "core/DatabaseSchema.h"
#include "core/modMain.h"
#include "mainwindow/library/LogTypes.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace library {

using logs::LogColumn;

// Looks the key up by a linear scan through IndexOf; a key that is not found gives nullptr.
const Node* LogTree::Find(const QString& key) const
{
    const int i = IndexOf(key);
    return i < 0 ? nullptr : &nodes[static_cast<size_t>(i)];
}

// Returns the first node whose key matches, or -1.
int LogTree::IndexOf(const QString& key) const
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].key == key)
            return static_cast<int>(i);
    return -1;
}

// The SQL returns the models already sorted and leaves out NULL models. An empty store yields only
// the link model, so the tree always has at least one root.
QStringList CollectModelNames(db::Connection& conn, const QString& linkModel)
{
    QStringList models;
    db::Statement q = conn.Prepare(
        QStringLiteral("SELECT Model FROM Log_Head WHERE Model IS NOT NULL GROUP BY Model ORDER BY Model"));
    while (q.Step())
        models << q.ColumnText(0);
    if (models.isEmpty())
        models << linkModel;
    return models;
}

// Texts of the form "mm/yy" sort ahead of all other texts, and other texts compare plainly. Two
// months compare as (year, month) text pairs, so "12/23" comes before "01/24" because ("23","12")
// < ("24","01").
bool MonthBefore(const QString& a, const QString& b)
{
    static const QRegularExpression month(QStringLiteral("^(\\d\\d)/(\\d\\d)$"));
    const auto ma = month.match(a), mb = month.match(b);
    if (ma.hasMatch() != mb.hasMatch())
        return ma.hasMatch();
    if (!ma.hasMatch())
        return a < b;
    const auto ka = std::make_pair(ma.captured(2), ma.captured(1));
    const auto kb = std::make_pair(mb.captured(2), mb.captured(1));
    return ka < kb;
}

namespace {

// One distinct combination of the shown IDs, month and type of a model's logs.
struct Row {
    std::array<QString, 4> shown;  // serial number, station ID, user ID, month
    int32_t types = 0;
};

struct Level {
    int slot;  // index into Row::shown
    LogColumn column;
    QChar letter;
    NodeKind kind;
};

// Levels nest in this order; the first three are optional and the month level is always last.
const std::array<Level, 4> kLevels{{
    {0, LogColumn::SerialNo, kSerialLetter, NodeKind::Serial},
    {1, LogColumn::StationID, kStationLetter, NodeKind::Station},
    {2, LogColumn::UserID, kUserLetter, NodeKind::User},
    {3, LogColumn::FolderID, kMonthLetter, NodeKind::Month},
}};

class Builder {
public:
    Builder(LogTree& tree, const TreeOptions& options) : tree_(tree), options_(options)
    {
        // Only the first three levels depend on the grouping switches; the month level is added in
        // every case.
        for (int i = 0; i < 3; ++i)
            if (options.grouping[static_cast<size_t>(i)])
                levels_.push_back(kLevels[static_cast<size_t>(i)]);
        levels_.push_back(kLevels[3]);
    }

    // For model index 0 the root key is "0 #", and its children's key prefix starts with "1.".
    void AddModel(int modelIndex, const QString& model, const std::vector<Row>& rows)
    {
        Node root;
        root.key = QString::number(modelIndex) + QStringLiteral(" #");
        root.text = model;
        root.kind = NodeKind::Root;
        root.model = model;
        const int r = Add(std::move(root));
        tree_.roots.push_back(r);
        std::vector<const Row*> all;
        for (const Row& row : rows)
            all.push_back(&row);
        AddLevel(r, QString::number(modelIndex + 1) + u'.', all, 0);
    }

private:
    // The node's parent must be set before Add, since Add adds the new index to that parent's
    // children list; a negative parent, as a root has, links nothing.
    int Add(Node node)
    {
        tree_.nodes.push_back(std::move(node));
        const int index = static_cast<int>(tree_.nodes.size()) - 1;
        const int parent = tree_.nodes.back().parent;
        if (parent >= 0)
            tree_.nodes[static_cast<size_t>(parent)].children.push_back(index);
        return index;
    }

    // The rows are grouped by the text in this level's slot. The std::map orders those texts as
    // plain strings, and the month level is then re-sorted by MonthBefore. A child's key is the
    // prefix, the text, a blank and the level letter; the prefix handed further down leaves out
    // the blank and the letter.
    void AddLevel(int parent, const QString& prefix, const std::vector<const Row*>& rows, size_t depth)
    {
        if (depth == levels_.size()) {
            AddTypeFolders(parent, prefix, rows);
            return;
        }
        const Level& level = levels_[depth];
        std::map<QString, std::vector<const Row*>> groups;
        for (const Row* row : rows)
            groups[row->shown[static_cast<size_t>(level.slot)]].push_back(row);
        std::vector<QString> texts;
        for (const auto& [text, members] : groups)
            texts.push_back(text);
        if (level.kind == NodeKind::Month)
            std::sort(texts.begin(), texts.end(), MonthBefore);
        for (const QString& text : texts) {
            // The parent is fetched again on each pass because Add appends to tree_.nodes, which
            // can move the vector's storage; for that reason p is read only before the Add call.
            const Node& p = tree_.nodes[static_cast<size_t>(parent)];
            Node node;
            node.key = prefix + text + u' ' + level.letter;
            node.text = text;
            node.kind = level.kind;
            node.model = p.model;
            node.condition.push_back({level.column, text});
            node.condition.insert(node.condition.end(), p.condition.begin(), p.condition.end());
            node.parent = parent;
            const QString payload = prefix + text;
            const int index = Add(std::move(node));
            AddLevel(index, payload, groups[text], depth + 1);
        }
    }

    // Folders follow the order of LogTypeTable. Only types that occur in these rows get a folder,
    // and service-only types are skipped unless service mode is on.
    void AddTypeFolders(int month, const QString& payload, const std::vector<const Row*>& rows)
    {
        std::set<int32_t> present;
        for (const Row* row : rows)
            present.insert(row->types);
        for (const LogType& type : LogTypeTable()) {
            if (!present.count(type.types) || (type.serviceOnly && !options_.serviceMode))
                continue;
            const Node& m = tree_.nodes[static_cast<size_t>(month)];
            Node node;
            node.key = payload + u' ' + type.folderLetter;
            node.text = modMain::LoadMessage(type.folderText);
            node.kind = NodeKind::TypeFolder;
            node.model = m.model;
            node.types = type.types;
            node.condition.push_back({LogColumn::Types, int64_t{type.types}});
            node.condition.insert(node.condition.end(), m.condition.begin(), m.condition.end());
            node.parent = month;
            Add(std::move(node));
        }
    }

    LogTree& tree_;
    const TreeOptions& options_;
    std::vector<Level> levels_;
};

}  // namespace

// With no rows, AddLevel finds no groups, so the result is a lone root with no children.
LogTree RootOnlyTree(const QString& linkModel)
{
    LogTree tree;
    tree.models << linkModel;
    Builder(tree, TreeOptions{}).AddModel(0, linkModel, {});
    return tree;
}

// A single prepared statement is reset and rebound for each model, and each model's rows are built
// into its subtree before the next model is read.
LogTree BuildLogTree(db::Connection& conn, const TreeOptions& options)
{
    LogTree tree;
    tree.models = CollectModelNames(conn, options.linkModel);
    Builder builder(tree, options);
    // Read from the index of the shown texts alone (Log_head_Tree), which only a statement
    // comparing the model in this form can use. Its rows come in that index's order; the builder
    // orders every level itself.
    const QString sql =
        QStringLiteral("SELECT DISTINCT %1, %2, %3, %4, Types FROM Log_Head WHERE %5 = ?")
            .arg(logs::ShownExpression(LogColumn::SerialNo), logs::ShownExpression(LogColumn::StationID),
                 logs::ShownExpression(LogColumn::UserID), logs::ShownExpression(LogColumn::FolderID),
                 modMain::LogHeadTreeModelSql());
    db::Statement q = conn.Prepare(sql);
    // The model index i sets both the root key and the children's prefix, matching that model's
    // place in tree.models.
    for (int i = 0; i < tree.models.size(); ++i) {
        std::vector<Row> rows;
        q.Reset();
        q.Bind(1, tree.models[i]);
        while (q.Step()) {
            Row row;
            for (int c = 0; c < 4; ++c)
                row.shown[static_cast<size_t>(c)] = q.ColumnText(c);
            row.types = static_cast<int32_t>(q.ColumnInt64(4));
            rows.push_back(std::move(row));
        }
        builder.AddModel(i, tree.models[i], rows);
    }
    return tree;
}

}  // namespace library
