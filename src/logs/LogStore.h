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
// does not commit leaves the old file as it was; a file a later log of the batch places over an
// earlier log's waits aside until the later log is in, so that the later log taken back leaves
// the earlier one's file as it was. Every file a batch places is noted in its file journal
// (logs/FileJournal.h) before it is touched, so that when the program dies before the batch is
// settled, the next start takes away the files whose rows never came and puts back the files
// they replaced.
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
    // Not committed: rolls the rows back and takes back every file the batch put in place. The
    // journal stays for the next start when any of them could not be put back or removed.
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

    db::Connection& Connection() const { return conn_; }
    // Commits the rows, then lets go of the replaced files. Throws db::Error when the commit
    // (or the journal before it) fails, or when a log's files could not all be taken back; the
    // files of the batch are then taken back.
    void Commit();

private:
    friend class LogScope;
    // What a rollback puts back where a file is placed.
    enum class Before : char {
        Nothing,   // no file was there: the placed file goes
        Kept,      // the file from before the batch, waiting under FileJournal::KeptOf(path)
        SetAside,  // the file of an earlier log of the batch, waiting under `aside` until this log is in
        Covered,   // an earlier placement at path decides: nothing to do for this one
    };
    struct PlacedFile {
        QString path;
        Before before = Before::Nothing;
        QStringList madeFolders;  // folders made for it, outermost first
        // SetAside: FileJournal::TemporaryOf(path), or EarlierOf(path) where names cannot be swapped.
        QString aside;
    };
    // Takes back the files placed from index `from` on, newest first. False when any could not be
    // put back or removed (*why, when given, says which): what is left is noted in the journal,
    // which then stays.
    bool TakeBack(size_t from, QString* why);
    // True when a file this batch placed earlier at path holds already what a rollback puts back
    // there (the older file kept aside, or none).
    bool KeepsAside(const QString& path) const;
    // When SQLite rolled the batch's transaction back by itself, throws the error that did it
    // (db::Error): what failed after it ("no such savepoint", "no transaction is active") is
    // only its consequence.
    void ThrowRolledBackReason() const;
    // A file could not be put back as it was: the journal stays, and when the rows of the batch
    // would not match their files any more (failed), the batch does not commit.
    void Unsettled(const QString& why, bool failed);

    db::Connection& conn_;
    FileJournal journal_;  // before the transaction: it makes the database's identity it names
    db::Transaction tx_;
    StatementCache statements_;
    std::vector<PlacedFile> placed_;
    bool keepJournal_ = false;  // a file is not final: the next start settles it from the journal
    QString failure_;           // why the batch may not commit (a log's files could not be taken back)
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
    // file beside it that replaces the old file only when all of it is on the disk (on a file
    // system that cannot swap two names, a file of an earlier log of the batch is first set aside
    // and the new one then renamed into its place).
    // False with *reason when it could not: the old file is then as it was and nothing made for
    // it is left behind (a file this log placed itself before is gone: the log is to be dropped).
    bool PutFile(const QString& path, const QByteArray& bytes, QString* reason);
    // The log is in: its rows and files now stand or fall with the batch.
    void Commit();

private:
    // Places the file through a temporary one, keeping the file it replaces aside when it is the
    // one from before the batch.
    bool PlaceNew(const StoreBatch::PlacedFile& placed, const QByteArray& bytes, QString* why);
    // Places the file over one an earlier placement of the batch put there, noting where that
    // one waits when it is set aside.
    bool PlaceOver(StoreBatch::PlacedFile& placed, const QByteArray& bytes, QString* why);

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
