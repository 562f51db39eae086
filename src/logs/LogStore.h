#pragma once
// How a log reaches storage. Reading an image only fills records in memory; storing a log writes
// its rows and then the files that belong to it (the sample file of a trend log), so that a log
// is whole or absent: rows without their files, or files without their rows, are never left.
//
//     logs::StoreBatch batch(conn);                // one transaction for all logs of a download
//     for (record : logs) {
//         logs::LogScope log(batch);               // one log: a savepoint
//         ... insert the log's rows (a duplicate: log.Commit() and no file) ...
//         if (!log.PutFile(path, bytes, &why))     // through a temporary file and a rename
//             return fail(why);                    // leaving without Commit drops the rows
//         log.Commit();
//     }
//     batch.Commit();                              // a failed commit takes the files back
//
// A file replaced by a log's file is kept aside until the batch commits, so that a batch that
// does not commit leaves the old file as it was. Every file a batch places is noted in its file
// journal (logs/FileJournal.h) before it is touched, so that when the program dies before the
// batch is settled, the next start takes away the files whose rows never came and puts back the
// files they replaced.
#include "logs/FileJournal.h"
#include "logs/StatementCache.h"
#include "platform/db/Sqlite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace logs {

class StoreBatch {
public:
    // Begins the transaction (db::Error when it cannot; the connection must not be in one).
    explicit StoreBatch(db::Connection& conn);
    // Not committed: rolls the rows back and takes back every file the batch put in place.
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

    db::Connection& Connection() const { return conn_; }
    // Commits the rows, then lets go of the replaced files. Throws db::Error when the commit
    // (or the journal before it) fails; the files of the batch are then taken back.
    void Commit();

private:
    friend class LogScope;
    struct PlacedFile {
        QString path;
        bool kept = false;          // the file it replaced waits under FileJournal::KeptOf(path)
        QStringList madeFolders;    // folders made for it, outermost first
    };
    // Takes back the files placed from index `from` on, newest first.
    void TakeBack(size_t from);
    // True when a file this batch placed earlier keeps the older file at path aside already.
    bool KeepsAside(const QString& path) const;

    db::Connection& conn_;
    FileJournal journal_;  // before the transaction: it makes the database's identity it names
    db::Transaction tx_;
    StatementCache statements_;
    std::vector<PlacedFile> placed_;
};

class LogScope {
public:
    // Sets the savepoint. Throws db::Error when the database has rolled the batch's transaction
    // back already (a full disk, an I/O error): nothing may be stored apart from the batch.
    explicit LogScope(StoreBatch& batch);
    // Not committed: rolls the log's rows back to the savepoint and takes back its files.
    ~LogScope();
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;

    db::Connection& Connection() const { return batch_.Connection(); }
    // Writes bytes as the whole file at path (missing folders are made) through a temporary
    // file beside it that replaces the old file only when all of it is on the disk.
    // False with *reason when it could not: the old file is then as it was and nothing made for
    // it is left behind.
    bool PutFile(const QString& path, const QByteArray& bytes, QString* reason);
    // The log is in: its rows and files now stand or fall with the batch.
    void Commit();

private:
    StoreBatch& batch_;
    size_t firstFile_;
    bool done_ = false;
};

// Runs store(batch) in a batch of its own over conn, committed unless error is then set. A batch
// that cannot begin or commit is the failure (error, failLine).
template <class Store>
void StoreInBatch(db::Connection& conn, Store&& store, bool& error, QString& failLine)
{
    try {
        StoreBatch batch(conn);
        store(batch);
        if (!error)
            batch.Commit();
    } catch (const db::Error& e) {
        error = true;
        failLine = e.Text();
    }
}

// Stores one record on its own: a batch of its own over conn, committed unless the record then
// reports Error.
template <class Record>
void StoreAlone(db::Connection& conn, Record& record, bool& error, QString& failLine)
{
    StoreInBatch(conn, [&record](StoreBatch& batch) { record.Update(batch); }, error, failLine);
}

}  // namespace logs
