#pragma once
// Sample files whose fate hangs on a transaction. A store places a log's sample file before its
// rows are committed; a delete removes the files after its rows are committed. A crash between
// the two would leave a file without its rows, or rows without their file. So every file such a
// transaction touches is first noted in a journal of its own beside the database
// ("<database>-files-<n>"), which goes once the files are final; the next start settles what a
// journal was left with (CompleteSampleFileJournals): a file whose row is in the database stays,
// any other is taken away, and a file it was to replace is put back.
//
// A journal is read back from the disk, so it is outside input: its first line names the
// database it belongs to (the database's identity), and the start acts on its lines only when
// that is the open database and every line names a path of the store's own making inside the
// data folder. A journal that fails any of that, or cannot be read, is left as it is and named.
//
// The identity names the database, not the copy of it: a copy put back in place of the one a
// journal was made for (a backup restored after a crash) has the same identity and other rows,
// and its rows cannot tell whether the journal's transaction committed. So the first line also
// carries a token of the journal's own and the database file it was made beside (its device and
// inode), and the transaction writes the token into the database (a table of the program's own,
// FileJournalMarks) before it commits. No mark alone is no proof of a rollback: an older copy
// written over the same file in place, or the marks table dropped, has none either. So every
// journalled transaction also raises a counter (FileJournalCounter, beside the marks), and the
// journal's first line carries the counter's value before the raise. The start settles by the
// rows only what that evidence allows: with the mark, the transaction committed in this
// database; without it, in the same file with the counter still at the journal's value, it
// rolled back there (placed files without rows go, nothing is removed); in any other case (a
// copy put back, a lower or higher counter, a table missing or unreadable, a journal without a
// counter) nothing that could hold samples is touched. Once the transaction has committed, the
// journal says so in a last line of its own before any file is made final, so that a copy of the
// very state the transaction began in, put back over the file, is not read as its rollback
// either. The mark and the raise cost no commit of their own: marks whose journal is gone are
// taken out by the next start.
//
//     logs::FileJournal journal(conn);                                  // before the transaction
//     journal.Note({{logs::FileJournal::Kind::Removed, path}}, &why);  // before the file is touched
//     journal.Sync(&why);                                            // before the commit
//     tx.Commit();
//     journal.Committed();                                           // the journal says so
//     ... put the files in place or remove them ...
//     journal.Finish();                                              // the journal goes
//
// A placed file's new bytes are written under TemporaryOf(path) and the file it replaces waits
// under KeptOf(path) until the commit; an earlier log's file that a later log of the batch places
// over waits under TemporaryOf(path) (the two swapped in one step) or, where the file system
// cannot swap names, under EarlierOf(path). So the start knows those names from the journal alone
// and never searches a folder.
#include "platform/db/Sqlite.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace logs {

class FileJournal {
public:
    enum class Kind : char {
        Placed = 'P',      // a file placed where none was: goes unless a row owns it
        Replaced = 'R',    // a file placed over one kept aside: that one is back unless a row owns the new one
        Removed = 'X',     // a file to remove: goes unless a row owns it
        MadeFolder = 'M',  // a folder made for a placed file: removed again when it is empty
        Emptied = 'E',     // a folder to empty: emptied unless a row owns a file in it
    };
    using Entry = std::pair<Kind, QString>;

    // The largest journal the start reads, far above any the store writes: a line names one sample
    // file from the database's folder (some 40 bytes, 500 at most: a log name of 40 characters
    // percent-encoded whole), a store notes three lines a log at most and a delete one, so even a
    // delete of 100,000 stored logs notes a few MB. A larger file is none of ours, and reading it
    // whole would only fill the memory.
    static constexpr qint64 kMaxJournalBytes = qint64(256) << 20;

    // A journal for the connection's database; nothing is written until the first note. Makes
    // the database's identity when it has none yet, so it must come before the transaction
    // whose files it notes. A database without a file name (an in-memory one) keeps no journal.
    explicit FileJournal(db::Connection& conn);
    // Closes the journal and leaves it for the next start unless Finish ran.
    ~FileJournal();
    FileJournal(const FileJournal&) = delete;
    FileJournal& operator=(const FileJournal&) = delete;

