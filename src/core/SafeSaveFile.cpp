#include "core/SafeSaveFile.h"

#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "platform/files/Leftovers.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/UnnamedFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary name: the file's name, kMark, the saving process's number, '-', kRandom letters or
// digits, kEnd.
constexpr char kMark[] = ".zl4-";
constexpr char kEnd[] = ".tmp";
constexpr int kRandom = 6;
constexpr int kPidDigits = 10;
constexpr int kLongestSuffix = sizeof kMark - 1 + kPidDigits + 1 + kRandom + sizeof kEnd - 1;
constexpr int kAttempts = 16;  // names tried before a save gives up on finding a free one

QString ReasonOf(int err) { return ownfiles::ErrnoText(err); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a temporary name of fileName starts with: the name, cut so that the longest temporary name
// still fits the system's limit on a name.
QByteArray TemporaryPrefix(const QByteArray& fileName)
{
    return fileName.left(NAME_MAX - kLongestSuffix) + kMark;
}

QByteArray TemporaryName(const QByteArray& fileName)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray random(kRandom, '\0');
    for (char& c : random)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return TemporaryPrefix(fileName) + QByteArray::number(::getpid()) + '-' + random + kEnd;
}

// The number of the process that made name as a temporary name of fileName; 0 when name has not
// exactly that shape.
pid_t MakerOf(const QByteArray& name, const QByteArray& fileName)
{
    const QByteArray prefix = TemporaryPrefix(fileName);
    const qsizetype endSize = sizeof kEnd - 1;
    if (!name.startsWith(prefix) || !name.endsWith(kEnd))
        return 0;
    const QByteArray middle = name.mid(prefix.size(), name.size() - prefix.size() - endSize);  // "<pid>-<random>"
    const qsizetype dash = middle.size() - kRandom - 1;
    if (dash < 1 || middle[dash] != '-')
        return 0;
    for (qsizetype i = dash + 1; i < middle.size(); ++i) {
        if (!IsLetterOrDigit(middle[i]))
            return 0;
    }
    return ownfiles::ProcessNumber(middle.left(dash), kPidDigits);
}

// Where a symbolic link (or a chain of them) leads, even when nothing is there; path when it is
// no link or the chain does not end. QSaveFile's rule, so that the link stays a link.
QString WhereLinksLead(const QString& path)
{
    QFileInfo info(path);
    int depth = 128;
    while (--depth && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : path;
}

// Removes the leftovers of saves of target, a path that is no link.
void RemoveLeftoversOf(const QString& target)
{
    const QFileInfo info(target);
    const QByteArray fileName = QFile::encodeName(info.fileName());
    if (fileName.isEmpty())
        return;
    ownfiles::RemoveLeftoversOfEndedProcesses(QFile::encodeName(info.path()),
                                              [&fileName](const QByteArray& name) { return MakerOf(name, fileName); });
}

}  // namespace

