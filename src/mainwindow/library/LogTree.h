// The log tree of the Data page as data: one root per model stored, optional levels by serial
// number, station ID and user ID (in that order, as the grouping boxes are ticked), one folder per
// month and under it one folder per log type. Each node keeps its key and text as the page shows
// them and its condition as (column, value) terms, so two folders whose key texts collide
// (serial "A1" with station "B", serial "A" with station "1B") stay two nodes that select their
// own logs. The Qt tree only shows what BuildLogTree returns.
#pragma once

#include "logs/LogHeadQuery.h"
#include "platform/db/Sqlite.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace library {

enum class NodeKind { Root, Serial, Station, User, Month, TypeFolder };

struct Node {
    QString key;   // payload, a blank and the letter ("0 #", "1.A103/20 M", "1.A103/20 I")
    QString text;
    NodeKind kind = NodeKind::Root;
    QString model;                // the root's model name
    logs::LogCondition condition; // the node's own term first, then its ancestors' (empty for a root)
    int32_t types = 0;            // type folders: the log type code
    int parent = -1;
    std::vector<int> children;

    QChar Letter() const { return key.isEmpty() ? QChar() : key.back(); }
};

struct TreeOptions {
    std::array<bool, 3> grouping{false, false, false};  // serial number, station ID, user ID
    bool serviceMode = false;   // power-event and setting-change folders are shown
    QString linkModel;          // the root's name when no log is stored
};

struct LogTree {
    std::vector<Node> nodes;  // roots and folders, each after its parent
    std::vector<int> roots;
    QStringList models;

    const Node* Find(const QString& key) const;
    int IndexOf(const QString& key) const;
    // More than one model: the roots are joined by lines.
    bool RootLines() const { return models.size() > 1; }
};

// The models of the stored logs in ascending order; the link's model when none is stored.
QStringList CollectModelNames(db::Connection& conn, const QString& linkModel);
// Builds the whole tree, one query per model. Throws db::Error.
LogTree BuildLogTree(db::Connection& conn, const TreeOptions& options);
// The tree of a store that cannot be read: one root named after the link's model.
LogTree RootOnlyTree(const QString& linkModel);

// Sibling order: months by year, then month ("mm/yy"; other texts after them), IDs as text.
bool MonthBefore(const QString& a, const QString& b);

}  // namespace library
