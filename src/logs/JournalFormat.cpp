#include "logs/JournalFormat.h"

#include "core/modMain.h"
#include "logs/TextNumbers.h"
#include "logs/modTrendFile.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"
#include "platform/files/Shown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logs::journal {

namespace {

// The data folder of a journal's lines and the real paths of the folders on their way, each
// worked out once for the journal: a journal of a large store or delete names tens of thousands of
// files in a few folders, and working the real path out again for every line (a readlink for each
// part of the path) held the start for seconds before its window showed.
class OwnFolders {
public:
    // data: clean and absolute.
    explicit OwnFolders(const QString& data) : data_(data), real_(QFileInfo(data).canonicalFilePath()) {}

    const QString& Data() const { return data_; }
    // The data folder's real path ("" when it is not there).
    const QString& Real() const { return real_; }
    // The real path of the folder at lexical (a folder below the data folder), "" when it is not
    // there.
    const QString& RealOf(const QString& lexical)
    {
        auto it = reals_.constFind(lexical);
        if (it == reals_.constEnd())
            it = reals_.insert(lexical, QFileInfo(lexical).canonicalFilePath());
        return *it;
    }

private:
    const QString data_;
    const QString real_;
    QHash<QString, QString> reals_;
};

// Whether path (clean and absolute) names what the store writes inside the data folder of
// folders for a line of the kind: a sample file <yy>/<mm>/<name>.Dat, a folder made for one (the
// data folder, a year or a month folder) or the data folder emptied, reached through no link that
// leads elsewhere.
bool IsStoresOwn(FileJournal::Kind kind, const QString& path, OwnFolders& folders)
{
    const QString& data = folders.Data();
    QStringList parts;
    if (path != data) {
        if (!path.startsWith(data + QLatin1Char('/')))
            return false;
        parts = path.mid(data.size() + 1).split(QLatin1Char('/'));
    }
    qsizetype depth = parts.size();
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
        depth = 2;
        break;
    }
    for (qsizetype i = 0; i < depth; ++i)
        if (!modTrendFile::IsSampleFolderName(parts[i]))
            return false;
    // A folder on the way that is there must be the one its name says under the data folder's
    // real path.
    QString lexical = data;
    QString real = folders.Real();
    for (qsizetype i = 0; i < depth; ++i) {
        lexical += QLatin1Char('/') + parts[i];
        real += QLatin1Char('/') + parts[i];
        const QString& actual = folders.RealOf(lexical);
        if (actual.isEmpty())
            break;  // not there, nor anything below it
        if (actual != real)
            return false;
    }
    return true;
}

// The advice on a suspect journal.
QString RemoveIt() { return modMain::LoadReason(kTextJournalNamesNoFile); }
QString NeverSettled() { return modMain::LoadReason(kTextJournalNeverSettled); }
QString PutBackItsDatabase() { return modMain::LoadReason(kTextJournalPutBack); }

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

// The reason a line of kUnfinishedTag keeps, as it is shown later: a line of the settling's, with
// a path in it, of one line and at most this many characters.
constexpr shown::Bound kUnfinishedReason{2000};

QByteArray UnfinishedLine(const QString& why)
{
    return QByteArray(1, kUnfinishedTag) + ' ' + QUrl::toPercentEncoding(shown::Text(why, kUnfinishedReason)) + '\n';
}

// The reason a line of kUnfinishedTag holds, "" when it is not one as a start writes it: text
// as shown, percent-encoded.
QString UnfinishedReason(const QByteArray& line)
{
    if (line.size() < 3 || line[1] != ' ')
        return {};
    const QByteArray encoded = line.mid(2);
    const QByteArray decoded = QByteArray::fromPercentEncoding(encoded);
    const QString why = QString::fromUtf8(decoded);
    if (why.toUtf8() != decoded || shown::Text(why, kUnfinishedReason) != why
        || QUrl::toPercentEncoding(why) != encoded)
        return {};
    return why;
}

