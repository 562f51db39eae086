#include "logs/JournalFormat.h"

#include "core/modMain.h"
#include "logs/TextNumbers.h"
#include "logs/modTrendFile.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace logs::journal {

namespace {

// What a journal is when it is read back.
const ownfiles::Kind kJournal{"journal", "the store", FileJournal::kMaxJournalBytes, reasons::kTextJournal,
                              reasons::kTextTheStore};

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
    const QByteArray head = QByteArray(1, kDatabaseTag) + ' ';
    if (!lines[0].startsWith(head) || lines[0].size() == head.size()) {
        reading.suspect = modMain::LoadReason(kTextJournalNoDatabase);
        return reading;
    }
    if (identity.isEmpty()) {
        reading.suspect = modMain::LoadReason(kTextJournalNoIdentity);
        reading.advice.clear();
        return reading;
    }
    // "D <identity> <token> <database file> <counter>"; a journal written before journals had
    // counters has no counter, one written before they had tokens has none of the three.
    const QByteArray named = lines[0].mid(head.size());
    const QByteArray own = identity.toUtf8();
    if (named != own && !named.startsWith(own + ' ')) {
        reading.suspect = modMain::LoadReason(kTextJournalOtherDatabase);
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
            reading.suspect = modMain::LoadReason(kTextJournalBadLine, {1});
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
        // Only as the last line, of a journal that has marks, after at least one entry.
        if (line == kCommittedLine && i == lines.size() - 1 && i > 1 && !reading.token.isEmpty()) {
            reading.committed = true;
            break;
        }
        if (line.size() < 3 || line[1] != ' ' || !QByteArrayLiteral("PRXME").contains(line[0])) {
            reading.suspect = modMain::LoadReason(kTextJournalBadLine, {int(i + 1)});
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
            reading.suspect = modMain::LoadReason(kTextJournalNotOwnFile,
                                                  {int(i + 1), QString::fromLatin1(encoded.left(200))});
            return reading;
        }
        reading.entries.emplace_back(kind, target);
    }
    reading.advice.clear();
    return reading;
}

}  // namespace logs::journal
