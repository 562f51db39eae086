#include "logs/FileJournal.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "logs/StatementCache.h"
#include "logs/modTrendFile.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/UnnamedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logs {

namespace {

const QString kJournalTag = QStringLiteral("-files-");
// The kind of the journal's first line, which names the database it belongs to, the journal's
// token and the database file it was made beside.
const char kDatabaseTag = 'D';
// The program's own table of journal marks: the tokens of journals whose transaction committed.
const QString kMarks = QStringLiteral("FileJournalMarks");
// The program's own counter of journalled transactions, beside the marks: one row, raised by
// each of them inside itself, so that the state a journal was made in is told from others of the
// same file (an older copy put back has a lower value, a later state a higher one).
const QString kCounter = QStringLiteral("FileJournalCounter");

// The device and inode of the file at path ("<device>:<inode>"), "" when it cannot be read.
QByteArray FileIdOf(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

using ownfiles::ErrnoText;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// What a journal is when it is read back.
const ownfiles::Kind kJournal{"journal", "the store", FileJournal::kMaxJournalBytes};

// Syncs the folder at path, so that a name made or removed in it is on the disk.
void SyncFolder(const QString& path)
{
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The path beside name with a prefix and suffix added to its file name.
QString Beside(const QString& path, const QString& prefix, const QString& suffix)
{
    const QFileInfo info(path);
    return info.dir().filePath(prefix + info.fileName() + suffix);
}

bool IsFile(const QString& path)
{
    struct stat st{};
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The statements that make the tables of journal marks and the counter where they are missing
// (the counter at 0, as a missing one reads to a journal's first line).
QString JournalTablesText()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Token TEXT PRIMARY KEY);"
                          "CREATE TABLE IF NOT EXISTS %2 (Id INTEGER PRIMARY KEY CHECK (Id = 1), "
                          "Value INTEGER NOT NULL);"
                          "INSERT OR IGNORE INTO %2 (Id, Value) VALUES (1, 0)")
        .arg(kMarks, kCounter);
}

// The counter of journalled transactions; nothing when it is missing or cannot be read.
std::optional<int64_t> ReadCounter(db::Connection& conn)
{
    try {
        if (!conn.HasTable(kCounter))
            return std::nullopt;
        db::Statement q = conn.Prepare(QStringLiteral("SELECT Value FROM %1 WHERE Id = 1").arg(kCounter));
        if (q.Step() && !q.IsNull(0))
            return q.ColumnInt64(0);
    } catch (const db::Error&) {
    }
    return std::nullopt;
}

}  // namespace

FileJournal::FileJournal(db::Connection& conn)
    : conn_(conn), databasePath_(conn.Path() == QLatin1String(":memory:") ? QString() : conn.Path())
{
    if (databasePath_.isEmpty())
        return;
    identity_ = modMain::ReadOrCreateDatabaseGuid(conn, &identityError_);
    if (identity_.isEmpty())
        return;
    token_ = modMain::NewGuidText();
    if (token_.isEmpty())
        identityError_ = QStringLiteral("No token could be made for a journal of the database %1.").arg(databasePath_);
}

FileJournal::~FileJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileJournal::Mark(QString* reason)
{
    try {
        // Made by the start; made here only in a database no start has opened yet.
        conn_.Execute(JournalTablesText());
        // From the value the first line holds, or the start would read the journal by another
        // transaction's state.
        conn_.Prepare(QStringLiteral("UPDATE %1 SET Value = Value + 1 WHERE Id = 1 AND Value = ?").arg(kCounter))
            .Bind(1, count_)
            .Run();
        if (conn_.Changes() != 1) {
            *reason = QStringLiteral("The journal of the database %1 cannot be marked in it: its counter of journals "
                                     "is no longer at %2.")
                          .arg(databasePath_)
                          .arg(count_);
            return false;
        }
        conn_.Prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (Token) VALUES (?)").arg(kMarks)).Bind(1, token_).Run();
        return true;
    } catch (const db::Error& e) {
        *reason =
            QStringLiteral("The journal of the database %1 cannot be marked in it: %2").arg(databasePath_, e.Text());
        return false;
    }
}

QString FileJournal::TemporaryOf(const QString& path) { return Beside(path, QStringLiteral("."), QStringLiteral(".new")); }
QString FileJournal::KeptOf(const QString& path) { return Beside(path, QStringLiteral("."), QStringLiteral(".kept")); }
QString FileJournal::EarlierOf(const QString& path) { return Beside(path, QStringLiteral("."), QStringLiteral(".earlier")); }