// Reads a journal's first line into reading: "D <identity> <token> <database file> <counter>";
// a journal written before journals had counters has no counter, one written before they had
// tokens has none of the three. False, with why in reading, when it is not this database's line.
bool ReadHead(const QByteArray& line, const QString& identity, JournalReading& reading)
{
    const QByteArray head = QByteArray(1, kDatabaseTag) + ' ';
    if (!line.startsWith(head) || line.size() == head.size()) {
        reading.suspect = modMain::LoadReason(kTextJournalNoDatabase);
        return false;
    }
    if (identity.isEmpty()) {
        reading.suspect = modMain::LoadReason(kTextJournalNoIdentity);
        reading.advice.clear();
        return false;
    }
    const QByteArray named = line.mid(head.size());
    const QByteArray own = identity.toUtf8();
    if (named != own && !named.startsWith(own + ' ')) {
        reading.suspect = modMain::LoadReason(kTextJournalOtherDatabase);
        reading.advice = PutBackItsDatabase();
        reading.otherDatabase = true;
        return false;
    }
    if (named == own)
        return true;
    const QList<QByteArray> marks = named.mid(own.size() + 1).split(' ');
    bool counted = marks.size() == 3;
    const qlonglong count = counted ? marks[2].toLongLong(&counted) : 0;
    if ((marks.size() != 2 && !counted) || (counted && (count < 0 || !IsMadeOf(marks[2], "0123456789")))
        || !IsMadeOf(marks[0], "0123456789abcdef-") || !IsMadeOf(marks[1], "0123456789:")) {
        reading.suspect = modMain::LoadReason(kTextJournalBadLine, {1});
        return false;
    }
    reading.token = QString::fromLatin1(marks[0]);
    reading.databaseId = marks[1];
    if (counted)
        reading.count = count;
    return true;
}

// Whether the system can name a file at path at all: below its limit of a path (PATH_MAX, with
// the ending zero) and of each name in it (NAME_MAX). A file the store wrote is one it could name.
bool SystemCanName(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.size() >= PATH_MAX)
        return false;
    // No name in a path is longer than the path: the usual path, read for every line of a
    // journal, needs no split.
    if (native.size() <= NAME_MAX)
        return true;
    for (const QByteArray& name : native.split('/'))
        if (name.size() > NAME_MAX)
            return false;
    return true;
}

// The path a line of an entry names (encoded as the store writes it: percent-encoded, relative to
// base, the database's folder), when it is one the store writes for a line of the kind in the
// data folder of folders; nothing else. A name longer than the system can give is not even
// decoded: a journal may be damaged or planted, and a line of megabytes reaching the settling and
// its messages held the start for minutes.
std::optional<QString> OwnTarget(FileJournal::Kind kind, const QByteArray& encoded, const QDir& base,
                                 OwnFolders* folders)
{
    // Each byte of a path percent-encoded takes three at most.
    if (folders == nullptr || encoded.size() >= 3 * qsizetype(PATH_MAX))
        return std::nullopt;
    const QByteArray decoded = QByteArray::fromPercentEncoding(encoded);
    const QString relative = QString::fromUtf8(decoded);
    // The store writes the clean path from the database's folder, and its data folder lies
    // below that folder.
    const bool plain = relative.toUtf8() == decoded && !decoded.contains('\0') && !QDir::isAbsolutePath(relative)
                       && QDir::cleanPath(relative) == relative && relative != QLatin1String("..")
                       && !relative.startsWith(QLatin1String("../"));
    if (!plain)
        return std::nullopt;
    const QString target = QDir::cleanPath(base.absoluteFilePath(relative));
    if (!SystemCanName(target) || !IsStoresOwn(kind, target, *folders))
        return std::nullopt;
    return target;
}