SafeSaveFile::SafeSaveFile(const QString& path, const ownfiles::Kind* own) : target_(path)
{
    if (own) {
        // Looked at, not followed: what is no regular file stays, and the rename below replaces
        // the name itself, whatever took it meanwhile, never a file a link leads to.
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            Fail(ownfiles::Refusal(st, *own));
            return;
        }
    }
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable()) {
        Fail(QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(path));
        return;
    }
    if (existing.isDir()) {
        Fail(QCoreApplication::translate("QSaveFile", "Filename refers to a directory"));
        return;
    }
    if (!own) {
        target_ = WhereLinksLead(path);
        // A link is followed to a file, never to a device, a FIFO or a socket: the rename below
        // would put the new file in that one's place, wherever it is (/dev/zero, to root).
        struct stat st {};
        if (target_ != path && ::lstat(QFile::encodeName(target_).constData(), &st) == 0 && !S_ISREG(st.st_mode)
            && !S_ISLNK(st.st_mode)) {
            static const ownfiles::Kind kFile{"file", "the program", LLONG_MAX};
            Fail(QStringLiteral("%1: %2").arg(target_, ownfiles::Refusal(st, kFile)));
            return;
        }
    }
    // Before the new file takes room of its own.
    RemoveLeftoversOf(target_);

    const QFileInfo info(target_);
    const QByteArray folder = QFile::encodeName(info.path());
    // Until it has the old file's permissions, the new file is the user's alone.
    const mode_t mode = existing.exists() ? 0600 : 0666;
    fd_ = unnamedfile::Open(folder, mode);
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR) {
        Fail(ReasonOf(errno));
        return;
    }
    if (fd_ < 0) {
        // A file system without unnamed files: the temporary name from the start.
        int err = EEXIST;
        for (int attempt = 0; attempt < kAttempts && fd_ < 0 && err == EEXIST; ++attempt) {
            named_ = folder + '/' + TemporaryName(QFile::encodeName(info.fileName()));
            fd_ = ownfiles::MakeNew(named_, mode);
            err = errno;
        }
        if (fd_ < 0) {
            named_.clear();
            Fail(ReasonOf(err));
            return;
        }
    }
    // Held until the file is closed or the process ends; a file system without locks leaves the
    // process number alone to keep the file from other saves' cleaning.
    ::flock(fd_, LOCK_EX);
    struct stat old {};
    if (existing.exists() && ::stat(QFile::encodeName(target_).constData(), &old) == 0)
        ::fchmod(fd_, old.st_mode & 0777);
}

SafeSaveFile::~SafeSaveFile() { Drop(); }

void SafeSaveFile::Fail(const QString& reason)
{
    if (error_.isEmpty())
        error_ = reason.isEmpty() ? modMain::LoadReason(modMain::kTextFileNotWritten) : reason;
}

void SafeSaveFile::Drop()
{
    // Removed while still locked, so no other save's cleaning takes it first.
    if (!named_.isEmpty())
        ::unlink(named_.constData());
    named_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool SafeSaveFile::Write(const QByteArray& bytes)
{
    if (!error_.isEmpty())
        return false;
    if (fd_ < 0) {
        Fail({});
        return false;
    }
    // Straight to the file: a short write shows where it happens, with the system's reason.
    QString why;
    if (ownfiles::WriteAll(fd_, bytes, &why))
        return true;
    Fail(why);
    return false;
}

bool SafeSaveFile::Commit()
{
    if (error_.isEmpty() && fd_ < 0)
        Fail({});
    // A file system that allots space only when the data goes to the disk reports a full disk
    // here. EINVAL: a file that cannot be synced at all, which loses nothing.
    if (error_.isEmpty() && ::fsync(fd_) != 0 && errno != EINVAL)
        Fail(ReasonOf(errno));
    if (error_.isEmpty()) {
        const QFileInfo info(target_);
        const QByteArray target = QFile::encodeName(target_);
        if (named_.isEmpty()) {
            // The unnamed file takes the place of no file at once; an older file is replaced by a
            // rename from a temporary name.
            int err = 0;
            if (!unnamedfile::Name(fd_, target))
                err = errno;
            for (int attempt = 0; attempt < kAttempts && err == EEXIST; ++attempt) {
                const QByteArray name =
                    QFile::encodeName(info.path()) + '/' + TemporaryName(QFile::encodeName(info.fileName()));
                if (unnamedfile::Name(fd_, name))
                    named_ = name;
                err = named_.isEmpty() ? errno : 0;
            }
            if (err != 0)
                Fail(ReasonOf(err));
        }
        if (error_.isEmpty() && !named_.isEmpty()) {
            if (::rename(named_.constData(), target.constData()) == 0)
                named_.clear();
            else
                Fail(ReasonOf(errno));
        }
    }
    Drop();  // the new file, when it did not take its place; the old one stays
    return error_.isEmpty();
}

QString SafeSaveFile::Save(const QString& path, const QByteArray& bytes, const ownfiles::Kind* own)
{
    SafeSaveFile file(path, own);
    file.Write(bytes);
    file.Commit();
    return file.ErrorText();
}

void SafeSaveFile::RemoveLeftovers(const QString& path, bool own) { RemoveLeftoversOf(own ? path : WhereLinksLead(path)); }
