#include "logs/LogStore.h"

#include "core/modMain.h"
#include "logs/TextNumbers.h"
#include "logs/modTrendFile.h"
#include "platform/files/OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logs {

namespace {

const QString kSavepoint = QStringLiteral("log_store");

using modTrendFile::kSampleFile;
using ownfiles::ErrnoText;
using ownfiles::Native;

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
            *reason = modMain::LoadReason(kTextCannotMakeFolder, {f, ErrnoText()});
            RemoveFolders(made);
            made.clear();
            return false;
        }
        made << f;
    }
    return true;
}

// Writes bytes as the whole file at path, a name of the store's own, and syncs it; false with
// *reason when any of it could not be written, and then the file is gone. A leftover there of an
// earlier run is replaced only when it is a regular file: anything else stays, and so does what
// a link there leads to.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    return ownfiles::ClearLeftover(path, kSampleFile, reason) && ownfiles::WriteNewFile(path, bytes, reason);
}

// Moves the file at from, a name of the store's own, to the name to, by the rule of every file of
// the program's own (ownfiles::MoveOwnFile): only a regular file, and only over nothing or a
// regular file; anything else at either name stays. False with *why (the refusal or the system's
// words).
bool Move(const QString& from, const QString& to, QString* why)
{
    const QString failure = ownfiles::MoveOwnFile(from, to, kSampleFile);
    if (failure.isEmpty())
        return true;
    *why = failure;
    return false;
}

// Moves the file at path to aside, a name of the store's own, which only a leftover regular file
// of an earlier run may hold; false with *why.
bool SetAside(const QString& path, const QString& aside, QString* why)
{
    if (!ownfiles::ClearLeftover(aside, kSampleFile, why))
        return false;
    QString failure;
    if (Move(path, aside, &failure))
        return true;
    *why = modMain::LoadReason(kTextCannotKeepAside, {failure});
    return false;
}

// Removes the file at path, a name of the store's own, by the rule of every file of the program's
// own (ownfiles::RemoveOwnFile): true when it is gone (or was not there); anything but a file of
// the store's there stays, and *why, when given, says so.
bool Remove(const QString& path, QString* why = nullptr) { return ownfiles::RemoveOwnFile(path, kSampleFile, why); }

// Swaps the files at a and b in one step. False with errno; EINVAL, ENOSYS or EOPNOTSUPP: the
// file system cannot swap names.
bool Exchange(const QString& a, const QString& b)
{
    return ::renameat2(AT_FDCWD, Native(a).constData(), AT_FDCWD, Native(b).constData(), RENAME_EXCHANGE) == 0;
}

QString CannotPutBack(const QString& path, const QString& why)
{
    return modMain::LoadReason(kTextCannotBePutBack, {QDir::toNativeSeparators(path), why});
}

}  // namespace

StoreBatch::StoreBatch(db::Connection& conn) : conn_(conn), journal_(conn), tx_(conn), statements_(conn) {}

StoreBatch::~StoreBatch()
{
    // Nothing left to take back after a commit. A file not as it was stays in the journal.
    if (TakeBack(0, nullptr) && !keepJournal_)
        journal_.Finish();
}

void StoreBatch::Commit()
{
    try {
        if (!failure_.isEmpty())
            throw db::Error(failure_);
        QString why;
        if (!journal_.Sync(&why)) {
            // A journal that cannot be synced in a transaction SQLite already rolled back (a full
            // disk) is a consequence: the error that rolled it back is the reason to show.
            ThrowRolledBackReason();
            throw db::Error(why);
        }
        try {
            tx_.Commit();
        } catch (const db::Error&) {
            ThrowRolledBackReason();
            throw;
        }
        journal_.Committed();
    } catch (const db::Error&) {
        if (TakeBack(0, nullptr) && !keepJournal_)
            journal_.Finish();
        throw;
    }
    for (const PlacedFile& f : placed_) {
        if (f.before == Before::Kept && !Remove(FileJournal::KeptOf(f.path)))
            keepJournal_ = true;  // the next start removes it
    }
    placed_.clear();
    if (!keepJournal_)
        journal_.Finish();
}

void StoreBatch::ThrowRolledBackReason() const
{
    const QString why = conn_.RolledBackBy();
    if (!why.isEmpty())
        throw db::Error(why);
}

bool StoreBatch::KeepsAside(const QString& path) const
{
    for (const PlacedFile& f : placed_)
        if (f.path == path)
            return true;
    return false;
}

void StoreBatch::Unsettled(const QString& why, bool failed)
{
    keepJournal_ = true;
    if (failed && failure_.isEmpty())
        failure_ = why;
}

bool StoreBatch::TakeBack(size_t from, QString* why)
{
    bool back = true;
    while (placed_.size() > from) {
        const PlacedFile& f = placed_.back();
        bool done = true;
        QString failure;
        switch (f.before) {
        case Before::Nothing: done = Remove(f.path, &failure); break;
        case Before::Kept: done = Move(FileJournal::KeptOf(f.path), f.path, &failure); break;
        case Before::SetAside: done = Move(f.aside, f.path, &failure); break;
        case Before::Covered: break;
        }
        if (!done && back && why) {
            *why = f.before == Before::Nothing ? failure : CannotPutBack(f.path, failure);
        }
        back = back && done;
        RemoveFolders(f.madeFolders);
        placed_.pop_back();
    }
    if (!back)
        keepJournal_ = true;
    return back;
}