bool FileJournal::Create(const QByteArray& lines, QString* reason)
{
    const QFileInfo database(databasePath_);
    // A name of its own for each journal: one a crash left stays for the start to settle.
    const auto name = [&](int n) {
        return database.dir().filePath(
            QStringLiteral("%1%2%3-%4").arg(database.fileName(), kJournalTag).arg(QCoreApplication::applicationPid()).arg(n));
    };
    // Written whole as a file without a name, then named: a crash leaves no journal or one with
    // its first notes, never an empty one.
    const int unnamed = unnamedfile::Open(Native(database.absolutePath()), 0666);
    QString why;
    if (unnamed >= 0) {
        if (!ownfiles::WriteAll(unnamed, lines, &why)) {
            *reason = QStringLiteral("cannot write the journal %1: %2").arg(name(0), why);
            ::close(unnamed);
            return false;
        }
        for (int n = 0; n < 1000; ++n) {
            const QString path = name(n);
            if (unnamedfile::Name(unnamed, Native(path))) {
                fd_ = unnamed;
                path_ = path;
                size_ = lines.size();
                return true;
            }
            if (errno != EEXIST)
                break;
        }
        ::close(unnamed);
    }
    // A file system without unnamed files: made under its name, then written (a crash between
    // leaves it empty, and the start names it).
    for (int n = 0; n < 1000; ++n) {
        const QString path = name(n);
        const int fd = ownfiles::MakeNew(path, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            *reason = QStringLiteral("cannot make the journal %1: %2").arg(path, ErrnoText());
            return false;
        }
        if (!ownfiles::WriteAll(fd, lines, &why)) {
            *reason = QStringLiteral("cannot write the journal %1: %2").arg(path, why);
            ::close(fd);
            ::unlink(Native(path).constData());
            return false;
        }
        fd_ = fd;
        path_ = path;
        size_ = lines.size();
        return true;
    }
    *reason = QStringLiteral("cannot make the journal %1: %2").arg(name(0), ErrnoText(EEXIST));
    return false;
}

bool FileJournal::Note(const std::vector<Entry>& entries, QString* reason)
{
    if (databasePath_.isEmpty() || entries.empty())
        return true;
    if (identity_.isEmpty() || token_.isEmpty()) {
        // A journal that names no database, or that the database cannot be told of, would never
        // be settled.
        *reason = identityError_.isEmpty() ? QStringLiteral("the database %1 has no identity").arg(databasePath_)
                                           : identityError_;
        return false;
    }
    const QFileInfo database(databasePath_);
    // One line an entry: its kind, a blank and the path from the database's folder, with anything
    // that could break the line percent-encoded; the journal's first line names the database.
    // One write, so that a crash leaves whole lines.
    QByteArray lines;
    if (fd_ < 0) {
        const QByteArray file = FileIdOf(databasePath_);
        if (file.isEmpty()) {
            *reason = QStringLiteral("the database %1 cannot be read: %2").arg(databasePath_, ErrnoText());
            return false;
        }
        // A database no start has opened yet may have none: Mark makes it at 0.
        count_ = ReadCounter(conn_).value_or(0);
        lines += kDatabaseTag + QByteArray(" ") + identity_.toUtf8() + ' ' + token_.toUtf8() + ' ' + file + ' '
                 + QByteArray::number(qlonglong(count_)) + '\n';
    }
    for (const auto& [kind, path] : entries) {
        lines += static_cast<char>(kind);
        lines += ' ';
        lines += QUrl::toPercentEncoding(database.dir().relativeFilePath(path), "/");
        lines += '\n';
    }
    if (fd_ < 0)
        return Create(lines, reason);
    if (QString why; !ownfiles::WriteAll(fd_, lines, &why)) {
        *reason = QStringLiteral("cannot write the journal %1: %2").arg(path_, why);
        // What part of the lines got written goes again: the journal keeps whole lines only.
        if (::ftruncate(fd_, size_) == 0)
            ::lseek(fd_, size_, SEEK_SET);
        return false;
    }
    size_ += lines.size();
    return true;
}

bool FileJournal::Sync(QString* reason)
{
    if (fd_ < 0)
        return true;
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        *reason = QStringLiteral("cannot write the journal %1: %2").arg(path_, ErrnoText());
        return false;
    }
    SyncFolder(QFileInfo(path_).path());
    // The mark commits with the transaction or not at all: the start's evidence that it did.
    if (!conn_.InTransaction()) {
        *reason = QStringLiteral("The journal %1 is not synced inside its transaction.").arg(path_);
        return false;
    }
    return Mark(reason);
}

