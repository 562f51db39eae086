#include "logs/FileJournal.h"

#include "logs/modTrendFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logs {

namespace {

const QString kJournalTag = QStringLiteral("-files-");

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool WriteAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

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

}  // namespace

FileJournal::FileJournal(const QString& databasePath)
    : databasePath_(databasePath == QLatin1String(":memory:") ? QString() : databasePath)
{
}

FileJournal::~FileJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString FileJournal::TemporaryOf(const QString& path) { return Beside(path, QStringLiteral("."), QStringLiteral(".new")); }
QString FileJournal::KeptOf(const QString& path) { return Beside(path, QStringLiteral("."), QStringLiteral(".kept")); }

bool FileJournal::Note(const std::vector<Entry>& entries, QString* reason)
{
    if (databasePath_.isEmpty() || entries.empty())
        return true;
    const QFileInfo database(databasePath_);
    if (fd_ < 0) {
        // A name of its own for each journal: one a crash left stays for the start to settle.
        for (int n = 0; fd_ < 0; ++n) {
            path_ = database.dir().filePath(
                QStringLiteral("%1%2%3-%4").arg(database.fileName(), kJournalTag).arg(QCoreApplication::applicationPid()).arg(n));
            fd_ = ::open(Native(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
            if (fd_ < 0 && (errno != EEXIST || n >= 1000)) {
                *reason = QStringLiteral("cannot make the journal %1: %2").arg(path_, ErrnoText());
                path_.clear();
                return false;
            }
        }
    }
    // One line an entry: its kind, a blank and the path from the database's folder, with anything
    // that could break the line percent-encoded. One write, so that a crash leaves whole lines.
    QByteArray lines;
    for (const auto& [kind, path] : entries) {
        lines += static_cast<char>(kind);
        lines += ' ';
        lines += QUrl::toPercentEncoding(database.dir().relativeFilePath(path), "/");
        lines += '\n';
    }
    if (!WriteAll(fd_, lines)) {
        *reason = QStringLiteral("cannot write the journal %1: %2").arg(path_, ErrnoText());
        return false;
    }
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
    return true;
}

void FileJournal::Finish()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(Native(path_).constData());
    path_.clear();
}

namespace {

// The entries of a journal's complete lines (a line cut by a crash noted nothing yet done).
std::vector<FileJournal::Entry> ReadJournal(const QString& path)
{
    std::vector<FileJournal::Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QByteArray bytes = file.readAll();
    const QDir base = QFileInfo(path).dir();
    qsizetype from = 0;
    for (qsizetype end; (end = bytes.indexOf('\n', from)) >= 0; from = end + 1) {
        const QByteArray line = bytes.mid(from, end - from);
        if (line.size() < 3 || line[1] != ' ')
            continue;
        const QString relative = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(2)));
        entries.emplace_back(static_cast<FileJournal::Kind>(line[0]), QDir::cleanPath(base.absoluteFilePath(relative)));
    }
    return entries;
}

class Settler {
public:
    explicit Settler(const FileOwned& owned) : owned_(owned) {}

    // A file of the journal: its row decides whether the placed file (or the one it replaced)
    // stays, or whether a file to remove goes; new bytes not yet in place go in any case.
    void SettleFile(const QString& path, bool replaced)
    {
        Remove(FileJournal::TemporaryOf(path));
        const bool owned = owned_(path, false);
        // A file set aside until the commit: it goes once the row's file is in place, else it is
        // back (the file from before, or the row's file caught while it was set aside).
        const QString kept = FileJournal::KeptOf(path);
        if (IsFile(kept)) {
            if (owned && IsFile(path))
                Remove(kept);
            else
                Rename(kept, path);
        }
        // Without a row, a file that was not there before goes; one that was stays as it was.
        if (!owned && !replaced)
            Remove(path);
    }

    void SettleFolder(const QString& path)
    {
        if (owned_(path, true))
            return;
        if (!QDir(path).removeRecursively() || !QDir().mkpath(path))
            problems_ << QStringLiteral("%1: cannot be emptied").arg(path);
    }

    static void RemoveMadeFolder(const QString& path) { ::rmdir(Native(path).constData()); }

    QStringList Problems() const { return problems_; }

private:
    void Remove(const QString& path)
    {
        if (IsFile(path) && ::unlink(Native(path).constData()) != 0 && errno != ENOENT)
            problems_ << QStringLiteral("%1: cannot be removed: %2").arg(path, ErrnoText());
    }
    void Rename(const QString& from, const QString& to)
    {
        if (::rename(Native(from).constData(), Native(to).constData()) != 0)
            problems_ << QStringLiteral("%1: cannot be put back: %2").arg(to, ErrnoText());
    }

    const FileOwned& owned_;
    QStringList problems_;
};

}  // namespace

QStringList CompleteFileJournals(const QString& databasePath, const FileOwned& owned)
{
    QStringList problems;
    if (databasePath.isEmpty())
        return problems;
    const QFileInfo database(databasePath);
    const QDir folder = database.dir();
    const QStringList journals =
        folder.entryList({database.fileName() + kJournalTag + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : journals) {
        const QString journal = folder.filePath(name);
        Settler settler(owned);
        const std::vector<FileJournal::Entry> entries = ReadJournal(journal);
        // A file placed twice by one batch is settled once, by its first entry: the state before.
        QSet<QString> settled;
        for (const auto& [kind, path] : entries) {
            const bool placed = kind == FileJournal::Kind::Placed || kind == FileJournal::Kind::Replaced;
            if ((placed || kind == FileJournal::Kind::Removed) && !settled.contains(path)) {
                settled.insert(path);
                settler.SettleFile(path, kind == FileJournal::Kind::Replaced);
            }
        }
        for (const auto& [kind, path] : entries)
            if (kind == FileJournal::Kind::Emptied)
                settler.SettleFolder(path);
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            if (it->first == FileJournal::Kind::MadeFolder)
                Settler::RemoveMadeFolder(it->second);
        problems << settler.Problems();
        if (settler.Problems().isEmpty())
            ::unlink(Native(journal).constData());
    }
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

bool SampleFileOwned(db::Connection& conn, const QString& dataFolder, const QString& path, bool folder)
{
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString fileName = QFileInfo(target).fileName();
    if (!folder && !fileName.endsWith(QLatin1String(".Dat")))
        return false;
    db::Statement q = conn.Prepare(folder ? QStringLiteral("SELECT Types, FolderID, Names FROM Log_Head")
                                          : QStringLiteral("SELECT Types, FolderID, Names FROM Log_Head "
                                                           "WHERE Names LIKE ? ESCAPE '\\'"));
    if (!folder)
        q.Bind(1, NamesPattern(fileName));
    while (q.Step()) {
        if (!modTrendFile::HasSampleFile(q.ColumnInt64(0)))
            continue;
        const QString file = QDir::cleanPath(
            QFileInfo(modTrendFile::SampleFilePath(dataFolder, q.ColumnText(1), q.ColumnText(2))).absoluteFilePath());
        if (folder ? file.startsWith(target + QLatin1Char('/')) : file == target)
            return true;
    }
    return false;
}

}  // namespace

QStringList CompleteSampleFileJournals(db::Connection& conn, const QString& dataFolder)
{
    return CompleteFileJournals(conn.Path(), [&](const QString& path, bool folder) {
        return SampleFileOwned(conn, dataFolder, path, folder);
    });
}

}  // namespace logs