LogScope::LogScope(StoreBatch& batch) : batch_(batch), firstFile_(batch.placed_.size())
{
    // Some errors (a full disk, an I/O error) make SQLite roll the whole transaction back. A
    // savepoint would then begin a transaction of its own, committed at its release, apart from
    // the batch, whose files a failed commit takes back: so no log is begun after that.
    if (!batch_.conn_.InTransaction()) {
        // The error that rolled it back is the reason to show, not this consequence of it.
        const QString why = batch_.conn_.RolledBackBy();
        throw db::Error(!why.isEmpty() ? why
                                       : modMain::LoadReason(kTextStoreRolledBack,
                                                             {QDir::toNativeSeparators(batch_.conn_.Path())}));
    }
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
    // The rows of the batch's other logs would not match their files: the batch does not commit.
    QString why;
    if (!batch_.TakeBack(firstFile_, &why))
        batch_.Unsettled(why, true);
}

bool LogScope::PutFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    using Before = StoreBatch::Before;
    StoreBatch::PlacedFile placed{path, Before::Nothing, {}, {}};
    // What is at the file's place is kept aside and put back, or replaced, only when it is a
    // regular file: a link, a FIFO or a folder there is none of the store's.
    QString why;
    if (ownfiles::HoldsOther(path, kSampleFile, &why)) {
        if (reason)
            *reason = why;
        return false;
    }
    const bool there = QFileInfo(path).isFile();
    const QStringList missing = MissingFolders(QFileInfo(path).absolutePath());
    std::vector<FileJournal::Entry> notes;
    for (const QString& folder : missing)
        notes.emplace_back(FileJournal::Kind::MadeFolder, folder);
    notes.emplace_back(there ? FileJournal::Kind::Replaced : FileJournal::Kind::Placed, path);
    if (batch_.journal_.Note(notes, &why) && MakeFolders(missing, placed.madeFolders, &why)) {
        // The file it replaces waits aside until the batch commits, unless an earlier file of
        // this batch at the same place holds what a rollback puts back there already: then the
        // file it replaces is that earlier log's, which waits aside until this log is in.
        const bool earlier = batch_.KeepsAside(path);
        if (there && !earlier) {
            placed.before = Before::Kept;
        } else if (earlier) {
            placed.before = Before::SetAside;
            for (size_t i = firstFile_; i < batch_.placed_.size(); ++i)
                if (batch_.placed_[i].path == path)
                    placed.before = Before::Covered;  // this log's own file: its first placement decides
        }
        if (placed.before == Before::SetAside || placed.before == Before::Covered ? PlaceOver(placed, bytes, &why)
                                                                                   : PlaceNew(placed, bytes, &why)) {
            batch_.placed_.push_back(placed);
            return true;
        }
        RemoveFolders(placed.madeFolders);
    }
    if (reason)
        *reason = why;
    return false;
}

bool LogScope::PlaceNew(const StoreBatch::PlacedFile& placed, const QByteArray& bytes, QString* why)
{
    const QString& path = placed.path;
    const QString temporary = FileJournal::TemporaryOf(path);
    const QString kept = FileJournal::KeptOf(path);
    const bool keep = placed.before == StoreBatch::Before::Kept;
    if (!WriteWholeFile(temporary, bytes, why))
        return false;
    if (!keep || SetAside(path, kept, why)) {
        if (Move(temporary, path, why))
            return true;
        if (QString back; keep && !Move(kept, path, &back))
            batch_.Unsettled(CannotPutBack(path, back), true);
    }
    if (!Remove(temporary))
        batch_.Unsettled(*why, false);
    return false;
}

bool LogScope::PlaceOver(StoreBatch::PlacedFile& placed, const QByteArray& bytes, QString* why)
{
    const QString& path = placed.path;
    const QString temporary = FileJournal::TemporaryOf(path);
    // On every road the new bytes are whole on the disk before they take the name: a kill leaves
    // a whole file at the place, old or new, never one cut short while the only whole copy of
    // what was there waits aside.
    if (!WriteWholeFile(temporary, bytes, why))
        return false;
    if (placed.before == StoreBatch::Before::Covered) {
        // This log's own file, which the log's rollback takes back with its first placement.
        if (Move(temporary, path, why))
            return true;
    } else if (Exchange(temporary, path)) {
        // The earlier log's file and the new one swapped names in one step.
        placed.aside = temporary;
        return true;
    } else if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        *why = ErrnoText();
    } else {
        // A file system that cannot swap names: the earlier file goes aside under a name of its
        // own, then the new one is renamed into its place.
        const QString earlier = FileJournal::EarlierOf(path);
        if (!SetAside(path, earlier, why)) {
            // the earlier file stays in its place
        } else if (Move(temporary, path, why)) {
            placed.aside = earlier;
            return true;
        } else if (QString back; !Move(earlier, path, &back)) {
            batch_.Unsettled(CannotPutBack(path, back), true);
        }
    }
    if (!Remove(temporary))
        batch_.Unsettled(*why, false);
    return false;
}

void LogScope::Commit()
{
    try {
        batch_.conn_.Execute(QStringLiteral("RELEASE ") + kSavepoint);
    } catch (const db::Error&) {
        batch_.ThrowRolledBackReason();
        throw;
    }
    done_ = true;
    // The log is in: the files of earlier logs it placed over go; the batch's first placement at
    // each path still takes it back to what was there before the batch.
    for (size_t i = firstFile_; i < batch_.placed_.size(); ++i) {
        StoreBatch::PlacedFile& f = batch_.placed_[i];
        if (f.before == StoreBatch::Before::SetAside) {
            f.before = StoreBatch::Before::Covered;
            if (!Remove(f.aside))
                batch_.Unsettled(QString(), false);  // the next start removes it
        }
    }
}

}  // namespace logs
