#include "logs/FileJournal.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/modMain.h"
#include "logs/JournalFormat.h"
#include "logs/TextNumbers.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/UnnamedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logs {

using namespace journal;

namespace {

using ownfiles::ErrnoText;
using ownfiles::Native;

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
        identityError_ = modMain::LoadReason(kTextNoJournalToken, {databasePath_});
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
            *reason = modMain::LoadReason(kTextJournalCounterMoved, {databasePath_, qlonglong(count_)});
            return false;
        }
        conn_.Prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (Token) VALUES (?)").arg(kMarks)).Bind(1, token_).Run();
        return true;
    } catch (const db::Error& e) {
        *reason = modMain::LoadReason(kTextJournalNotMarked, {databasePath_, e.Text()});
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
            *reason = modMain::LoadReason(kTextCannotWriteJournal, {name(0), why});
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
            *reason = modMain::LoadReason(kTextCannotMakeJournal, {path, ErrnoText()});
            return false;
        }
        if (!ownfiles::WriteAll(fd, lines, &why)) {
            *reason = modMain::LoadReason(kTextCannotWriteJournal, {path, why});
            ::close(fd);
            RemoveJournal(path);
            return false;
        }
        fd_ = fd;
        path_ = path;
        size_ = lines.size();
        return true;
    }
    *reason = modMain::LoadReason(kTextCannotMakeJournal, {name(0), ErrnoText(EEXIST)});
    return false;
}

bool FileJournal::Note(const std::vector<Entry>& entries, QString* reason)
{
    if (databasePath_.isEmpty() || entries.empty())
        return true;
    if (identity_.isEmpty() || token_.isEmpty()) {
        // A journal that names no database, or that the database cannot be told of, would never
        // be settled.
        *reason = identityError_.isEmpty() ? modMain::LoadReason(kTextDatabaseNoIdentity, {databasePath_})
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
            *reason = modMain::LoadReason(kTextDatabaseUnreadable, {databasePath_, ErrnoText()});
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
        *reason = modMain::LoadReason(kTextCannotWriteJournal, {path_, why});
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
        *reason = modMain::LoadReason(kTextCannotWriteJournal, {path_, ErrnoText()});
        return false;
    }
    SyncFolder(QFileInfo(path_).path());
    // The mark commits with the transaction or not at all: the start's evidence that it did.
    if (!conn_.InTransaction()) {
        *reason = modMain::LoadReason(kTextJournalNotSynced, {path_});
        return false;
    }
    return Mark(reason);
}

void FileJournal::Committed()
{
    if (fd_ < 0)
        return;
    const QByteArray line = QByteArray(kCommittedLine) + '\n';
    if (ownfiles::WriteAll(fd_, line, nullptr)) {
        size_ += line.size();
    } else if (::ftruncate(fd_, size_) == 0) {
        // A line cut short would make the whole journal unreadable.
        ::lseek(fd_, size_, SEEK_SET);
    }
}

void FileJournal::Finish()
{
    // The mark stays until the next start: taking it out now would be a commit of its own.
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    RemoveJournal(path_);
    path_.clear();
}

}  // namespace logs