void FileJournal::Finish()
{
    // The mark stays until the next start: taking it out now would be a commit of its own.
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(Native(path_).constData());
    path_.clear();
}

namespace {

// Whether path (clean and absolute) names what the store writes inside the data folder data
// (clean and absolute) for a line of the kind: a sample file <yy>/<mm>/<name>.Dat, a folder made
// for one (the data folder, a year or a month folder) or the data folder emptied, reached
// through no link that leads elsewhere.
bool IsStoresOwn(FileJournal::Kind kind, const QString& path, const QString& data)
{
    QStringList parts;
    if (path != data) {
        if (!path.startsWith(data + QLatin1Char('/')))
            return false;
        parts = path.mid(data.size() + 1).split(QLatin1Char('/'));
    }
    qsizetype folders = parts.size();
    switch (kind) {
    case FileJournal::Kind::Emptied:
        if (!parts.isEmpty())
            return false;
        break;
    case FileJournal::Kind::MadeFolder:
        if (parts.size() > 2)
            return false;
        break;
    case FileJournal::Kind::Placed:
    case FileJournal::Kind::Replaced:
    case FileJournal::Kind::Removed:
        if (parts.size() != 3 || !modTrendFile::IsSampleFileName(parts[2]))
            return false;
        folders = 2;
        break;
    }
    for (qsizetype i = 0; i < folders; ++i)
        if (!modTrendFile::IsSampleFolderName(parts[i]))
            return false;
    // A folder on the way that is there must be the one its name says under the data folder's
    // real path.
    QString lexical = data;
    QString real = QFileInfo(data).canonicalFilePath();
    for (qsizetype i = 0; i < folders; ++i) {
        lexical += QLatin1Char('/') + parts[i];
        real += QLatin1Char('/') + parts[i];
        const QString actual = QFileInfo(lexical).canonicalFilePath();
        if (actual.isEmpty())
            break;  // not there, nor anything below it
        if (actual != real)
            return false;
    }
    return true;
}

// A journal's entries, or why none of them may be acted on.
struct JournalReading {
    std::vector<FileJournal::Entry> entries;
    QString token;          // none: written before journals had tokens (or not read)
    QByteArray databaseId;  // the database file it was made beside: FileIdOf
    std::optional<int64_t> count;  // the counter before its transaction: none in a journal of the earlier form
    QString suspect;
    // What the user can do about a suspect journal that no start settles as it stands: every
    // start names it again until then. Empty where a later start may read it.
    QString advice;
    bool otherDatabase = false;  // it names another database: no mark of it is in this one
};

// The advice on a suspect journal.
QString RemoveIt() { return QStringLiteral("It names no file: remove it."); }
QString NeverSettled()
{
    return QStringLiteral("No start can settle it, and the files it names stay as they are: remove it once they "
                          "are not needed.");
}
QString PutBackItsDatabase()
{
    return QStringLiteral("Put back the database it was made for, or remove it once the files it names are not "
                          "needed.");
}

// Whether text is made of the characters of chars only, and not too long (a GUID's text, a
// device and inode).
bool IsMadeOf(const QByteArray& text, const QByteArray& chars)
{
    if (text.isEmpty() || text.size() > 64)
        return false;
    for (const char c : text)
        if (!chars.contains(c))
            return false;
    return true;
}

// Reads the journal at path as the store writes it: the line naming the database, then one line
// an entry, each ended by a line break. Anything else makes the whole journal suspect: a line cut
// short as well, which the program never leaves (a note is written in one go, and one that
// could not be written whole is taken off again), so that the disk or something else made it.
JournalReading ReadJournal(const QString& path, const QString& identity, const QString& dataFolder)
{
    JournalReading reading;
    QByteArray bytes;
    // Only a regular file of its own is read: the store makes no link, and a FIFO or a device
    // under the name would hold the start for ever or fill the memory.
    reading.suspect = ownfiles::ReadOwnFile(path, kJournal, bytes);
    if (!reading.suspect.isEmpty()) {
        // A journal that could not be read this time may be read another; whatever else has the
        // name is no journal the store wrote.
        if (!reading.suspect.startsWith(QLatin1String(ownfiles::kCannotRead)))
            reading.advice = NeverSettled();
        return reading;
    }
    // From here on, what the file holds decides, and it holds the same at every start.
    reading.advice = NeverSettled();
    if (bytes.isEmpty()) {
        reading.suspect = QStringLiteral("it is empty");
        reading.advice = RemoveIt();
        return reading;
    }
    if (!bytes.endsWith('\n')) {
        reading.suspect = QStringLiteral("its last line is cut short");
        return reading;
    }
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    const QByteArray head = QByteArray(1, kDatabaseTag) + ' ';
    if (!lines[0].startsWith(head) || lines[0].size() == head.size()) {
        reading.suspect = QStringLiteral("it names no database");
        return reading;
    }
    if (identity.isEmpty()) {
        reading.suspect = QStringLiteral("the database has no identity to match the one it names");
        reading.advice.clear();
        return reading;
    }
    // "D <identity> <token> <database file> <counter>"; a journal written before journals had
    // counters has no counter, one written before they had tokens has none of the three.
    const QByteArray named = lines[0].mid(head.size());
    const QByteArray own = identity.toUtf8();
    if (named != own && !named.startsWith(own + ' ')) {
        reading.suspect = QStringLiteral("it belongs to another database");
        reading.advice = PutBackItsDatabase();
        reading.otherDatabase = true;
        return reading;
    }
    if (named != own) {
        const QList<QByteArray> marks = named.mid(own.size() + 1).split(' ');
        bool counted = marks.size() == 3;
        const qlonglong count = counted ? marks[2].toLongLong(&counted) : 0;
        if ((marks.size() != 2 && !counted) || (counted && (count < 0 || !IsMadeOf(marks[2], "0123456789")))
            || !IsMadeOf(marks[0], "0123456789abcdef-") || !IsMadeOf(marks[1], "0123456789:")) {
            reading.suspect = QStringLiteral("line 1 cannot be read");
            return reading;
        }
        reading.token = QString::fromLatin1(marks[0]);
        reading.databaseId = marks[1];
        if (counted)
            reading.count = count;
    }
    const QDir base = QFileInfo(path).absoluteDir();
    const QString data = dataFolder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.size() < 3 || line[1] != ' ' || !QByteArrayLiteral("PRXME").contains(line[0])) {
            reading.suspect = QStringLiteral("line %1 cannot be read").arg(i + 1);
            return reading;
        }
        const auto kind = static_cast<FileJournal::Kind>(line[0]);
        const QByteArray encoded = line.mid(2);
        const QByteArray decoded = QByteArray::fromPercentEncoding(encoded);
        const QString relative = QString::fromUtf8(decoded);
        // The store writes the clean path from the database's folder, and its data folder lies
        // below that folder.
        const bool plain = relative.toUtf8() == decoded && !decoded.contains('\0') && !QDir::isAbsolutePath(relative)
                           && QDir::cleanPath(relative) == relative && relative != QLatin1String("..")
                           && !relative.startsWith(QLatin1String("../"));
        const QString target = QDir::cleanPath(base.absoluteFilePath(relative));
        if (!plain || data.isEmpty() || !IsStoresOwn(kind, target, data)) {
            reading.suspect = QStringLiteral("line %1 names %2, no sample file of this database")
                                  .arg(i + 1)
                                  .arg(QString::fromLatin1(encoded.left(200)));
            return reading;
        }
        reading.entries.emplace_back(kind, target);
    }
    reading.advice.clear();
    return reading;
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
    // A lower counter is an older copy, a higher one a state after other transactions: only the
    // very state the transaction began in, in its own file, is where it rolled back.
    const bool rolledBack = reading.count && ReadCounter(conn) == reading.count
                            && FileIdOf(conn.Path()) == reading.databaseId;
    return rolledBack ? Record::RolledBack : Record::Unknown;
}

