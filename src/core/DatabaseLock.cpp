#include "core/DatabaseLock.h"

#include "core/TextNumbers.h"
#include "core/modMain.h"

#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modMain {

namespace {

constexpr int kAttempts = 5;
constexpr qint64 kMaxHolderBytes = 4096;

using ownfiles::ErrnoText;

const ownfiles::Kind kLockFile{"lock file", "the program", std::numeric_limits<qint64>::max(), reasons::kTextLockFile,
                               reasons::kTextTheProgram};

flock WholeFileLock(short type)
{
    flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    fl.l_pid = 0;  // must be 0 for open-file-description locks
    return fl;
}

// Whether the name itself (not a link there) holds the file open at fd.
bool SameFile(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::lstat(path.constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Writes bytes as the whole of the file open at fd, from its start, and syncs it; errno says why not.
bool WriteAll(int fd, const QByteArray& bytes)
{
    return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && ownfiles::WriteAll(fd, bytes, nullptr)
           && ::fsync(fd) == 0;
}

}  // namespace

DatabaseLock::~DatabaseLock() { Release(); }

QString DatabaseLock::LockPathFor(const QString& databasePath)
{
    return databasePath.left(databasePath.size() - 4) + QStringLiteral(".LCK");
}

QString DatabaseLock::ComputerName() { return QSysInfo::machineHostName(); }

QString DatabaseLock::UserName()
{
    // $USER is the usual source; a session started without it (a service, some terminals)
    // still has an account name, and the "in use" message must name someone.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        if (const passwd* pw = ::getpwuid(::geteuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    return name;
}

void DatabaseLock::ReadHolder(int fd)
{
    QByteArray bytes(kMaxHolderBytes, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
    bytes.resize(n > 0 ? n : 0);
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    holderComputer_ = lines.value(0);
    holderUser_ = lines.value(1);
}

DatabaseLock::Result DatabaseLock::Acquire(const QString& path, const QString& computer, const QString& user)
{
    Release();
    holderComputer_.clear();
    holderUser_.clear();
    errorText_.clear();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (const std::optional<Result> result = TryOnce(path, computer, user))
            return *result;
    }
    errorText_ = modMain::LoadReason(modMain::kTextLockKeptChanging, {path});
    return Result::Failed;
}

DatabaseLock::Result DatabaseLock::Fail(int text, const QString& path, const QString& why)
{
    errorText_ = modMain::LoadReason(text, {path, why});
    return Result::Failed;
}

std::optional<DatabaseLock::Result> DatabaseLock::TryOnce(const QString& path, const QString& computer,
                                                          const QString& user)
{
    const QByteArray file = QFile::encodeName(path);
    // The lock file is written in place (emptied, then its names), so only a regular file of one
    // name is opened for it. A file that cannot be written so (this account may not, or it has
    // another name as well) is still a lock file someone may hold: the road below tells its
    // holder, or replaces its name. What is no regular file is refused there and left as it is.
    QString why;
    const int fd = ownfiles::Open(file, O_RDWR | O_CREAT, 0644, kLockFile, ownfiles::Use::WriteInPlace, &why);
    if (fd < 0)
        return TakeOverUnwritable(path, why);  // the refusal, or the system's words

    flock lock = WholeFileLock(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int err = errno;
        if (err == EAGAIN || err == EACCES) {
            ReadHolder(fd);
            ::close(fd);
            return Result::HeldByOther;
        }
        ::close(fd);
        return Fail(modMain::kTextLockNotLocked, path, ErrnoText(err));
    }

    // The holder we waited for may have deleted the file between our open and our lock:
    // then we locked a file that no longer has this name. Start again on the new one.
    if (!SameFile(fd, file)) {
        ::close(fd);
        return std::nullopt;
    }

    const QByteArray names = (computer + QStringLiteral("\r\n") + user + QStringLiteral("\r\n")).toUtf8();
    if (!WriteAll(fd, names)) {
        const int err = errno;
        ::unlink(file.constData());
        ::close(fd);
        return Fail(modMain::kTextLockNotWritten, path, ErrnoText(err));
    }
    fd_ = fd;
    path_ = path;
    return Result::Held;
}

std::optional<DatabaseLock::Result> DatabaseLock::TakeOverUnwritable(const QString& path, const QString& notWritten)
{
    // Cannot write here. Someone may still hold the file (a folder shared read-only with us, a
    // running copy's file that someone gave a second name): tell that apart from a plain failure.
    // Only a regular file is read, and its name replaced below.
    const QByteArray file = QFile::encodeName(path);
    QString why;
    bool refused = false;
    const int readFd = ownfiles::Open(file, O_RDONLY, 0, kLockFile, ownfiles::Use::Read, &why,
                                      ownfiles::Links::Refuse, nullptr, &refused);
    if (readFd < 0)
        return Fail(modMain::kTextLockNotWritten, path, refused ? why : notWritten);
    flock probe = WholeFileLock(F_WRLCK);
    const bool held = ::fcntl(readFd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (held) {
        ReadHolder(readFd);
        ::close(readFd);
        return Result::HeldByOther;
    }
    // Nobody holds it: a file left by a run of another account that did not end normally, or one
    // with a second name (made by hand, or a copy of the folder made with `cp -al`). Replace it
    // when the folder lets us: its name goes, by the removal rule, which takes nothing from any
    // other name of the file. The read lock keeps a copy that is starting at this moment from
    // locking the old file before its name is gone; one that locks it afterwards finds that the
    // name no longer leads to it.
    flock shared = WholeFileLock(F_RDLCK);
    if (::fcntl(readFd, F_OFD_SETLK, &shared) == 0) {
        const bool gone = !SameFile(readFd, file) || ownfiles::RemovalFailure(path, kLockFile).isEmpty();
        ::close(readFd);
        if (gone)
            return std::nullopt;
    } else {
        // Locked in the meantime.
        const bool taken = errno == EAGAIN || errno == EACCES;
        if (taken)
            ReadHolder(readFd);
        ::close(readFd);
        if (taken)
            return Result::HeldByOther;
    }
    return Fail(modMain::kTextLockNotWritten, path, notWritten);
}

void DatabaseLock::Release()
{
    if (fd_ < 0)
        return;
    const QByteArray file = QFile::encodeName(path_);
    if (SameFile(fd_, file))
        ::unlink(file.constData());
    ::close(fd_);  // ends the lock
    fd_ = -1;
    path_.clear();
}

}  // namespace modMain