    // Adds the entries (the journal is made at the first, whole with its first notes); false with
    // *reason when they could not be written (none of them is then left in the journal), and then
    // the files must not be touched.
    bool Note(const std::vector<Entry>& entries, QString* reason);
    // Puts the notes on the disk and marks the database, inside the transaction about to commit,
    // with the journal's token; false with *reason. Nothing to do before the first note.
    bool Sync(QString* reason);
    // The transaction has committed: the journal says so in a last line, before any file is made
    // final, so that a start finding a database without the journal's mark (a copy from before the
    // transaction put back in place) knows it for another state and does not read a rollback.
    // Nothing to do before the first note; a line that cannot be written leaves the journal as it
    // was, and the database's mark is the evidence then.
    void Committed();
    // The files are final: the journal goes.
    void Finish();

    static QString TemporaryOf(const QString& path);
    static QString KeptOf(const QString& path);
    static QString EarlierOf(const QString& path);

private:
    // Makes the journal with its first lines.
    bool Create(const QByteArray& lines, QString* reason);
    // Writes the journal's mark into the database's open transaction and raises the counter from
    // the value the first line holds; false with *reason.
    bool Mark(QString* reason);

    db::Connection& conn_;
    QString databasePath_;
    QString identity_;       // the database's identity, the journal's first line
    QString token_;          // the journal's own, in its first line and in its mark
    QString identityError_;  // why there is none, or no token: no note can be written
    int64_t count_ = -1;     // the counter before this transaction raises it, in the first line
    QString path_;
    int fd_ = -1;
    qint64 size_ = 0;  // the bytes of whole notes written
};

// Whether a committed row owns the file at path (folder: any file inside the folder at path).
using FileOwned = std::function<bool(const QString& path, bool folder)>;

// Settles every journal left beside the connection's database, as the entries say and owned
// decides, and removes it. Returns what could not be settled, one line a journal however many
// files it names (the files that could not be removed counted, the first few named: FilesLeft,
// and so those that could not be put back), saying what to do; a journal with such a file stays
// for the next start. A file kept aside goes back to its place only over a regular file: anything
// else there stays and is named, and the kept file waits. What a delete of the whole store left at
// the store's names that is no file of its own (a link, a FIFO, a folder), which no start removes,
// is told once, by the start that settles its journal. A journal of a store
// that never committed (a download the program ended) says so in its line. A journal that cannot be read, names another database or none, or has a
// line naming anything but the store's own files under dataFolder (a sample file
// <yy>/<mm>/<name>.Dat with its temporary and kept names, the folders made for it, the data
// folder emptied) is not acted on at all: it stays, with one line saying which and why. So does
// anything under a journal's name that is not a regular file of its own (a link to anything, a
// FIFO, a device) or is larger than kMaxJournalBytes: it is not even read.
// A journal whose mark the database does not hold is settled as a rollback when it was made
// beside this database file and the counter is at the value the journal holds, and else only as
// far as nothing is removed, emptied or put back: when something would be, it stays, with one
// line saying so; a journal that stays keeps its mark. A journal settled as a rollback that stays
// gets a last line saying so and why, since the next journalled transaction moves the counter that
// proved the rollback: a later start names that in the journal's line instead. Makes the tables of marks and the counter
// where they are missing, so that a transaction killed before its commit leaves proof of that.
// (A journal without a token was
// written before journals had marks; it is settled by the rows alone, as it was then.) Marks
// left without their journal are taken out.
QStringList CompleteFileJournals(db::Connection& conn, const QString& dataFolder, const FileOwned& owned);

// Whether a stored trend log's row names the sample file at path under dataFolder (folder: any
// file inside the folder at path). Two names of one month may make one file name ("A/B" and
// "A:B", or "ABC" and "abc", one file where letter case is not told apart, as the store's
// naming takes them: modTrendFile::SameFileName), so a row is asked by the file its name makes,
// not by its name.
bool SampleFileOwned(db::Connection& conn, const QString& dataFolder, const QString& path, bool folder);

// The same with the stored trend logs as the owners of the sample files under dataFolder: what a
// start runs on its database before anything else writes to it.
QStringList CompleteSampleFileJournals(db::Connection& conn, const QString& dataFolder);

}  // namespace logs
