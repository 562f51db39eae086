#include "logs/LogStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logs {

namespace {

const QString kSavepoint = QStringLiteral("log_store");

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Removes the folders made for a file (listed outermost first), innermost first; a folder
// that holds anything else stays.
void RemoveFolders(const QStringList& made)
{
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        QDir().rmdir(*it);
}

// The folders of `folder` that do not exist yet, outermost first.
QStringList MissingFolders(const QString& folder)
{
    QStringList missing;
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f);) {
        missing.prepend(f);
        const QString up = QFileInfo(f).path();
        if (up == f)
            break;
        f = up;
    }
    return missing;
}

// Makes the missing folders (outermost first), listing the ones it made.
bool MakeFolders(const QStringList& missing, QStringList& made, QString* reason)
{
    for (const QString& f : missing) {
        if (::mkdir(Native(f).constData(), 0777) != 0) {
            *reason = QStringLiteral("cannot make the folder %1: %2").arg(f, ErrnoText());
            RemoveFolders(made);
            made.clear();
            return false;
        }
        made << f;
    }
    return true;
}

// Writes bytes as the whole file at path and syncs it; false with *reason (the system's words)
// when any of it could not be written, and then the file is gone.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    const QByteArray name = Native(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *reason = ErrnoText();
        return false;
    }
    bool ok = true;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        errno = 0;
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *reason = errno != 0 ? ErrnoText()
                                 : QStringLiteral("only %1 of %2 bytes could be written").arg(done).arg(bytes.size());
            ok = false;
        } else {
            done += n;
        }
    }
    // A file system that allots space only when the data goes to the disk reports a full disk
    // here. EINVAL: a file that cannot be synced at all, which loses nothing.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
        *reason = ErrnoText();
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *reason = ErrnoText();
        ok = false;
    }
    if (!ok)
        ::unlink(name.constData());
    return ok;
}

bool Rename(const QString& from, const QString& to)
{
    return ::rename(Native(from).constData(), Native(to).constData()) == 0;
}

}  // namespace

StoreBatch::StoreBatch(db::Connection& conn) : conn_(conn), journal_(conn), tx_(conn), statements_(conn) {}

StoreBatch::~StoreBatch()
{
    TakeBack(0);  // nothing left to take back after a commit
    journal_.Finish();
}

void StoreBatch::Commit()
{
    try {
        QString why;
        if (!journal_.Sync(&why))
            throw db::Error(why);
        tx_.Commit();
    } catch (const db::Error&) {
        TakeBack(0);
        journal_.Finish();
        throw;
    }
    for (const PlacedFile& f : placed_) {
        if (f.kept)
            ::unlink(Native(FileJournal::KeptOf(f.path)).constData());
    }
    placed_.clear();
    journal_.Finish();
}

bool StoreBatch::KeepsAside(const QString& path) const
{
    for (const PlacedFile& f : placed_)
        if (f.kept && f.path == path)
            return true;
    return false;
}

void StoreBatch::TakeBack(size_t from)
{
    while (placed_.size() > from) {
        const PlacedFile& f = placed_.back();
        if (f.kept)
            Rename(FileJournal::KeptOf(f.path), f.path);
        else
            QFile::remove(f.path);
        RemoveFolders(f.madeFolders);
        placed_.pop_back();
    }
}

LogScope::LogScope(StoreBatch& batch) : batch_(batch), firstFile_(batch.placed_.size())
{
    // Some errors (a full disk, an I/O error) make SQLite roll the whole transaction back. A
    // savepoint would then begin a transaction of its own, committed at its release, apart from
    // the batch, whose files a failed commit takes back: so no log is begun after that.
    if (!batch_.conn_.InTransaction())
        throw db::Error(QStringLiteral("%1: the transaction of the store was rolled back; the log was not stored.")
                            .arg(QDir::toNativeSeparators(batch_.conn_.Path())));
    batch_.conn_.Execute(QStringLiteral("SAVEPOINT ") + kSavepoint);
}

LogScope::~LogScope()
{
    if (done_)
        return;
    try {
        batch_.conn_.Execute(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(kSavepoint));
    } catch (const db::Error&) {
        // The batch's own rollback (its commit fails after this) takes the rows back instead.
    }
    batch_.TakeBack(firstFile_);
}

bool LogScope::PutFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    StoreBatch::PlacedFile placed{path, false, {}};
    const QString temporary = FileJournal::TemporaryOf(path);
    const QString kept = FileJournal::KeptOf(path);
    const QStringList missing = MissingFolders(QFileInfo(path).absolutePath());
    std::vector<FileJournal::Entry> notes;
    for (const QString& folder : missing)
        notes.emplace_back(FileJournal::Kind::MadeFolder, folder);
    notes.emplace_back(QFileInfo(path).isFile() ? FileJournal::Kind::Replaced : FileJournal::Kind::Placed, path);
    QString why;
    if (batch_.journal_.Note(notes, &why) && MakeFolders(missing, placed.madeFolders, &why)) {
        if (WriteWholeFile(temporary, bytes, &why)) {
            // The file it replaces waits aside until the batch commits, unless an earlier file of
            // this batch at the same place keeps the one from before the batch there already.
            const bool keep = QFileInfo(path).isFile() && !batch_.KeepsAside(path);
            if (keep && !Rename(path, kept)) {
                why = QStringLiteral("cannot keep the old file aside: %1").arg(ErrnoText());
            } else {
                placed.kept = keep;
                if (Rename(temporary, path)) {
                    batch_.placed_.push_back(placed);
                    return true;
                }
                why = ErrnoText();
                if (keep)
                    Rename(kept, path);
            }
            ::unlink(Native(temporary).constData());
        }
        RemoveFolders(placed.madeFolders);
    }
    if (reason)
        *reason = why;
    return false;
}

void LogScope::Commit()
{
    batch_.conn_.Execute(QStringLiteral("RELEASE ") + kSavepoint);
    done_ = true;
}

}  // namespace logs
