// The log list of the Data page as data: for a grouping node (root, ID group, month) one folder
// item per child node; for a type folder one item per stored log, except the snapshot,
// benzene-select and leak-check folders, which show one item per power-on span of an instrument.
// The Qt list only shows what FillLogList returns.
#pragma once

#include "core/OleDate.h"
#include "logs/LogHeadQuery.h"
#include "mainwindow/library/LogTree.h"
#include "platform/db/Sqlite.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace library {

struct ListColumn {
    QString key;
    QString header;
    double width;  // fraction of the list's width
};

struct ListItem {
    QString key;       // a log: its SeqNo, a blank and the item letter; a folder: the node's key
    QString text;
    QString icon;
    QString smallIcon;
    QStringList sub;   // the further columns
    QString model;     // a log's model (the item's Tag); empty for a folder
    int node = -1;     // a folder item: its node in the tree
    int64_t seqNo = 0; // a log item
    int32_t types = 0;
};

enum class ListKind { None, Grouping, Folder };

struct ListFill {
    ListKind kind = ListKind::None;  // None: the node was no folder; nothing changes
    std::vector<ListColumn> columns;
    std::vector<ListItem> items;     // in the order shown (folder lists sorted by name)
    bool sorted = false;             // folder lists are sorted by name; grouping lists are not
    logs::LogCondition condition;    // a type folder's condition (the list's Tag)
    // A type folder without items: the empty-folder grid, Detail and Instrument disabled.
    bool emptyFolder = false;
};

struct ListOptions {
    bool debugMode = false;  // alarm trends of the sampling mode are listed
};

// Fills the list for node `node` of the tree. Throws db::Error when the folder's query fails.
// A span item (snapshots, benzene-select snapshots, leak checks) gathers the readings of one
// power-on span (logs/snapshot/PowerOnSpan.h) and is keyed by the reading whose span reaches
// furthest, so opening or deleting the item by its key takes every reading it shows.
ListFill FillLogList(db::Connection& conn, const LogTree& tree, int node, const ListOptions& options);

// The text a grouping list shows for a child node and the header of its column 1.
QString FolderItemText(const Node& child);
QString FolderItemHeader(const Node& child);

}  // namespace library
