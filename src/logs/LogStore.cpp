#include "logs/LogStore.h"

#include "core/SafeSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace logs {

namespace {

const QString kSavepoint = QStringLiteral("log_store");

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Removes the folders made for a file (listed outermost first), innermost first; a folder
// that holds anything else stays.
void RemoveFolders(const QStringList& made)
{
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        QDir().rmdir(*it);
}

// Makes the missing folders of `folder`, listing the ones it made (outermost first).
bool MakeFolders(const QString& folder, QStringList& made, QString* reason)
{
    QStringList missing;
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f);) {
        missing.prepend(f);
        const QString up = QFileInfo(f).path();
        if (up == f)
            break;
        f = up;
    }
    for (const QString& f : missing) {
        if (::mkdir(QFile::encodeName(f).constData(), 0777) != 0) {
            *reason = QStringLiteral("cannot make the folder %1: %2").arg(f, ErrnoText());
            RemoveFolders(made);
            made.clear();
            return false;
        }
        made << f;
    }
    return true;
}

// Keeps the file at path aside under a hidden name beside it (a second link to it, or a copy
// where the file system has no links), so that it can be put back.
bool KeepAside(const QString& path, QString& kept, QString* reason)
{
    const QFileInfo info(path);
    const QByteArray from = QFile::encodeName(path);
    for (int n = 0; n < 1000; ++n) {
        const QString name = info.dir().filePath(QStringLiteral(".%1.kept%2").arg(info.fileName()).arg(n));
        if (::link(from.constData(), QFile::encodeName(name).constData()) == 0) {
            kept = name;
            return true;
        }
        if (errno == EEXIST)
            continue;
        const QString linkError = ErrnoText();
        if (QFile::copy(path, name)) {
            kept = name;
            return true;
        }
        *reason = QStringLiteral("cannot keep the old file aside: %1").arg(linkError);
        return false;
    }
    *reason = QStringLiteral("cannot keep the old file aside: no free name");
    return false;
}

}  // namespace

StoreBatch::StoreBatch(db::Connection& conn) : conn_(conn), tx_(conn), statements_(conn) {}

StoreBatch::~StoreBatch()
{
    TakeBack(0);  // nothing left to take back after a commit
}

void StoreBatch::Commit()
{
    try {
        tx_.Commit();
    } catch (const db::Error&) {
        TakeBack(0);
        throw;
    }
    for (const PlacedFile& f : placed_) {
        if (!f.keptCopy.isEmpty())
            QFile::remove(f.keptCopy);
    }
    placed_.clear();
}

void StoreBatch::TakeBack(size_t from)
{
    while (placed_.size() > from) {
        const PlacedFile& f = placed_.back();
        if (f.keptCopy.isEmpty())
            QFile::remove(f.path);
        else
            ::rename(QFile::encodeName(f.keptCopy).constData(), QFile::encodeName(f.path).constData());
        RemoveFolders(f.madeFolders);
        placed_.pop_back();
    }
}

LogScope::LogScope(StoreBatch& batch) : batch_(batch), firstFile_(batch.placed_.size())
{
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
    StoreBatch::PlacedFile placed{path, {}, {}};
    QString why;
    if (MakeFolders(QFileInfo(path).absolutePath(), placed.madeFolders, &why)) {
        {
            SafeSaveFile file(path);
            // The file it replaces is kept aside only once the new one is written.
            if (file.Write(bytes) && (!QFileInfo(path).isFile() || KeepAside(path, placed.keptCopy, &why))
                && file.Commit()) {
                batch_.placed_.push_back(placed);
                return true;
            }
            if (why.isEmpty())
                why = file.ErrorText();
        }  // the temporary file of a file not put in place goes with it
        if (!placed.keptCopy.isEmpty())
            QFile::remove(placed.keptCopy);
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