// Takes out the marks of tokens but those of live (journals still on the disk), in one statement:
// one commit at the start, not one a mark.
void ClearMarks(db::Connection& conn, const QSet<QString>& live)
{
    // Each journal that stays is named in a line of its own; beyond this many, the marks wait.
    constexpr qsizetype kMostLive = 1000;
    if (live.size() > kMostLive)
        return;
    try {
        if (!conn.HasTable(kMarks))
            return;
        QString sql = QStringLiteral("DELETE FROM %1").arg(kMarks);
        if (!live.isEmpty())
            sql += QStringLiteral(" WHERE Token NOT IN (%1)").arg(QStringList(live.size(), QStringLiteral("?")).join(u','));
        db::Statement q = conn.Prepare(sql);
        int i = 0;
        for (const QString& token : live)
            q.Bind(++i, token);
        q.Run();
    } catch (const db::Error&) {
        // A mark left over costs nothing; the next start tries again.
    }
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
    // that own its place are the ones from before, and so is their file.
    Settler(const FileOwned& owned, bool held, bool rolledBack)
        : owned_(owned), held_(held), rolledBack_(rolledBack)
    {
    }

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
                Rename(kept, path);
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
        for (const QString& file : modTrendFile::RemoveSampleFiles(path))
            problems_ << QStringLiteral("%1: cannot be removed").arg(file);
        if (!QDir().mkpath(path))
            problems_ << QStringLiteral("%1: cannot be emptied").arg(path);
    }

    static void RemoveMadeFolder(const QString& path) { ::rmdir(Native(path).constData()); }

    QStringList Problems() const { return problems_; }
    // Whether a held settler would have changed a file.
    bool Withheld() const { return withheld_; }