// Reads the lines after the first into reading's entries, the line saying the transaction
// committed and those of starts that could not settle it; data is the data folder (clean and
// absolute, "" when there is none). False, with why in reading, at the first line that is not
// the store's.
bool ReadEntries(const QList<QByteArray>& lines, const QDir& base, const QString& data, JournalReading& reading)
{
    std::optional<OwnFolders> folders;
    if (!data.isEmpty())
        folders.emplace(data);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // Only as the last line, of a journal that has marks, after at least one entry.
        if (line == kCommittedLine && i == lines.size() - 1 && i > 1 && !reading.token.isEmpty()
            && !reading.unfinished) {
            reading.committed = true;
            break;
        }
        // Only after the entries, of a journal that has marks, each with its reason; the last one
        // tells.
        if (!line.isEmpty() && line[0] == kUnfinishedTag) {
            const QString why = UnfinishedReason(line);
            if (i == 1 || reading.token.isEmpty() || why.isEmpty()) {
                reading.suspect = modMain::LoadReason(kTextJournalBadLine, {int(i + 1)});
                return false;
            }
            reading.unfinished = why;
            continue;
        }
        if (reading.unfinished || line.size() < 3 || line[1] != ' ' || !QByteArrayLiteral("PRXME").contains(line[0])) {
            reading.suspect = modMain::LoadReason(kTextJournalBadLine, {int(i + 1)});
            return false;
        }
        const auto kind = static_cast<FileJournal::Kind>(line[0]);
        const QByteArray encoded = line.mid(2);
        const std::optional<QString> target = OwnTarget(kind, encoded, base, folders ? &*folders : nullptr);
        if (!target) {
            // Named as the path it writes, as far as a user can read it in one line.
            constexpr shown::Bound kShownName{200};
            const QString named = shown::Bytes(encoded, kShownName, shown::Encoding::PercentEncodedUtf8);
            reading.suspect = modMain::LoadReason(kTextJournalNotOwnFile, {int(i + 1), named});
            return false;
        }
        reading.entries.emplace_back(kind, *target);
    }
    return true;
}

}  // namespace

// The device and inode of the file at path ("<device>:<inode>"), "" when it cannot be read.
QByteArray FileIdOf(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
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
    bool unreadable = false;
    reading.suspect = ownfiles::ReadOwnFile(path, kJournal, bytes, &unreadable);
    reading.size = bytes.size();
    if (!reading.suspect.isEmpty()) {
        // A journal that could not be read this time may be read another; whatever else has the
        // name is no journal the store wrote.
        if (!unreadable)
            reading.advice = NeverSettled();
        return reading;
    }
    // From here on, what the file holds decides, and it holds the same at every start.
    reading.advice = NeverSettled();
    if (bytes.isEmpty()) {
        reading.suspect = modMain::LoadReason(kTextJournalEmpty);
        reading.advice = RemoveIt();
        return reading;
    }
    if (!bytes.endsWith('\n')) {
        reading.suspect = modMain::LoadReason(kTextJournalCutShort);
        return reading;
    }
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    if (!ReadHead(lines[0], identity, reading))
        return reading;
    const QString data = dataFolder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    if (ReadEntries(lines, QFileInfo(path).absoluteDir(), data, reading))
        reading.advice.clear();
    return reading;
}

void NoteUnfinished(const QString& path, const JournalReading& reading, const QString& why)
{
    const QByteArray line = UnfinishedLine(why);
    if (reading.unfinished == UnfinishedReason(line.chopped(1)))
        return;
    // The journal is the store's own file, read a moment ago: what has the name now is added to
    // only when it may be written in place and is still of the size read.
    const int fd = ownfiles::Open(path, O_WRONLY | O_APPEND, kJournal, ownfiles::Use::WriteInPlace, nullptr);
    if (fd < 0)
        return;
    struct stat st{};
    QString unwritten;  // the journal stays as it was: its line says what it did before
    if (::fstat(fd, &st) == 0 && st.st_size == reading.size && !ownfiles::WriteAll(fd, line, &unwritten)) {
        // A line cut short would make the whole journal unreadable.
        (void)!::ftruncate(fd, reading.size);
    }
    ::close(fd);
}

}  // namespace logs::journal
