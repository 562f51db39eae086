// The start's settling of the sample-file journals that a store or a delete left: what each
// journal's transaction did, as far as the database can tell, decides which of the files it names
// stay, go or are put back.
#include "logs/FileJournal.h"

#include "core/Database.h"
#include "core/modMain.h"
#include "logs/FilesLeft.h"
#include "logs/JournalFormat.h"
#include "logs/StatementCache.h"
#include "logs/TextNumbers.h"
#include "logs/modTrendFile.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace logs {

using namespace journal;

namespace {

using ownfiles::Native;

bool IsFile(const QString& path)
{
    struct stat st{};
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the file at path may stand in place of the one kept aside for it. The store puts a file
// at its place only by renaming it there once all of it is on the disk, so a regular file there
// is whole; but an empty one while the kept file holds samples is what bytes written in place
// and cut off before the first of them leave, and the only whole copy is not dropped for it. A
// log of no samples stored over one with samples is the only other way to it, and then the older
// samples stay, which loses nothing.
bool MayReplaceKept(const QString& path, const QString& kept)
{
    struct stat placed{};
    struct stat aside{};
    return ::lstat(Native(path).constData(), &placed) == 0 && S_ISREG(placed.st_mode)
           && (placed.st_size > 0 || (::lstat(Native(kept).constData(), &aside) == 0 && aside.st_size == 0));
}

// What the open database tells of a journal's transaction.
enum class Record {
    Committed,   // its mark, written by the transaction: the rows are the transaction's
    RolledBack,  // no mark, in the file the journal was made beside, with the counter where the
                 // transaction found it: the rows are those from before
    Unknown,     // no mark and no such proof (a copy put back in place of the state the journal was
                 // made in, over the same file or not; the marks or the counter lost; a journal
                 // of the form without a counter): the rows cannot tell whether it committed
    Untold,      // a journal written before journals had marks: the rows decide, as they did then
};

Record ReadRecord(db::Connection& conn, const JournalReading& reading)
{
    if (reading.token.isEmpty())
        return Record::Untold;
    try {
        // What is missing or cannot be read is no evidence.
        if (!conn.HasTable(kMarks))
            return Record::Unknown;
        db::Statement q = conn.Prepare(QStringLiteral("SELECT 1 FROM %1 WHERE Token = ?").arg(kMarks));
        if (q.Bind(1, reading.token).Step())
            return Record::Committed;
    } catch (const db::Error&) {
        return Record::Unknown;
    }
    // The journal says it committed, and this database does not hold its mark: another state of
    // the database is in place (a backup taken before the transaction, put back over the file).
    if (reading.committed)
        return Record::Unknown;
    // A lower counter is an older copy, a higher one a state after other transactions: only the
    // very state the transaction began in, in its own file, is where it rolled back.
    const bool rolledBack = reading.count && ReadCounter(conn) == reading.count
                            && FileIdOf(conn.Path()) == reading.databaseId;
    return rolledBack ? Record::RolledBack : Record::Unknown;
}

// Whether the database failed for what the disk or another process does at the moment (busy,
// locked, full, read-only, an I/O error), which a later start may not meet, and not for a
// statement it cannot run as written.
bool FailedForTheMoment(const db::Error& e)
{
    switch (e.Code()) {
    case reasons::kSqliteBusy:
    case reasons::kSqliteLocked:
    case reasons::kSqliteReadOnly:
    case reasons::kSqliteIoErr:
    case reasons::kSqliteFull:
        return true;
    default:
        return false;
    }
}

// Takes out the marks of tokens but those of live (journals still on the disk), in one statement:
// one commit at the start, not one a mark. "" when done or put off, else the database's words.
QString ClearMarks(db::Connection& conn, const QSet<QString>& live)
{
    // Each journal that stays is named in a line of its own; beyond this many, the marks wait.
    constexpr qsizetype kMostLive = 1000;
    if (live.size() > kMostLive)
        return {};
    try {
        if (!conn.HasTable(kMarks))
            return {};
        QString sql = QStringLiteral("DELETE FROM %1").arg(kMarks);
        if (!live.isEmpty())
            sql += QStringLiteral(" WHERE Token NOT IN (%1)").arg(QStringList(live.size(), QStringLiteral("?")).join(u','));
        db::Statement q = conn.Prepare(sql);
        int i = 0;
        for (const QString& token : live)
            q.Bind(++i, token);
        q.Run();
    } catch (const db::Error& e) {
        // A mark left over costs nothing; the next start tries again. A statement that cannot
        // run at all would never clear one: that is told.
        if (!FailedForTheMoment(e))
            return e.Text();
    }
    return {};
}

// Makes the tables of journal marks and the counter where they are missing, in the start's commit
// and not in a journalled transaction's: one made inside it would be gone with its rollback, and
// a missing counter is no evidence of anything. A database that cannot take them now gets them
// from its first journalled transaction.
void MakeJournalTables(db::Connection& conn)
{
    try {
        if (conn.HasTable(kMarks) && conn.HasTable(kCounter))
            return;
        db::Transaction tx(conn);
        conn.Execute(JournalTablesText());
        tx.Commit();
    } catch (const db::Error&) {
    }
}

class Settler {
public:
    // A settler that only looks (held) changes no file: each change it would make is withheld.
    // Of a transaction known to have rolled back, every file kept aside is put back: the rows
    // that own its place are the ones from before, and so is their file; and nothing it was to
    // remove is removed.
    Settler(const FileOwned& owned, bool held, bool rolledBack)
        : owned_(owned), held_(held), rolledBack_(rolledBack)
    {
    }

    // Every file and folder a journal's entries name, as the transaction's record allows.
    void SettleEntries(const std::vector<FileJournal::Entry>& entries)
    {
        // A file placed twice by one batch is settled once, by its first entry: the state before.
        QSet<QString> settled;
        for (const auto& [kind, path] : entries) {
            const bool placed = kind == FileJournal::Kind::Placed || kind == FileJournal::Kind::Replaced;
            // A removal whose transaction did not commit removes nothing.
            const bool removed = kind == FileJournal::Kind::Removed && !rolledBack_;
            if ((placed || removed) && !settled.contains(path)) {
                settled.insert(path);
                SettleFile(path, kind == FileJournal::Kind::Replaced);
            }
        }
        for (const auto& [kind, path] : entries)
            if (kind == FileJournal::Kind::Emptied && !rolledBack_)
                SettleFolder(path);
    }

    // The folders the entries say were made for placed files, innermost first: each goes when
    // it is empty.
    static void RemoveMadeFolders(const std::vector<FileJournal::Entry>& entries)
    {
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            if (it->first == FileJournal::Kind::MadeFolder)
                ::rmdir(Native(it->second).constData());
    }

    // Whether anything could not be settled.
    bool Unsettled() const { return !problems_.isEmpty() || !notRemoved_.IsEmpty() || !notPutBack_.IsEmpty(); }
    // What could not be settled, in one text however many files it is: the files that could not
    // be removed and those that could not be put back, each counted with the first few named,
    // then anything else. What an emptied folder holds at the store's names that is no file of
    // its own is counted with the files not removed.
    QString Unsettling() const
    {
        FilesLeft notRemoved = notRemoved_;
        notRemoved.Add(noFiles_);
        QStringList what;
        for (const FilesLeft* left : {static_cast<const FilesLeft*>(&notRemoved), &notPutBack_})
            if (!left->IsEmpty())
                what << left->Summary();
        what << problems_;
        return what.join(modMain::LoadReason(kTextFileLeftSeparator));
    }
    // What an emptied folder holds at the store's names that is no file of its own (a link, a
    // FIFO, a folder): none of the store's, so it stays as it is.
    const FilesLeft& NoFiles() const { return noFiles_; }
    // Whether a held settler would have changed a file.
    bool Withheld() const { return withheld_; }

private:
    // A file of the journal: its row decides whether the placed file (or the one it replaced)
    // stays, or whether a file to remove goes; new bytes not yet in place go in any case.
    void SettleFile(const QString& path, bool replaced)
    {
        Remove(FileJournal::TemporaryOf(path));
        Remove(FileJournal::EarlierOf(path));
        const bool owned = owned_(path, false);
        // A file set aside until the commit: it goes once the row's file is in place, else it is
        // back (the file from before, or the row's file caught while it was set aside).
        const QString kept = FileJournal::KeptOf(path);
        if (IsFile(kept)) {
            if (owned && !rolledBack_ && MayReplaceKept(path, kept))
                Remove(kept);
            else
                PutBack(kept, path);
        }
        // Without a row, a file that was not there before goes; one that was stays as it was.
        if (!owned && !replaced)
            Remove(path);
    }

    // The data folder: emptied of the store's own files unless a row owns one of them.
    void SettleFolder(const QString& path)
    {
        if (owned_(path, true))
            return;
        // Held, a folder that holds none of the store's files loses only its empty year and month
        // folders.
        if (held_ && modTrendFile::HasSampleFiles(path)) {
            withheld_ = true;
            return;
        }
        notRemoved_.Add(modTrendFile::RemoveSampleFiles(path));
        noFiles_.Add(modTrendFile::NoFilesAtSampleFileNames(path));
        if (!QDir().mkpath(path))
            problems_ << modMain::LoadReason(kTextCannotBeEmptied, {path});
    }

    // A file of the store's own goes by the rule of every file of the program's own
    // (ownfiles::RemoveOwnFile); anything else at its name stays, and is named.
    void Remove(const QString& path)
    {
        struct stat st{};
        if (!held_) {
            if (const QString why = ownfiles::RemovalFailure(path, modTrendFile::kSampleFile); !why.isEmpty())
                notRemoved_.Add(path, why);
        } else if (::lstat(Native(path).constData(), &st) == 0) {
            if (const QString why = ownfiles::RemovalRefusal(st, modTrendFile::kSampleFile); !why.isEmpty())
                notRemoved_.Add(path, why);
            else
                withheld_ = true;
        }
    }
    // The file kept aside goes back to its place by the same rule (ownfiles::MoveOwnFile): only
    // over a regular file. Anything else there (a link, a FIFO, a folder) stays, and is named;
    // the kept file then waits under its own name, with the journal, for the next start.
    void PutBack(const QString& kept, const QString& path)
    {
        if (held_)
            withheld_ = true;
        else if (const QString why = ownfiles::MoveOwnFile(kept, path, modTrendFile::kSampleFile); !why.isEmpty())
            notPutBack_.Add(path, why);
    }

    const FileOwned& owned_;
    const bool held_;
    const bool rolledBack_;
    bool withheld_ = false;
    FilesLeft notRemoved_;                              // told in one line, however many
    FilesLeft notPutBack_{FilesLeft::Undone::PutBack};  // the same
    FilesLeft noFiles_;                                 // told once, as the journal goes
    QStringList problems_;                              // the rest, a line each
};

// The line for a journal that is no journal of this database's to act on, or cannot be read.
QString SuspectLine(const QString& journal, const JournalReading& reading)
{
    return modMain::LoadReason(reading.advice.isEmpty() ? kTextJournalKept : kTextJournalKeptAdvised,
                               {QDir::toNativeSeparators(journal), reading.suspect, reading.advice});
}

// The line for a journal whose record cannot tell what its transaction did, and which would have
// changed a file that could hold samples.
QString WithheldLine(const QString& journal, const JournalReading& reading)
{
    const bool removal = std::any_of(reading.entries.begin(), reading.entries.end(), [](const FileJournal::Entry& e) {
        return e.first == FileJournal::Kind::Removed || e.first == FileJournal::Kind::Emptied;
    });
    const QString what = modMain::LoadReason(removal ? kTextTheDelete : kTextTheStore);
    // A journal that an earlier start found rolled back and could not settle, read after a later
    // transaction raised the counter that proved it: its line says what happened, which is not
    // what a copy of the database put back in place would be.
    if (reading.unfinished)
        return modMain::LoadReason(kTextJournalUnfinished, {QDir::toNativeSeparators(journal), what, *reading.unfinished});
    return modMain::LoadReason(kTextJournalWithheld, {QDir::toNativeSeparators(journal), what});
}

// The line for a journal whose files could not all be settled, one however many files it names:
// what happened, why, and what to do. A store that never committed (the program ended during a
// download) says so, and its journal keeps what happened to it: the next journalled transaction
// takes the proof of the rollback away.
QString UnsettledLine(const QString& journal, const JournalReading& reading, Record record, const Settler& settler)
{
    const QString what = settler.Unsettling();
    const QString advice = modMain::LoadReason(kTextFilesLeftAdvice);
    if (record != Record::RolledBack)
        return modMain::LoadReason(kTextJournalFilesLeft, {QDir::toNativeSeparators(journal), what, advice});
    NoteUnfinished(journal, reading, what);
    return modMain::LoadReason(kTextJournalInterrupted, {QDir::toNativeSeparators(journal), what, advice});
}

// Settles the journal, read as reading, as far as the database's record of its transaction
// allows, and removes it; what the user is to know goes to problems. True when the journal stays.
bool SettleJournal(db::Connection& conn, const QString& journal, const JournalReading& reading, const FileOwned& owned,
                   QStringList& problems)
{
    const Record record = ReadRecord(conn, reading);
    // A copy of the database put back in place of the file the journal was made beside (another
    // file) has no mark of the transaction, whether or not it committed there, and its rows
    // cannot tell: a row missing may be one the transaction deleted (its file goes) or one this
    // copy never had (the file may hold the only samples of a log of the copy set aside); a placed
    // file without a row may be a store's that rolled back (it goes) or the samples of logs the
    // copy set aside committed. So nothing that could hold samples is removed, emptied or put
    // back: when the journal names none such, it goes; else it stays. So for a copy written over
    // the same file in place, whose counter is lower, and for a database that lost its marks,
    // whose counter is higher.
    Settler settler(owned, record == Record::Unknown, record == Record::RolledBack);
    settler.SettleEntries(reading.entries);
    if (settler.Withheld()) {
        problems << WithheldLine(journal, reading);
        return true;
    }
    Settler::RemoveMadeFolders(reading.entries);
    if (settler.Unsettled()) {
        problems << UnsettledLine(journal, reading, record, settler);
        return true;
    }
    RemoveJournal(journal);
    // What the delete left at names of the store's own and no start will remove is told once,
    // by the start that settles its journal.
    if (!settler.NoFiles().IsEmpty())
        problems << modMain::LoadReason(kTextJournalSettledLeft,
                                        {QDir::toNativeSeparators(journal), settler.NoFiles().Summary()});
    return false;
}

}  // namespace

QStringList CompleteFileJournals(db::Connection& conn, const QString& dataFolder, const FileOwned& owned)
{
    QStringList problems;
    const QString databasePath = conn.Path();
    if (databasePath.isEmpty() || databasePath == QLatin1String(":memory:"))
        return problems;
    const QFileInfo database(databasePath);
    const QDir folder = database.dir();
    // Whatever has a journal's name, so that what is no journal of ours is named, not passed over.
    const QStringList journals =
        folder.entryList({database.fileName() + kJournalTag + QLatin1Char('*')},
                         QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
    // The tokens of the journals that stay, whose marks stay with them; unsure when a journal of
    // this database stays whose token could not be read.
    QSet<QString> live;
    bool sure = true;
    const QString identity = journals.isEmpty() ? QString() : modMain::ReadOrCreateDatabaseGuid(conn);
    for (const QString& name : journals) {
        const QString journal = folder.filePath(name);
        const JournalReading reading = ReadJournal(journal, identity, dataFolder);
        if (!reading.suspect.isEmpty()) {
            problems << SuspectLine(journal, reading);
            sure = sure && reading.otherDatabase;
        } else if (SettleJournal(conn, journal, reading, owned, problems)) {
            live.insert(reading.token);
        }
    }
    // Marks whose journal is gone: settled now, or the program ended between the two, or a
    // store ended before its first note.
    if (sure) {
        if (const QString why = ClearMarks(conn, live); !why.isEmpty())
            problems << why;
    }
    MakeJournalTables(conn);
    return problems;
}

namespace {

// The LIKE pattern of the Names a sample file's name can come from: a "_" of the name may stand
// for any character that could not be in a file name.
QString NamesPattern(const QString& fileName)
{
    QString base = fileName.chopped(4);
    base.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"));
    return base;
}

}  // namespace

bool SampleFileOwned(db::Connection& conn, const QString& dataFolder, const QString& path, bool folder)
{
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString fileName = QFileInfo(target).fileName();
    if (!folder && !fileName.endsWith(QLatin1String(".Dat")))
        return false;
    // Prepared once for all the files of a delete when the caller holds a StatementCache.
    StatementCache::Use use = StatementCache::Prepare(
        conn, folder ? QStringLiteral("SELECT Types, FolderID, Names FROM Log_Head")
                     : QStringLiteral("SELECT Types, FolderID, Names FROM Log_Head WHERE Names LIKE ? ESCAPE '\\'"));
    db::Statement& q = *use;
    if (!folder)
        q.Bind(1, NamesPattern(fileName));
    bool owned = false;
    while (!owned && q.Step()) {
        if (!modTrendFile::HasSampleFile(q.ColumnInt64(0)))
            continue;
        const QString file = QDir::cleanPath(
            QFileInfo(modTrendFile::SampleFilePath(dataFolder, q.ColumnText(1), q.ColumnText(2))).absoluteFilePath());
        // A name in another letter case is the same file, as the store decides when it names a log.
        owned = folder ? file.startsWith(target + QLatin1Char('/'))
                       : QFileInfo(file).path() == QFileInfo(target).path()
                             && modTrendFile::SameFileName(QFileInfo(file).fileName(), fileName);
    }
    q.Reset();
    return owned;
}

QStringList CompleteSampleFileJournals(db::Connection& conn, const QString& dataFolder)
{
    return CompleteFileJournals(conn, dataFolder, [&](const QString& path, bool folder) {
        return SampleFileOwned(conn, dataFolder, path, folder);
    });
}

}  // namespace logs