private:
    void Remove(const QString& path)
    {
        if (!IsFile(path))
            return;
        if (held_)
            withheld_ = true;
        else if (::unlink(Native(path).constData()) != 0 && errno != ENOENT)
            problems_ << QStringLiteral("%1: cannot be removed: %2").arg(path, ErrnoText());
    }
    void Rename(const QString& from, const QString& to)
    {
        if (held_)
            withheld_ = true;
        else if (::rename(Native(from).constData(), Native(to).constData()) != 0)
            problems_ << QStringLiteral("%1: cannot be put back: %2").arg(to, ErrnoText());
    }

    const FileOwned& owned_;
    const bool held_;
    const bool rolledBack_;
    bool withheld_ = false;
    QStringList problems_;
};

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
            problems << QStringLiteral("The journal %1 was kept and not settled: %2.%3")
                            .arg(QDir::toNativeSeparators(journal), reading.suspect,
                                 reading.advice.isEmpty() ? QString() : QLatin1Char(' ') + reading.advice);
            sure = sure && reading.otherDatabase;
            continue;
        }
        const std::vector<FileJournal::Entry>& entries = reading.entries;
        const Record record = ReadRecord(conn, reading);
        // A copy of the database put back in place of the file the journal was made beside
        // (another file) has no mark of the transaction, whether or not it committed there, and
        // its rows cannot tell: a row missing may be one the transaction deleted (its file goes)
        // or one this copy never had (the file may hold the only samples of a log of the copy set
        // aside); a placed file without a row may be a store's that rolled back (it goes) or the
        // samples of logs the copy set aside committed. So nothing that could hold samples is
        // removed, emptied or put back: when the journal names none such, it goes; else it stays.
        // So for a copy written over the same file in place, whose counter is lower, and for a
        // database that lost its marks, whose counter is higher.
        Settler settler(owned, record == Record::Unknown, record == Record::RolledBack);
        // A file placed twice by one batch is settled once, by its first entry: the state before.
        QSet<QString> settled;
        for (const auto& [kind, path] : entries) {
            const bool placed = kind == FileJournal::Kind::Placed || kind == FileJournal::Kind::Replaced;
            // A removal whose transaction did not commit removes nothing.
            const bool removed = kind == FileJournal::Kind::Removed && record != Record::RolledBack;
            if ((placed || removed) && !settled.contains(path)) {
                settled.insert(path);
                settler.SettleFile(path, kind == FileJournal::Kind::Replaced);
            }
        }
        for (const auto& [kind, path] : entries)
            if (kind == FileJournal::Kind::Emptied && record != Record::RolledBack)
                settler.SettleFolder(path);
        if (settler.Withheld()) {
            const bool removal = std::any_of(entries.begin(), entries.end(), [](const FileJournal::Entry& e) {
                return e.first == FileJournal::Kind::Removed || e.first == FileJournal::Kind::Emptied;
            });
            problems << QStringLiteral("The journal %1 was kept and not settled: this copy of the database did not "
                                       "record whether the %2 it belongs to was completed (another or an older copy "
                                       "is in its place, or its record of journals was lost), so the sample files "
                                       "it names were kept. Put back the copy of the database it was made for, or "
                                       "remove the journal once those files are not needed.")
                            .arg(QDir::toNativeSeparators(journal),
                                 removal ? QStringLiteral("delete") : QStringLiteral("store"));
            live.insert(reading.token);
            continue;
        }
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            if (it->first == FileJournal::Kind::MadeFolder)
                Settler::RemoveMadeFolder(it->second);
        problems << settler.Problems();
        if (settler.Problems().isEmpty())
            ::unlink(Native(journal).constData());
        else
            live.insert(reading.token);
    }
    // Marks whose journal is gone: settled now, or the program ended between the two, or a
    // store ended before its first note.
    if (sure)
        ClearMarks(conn, live);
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
