// Deleting stored logs: the whole store, one model, a folder of the tree, or one log of the list.
// A delete is planned and run in one transaction on one connection: which Log_Head rows go,
// which detail rows, which sample files. The files go only after the commit, so a delete that
// fails leaves rows and files as they were; a sample file that cannot be removed then is named to
// the user while its rows are gone. The files are noted in a file journal (logs/FileJournal.h)
// before the commit, so that a crash before they are gone leaves them to the next start, and
// the journal stays when one could not be removed, so that the next start tries again.
//
//     library::DeleteTarget t{library::DeleteKind::Folder, "ZL-4", node.condition};
//     library::DeleteResult r = library::RunDelete(conn, t, modMain::DataFolder);
//     if (!r.error.isEmpty()) ...   // rolled back: nothing changed
#pragma once

#include "logs/LogHeadQuery.h"
#include "platform/db/Sqlite.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace library {

enum class DeleteKind {
    Root,    // a model's root: the whole store when no other model is stored now, else the model
    Folder,  // every log the folder's condition selects
    Log,     // one log of the list (a span item: every reading of its power-on span)
};

struct DeleteTarget {
    DeleteKind kind = DeleteKind::Log;
    QString model;
    logs::LogCondition condition;  // Folder
    int64_t seqNo = 0;             // Log
    int32_t types = 0;             // Log
};

struct DeletePlan {
    bool wholeStore = false;     // every log table emptied and the data folder of the store's files
                                 // (files: the rows' own, named when anything else stands there)
    std::vector<int64_t> heads;  // Log_Head rows
    std::vector<std::pair<QString, int64_t>> detailByRelNo;  // (table, RelNo)
    std::vector<std::pair<QString, int64_t>> rowsBySeqNo;    // span readings: (table, SeqNo)
    QStringList files;           // sample files, removed after the commit (RunDelete keeps those only
                                 // that no row left standing names)
};

// Plans the delete on the connection's present rows (inside the caller's transaction).
DeletePlan MakeDeletePlan(db::Connection& conn, const DeleteTarget& target, const QString& dataFolder);

struct DeleteResult {
    DeletePlan plan;
    QString error;            // the database's words when the delete was rolled back
    QStringList filesLeft;    // sample files that could not be removed (their rows are gone)
    QString filesLeftLine;    // the same told in one line: how many, the first few with why, what to do
};

// Plans and runs the delete in one transaction; removes the files after the commit.
DeleteResult RunDelete(db::Connection& conn, const DeleteTarget& target, const QString& dataFolder);

// The tables a store delete empties.
const QStringList& StoreTables();

// The log's own sample file, when its path lies inside the data folder (a month text that is no
// "mm/yy" never leads outside it); "" otherwise and without a data folder.
QString OwnSampleFile(const QString& dataFolder, const QString& folderId, const QString& names);

}  // namespace library
