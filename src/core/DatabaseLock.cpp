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

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modMain {

namespace {

constexpr int kAttempts = 5;
constexpr qint64 kMaxHolderBytes = 4096;

using ownfiles::ErrnoText;

// Why the file st describes is no lock file of ours to open, empty, write or remove (a link, a
// FIFO, a device, a folder, a socket, a file with another name), or "" when it is one.
QString NoLockFile(const struct stat& st)
{
    static const ownfiles::Kind kLockFile{"lock file", "the program", std::numeric_limits<qint64>::max(),
                                          reasons::kTextLockFile, reasons::kTextTheProgram};
    return ownfiles::RefusalInPlace(st, kLockFile);
}

// The same for what fd has open: the name may have been given to something else since it was
// looked at. A lock file's reads and writes are then made to wait as any file's are.
QString NoLockFile(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return ErrnoText();
    if (QString why = NoLockFile(st); !why.isEmpty())
        return why;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return QString();
}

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

bool SameFile(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::stat(path.constData(), &named) != 0)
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
    const QByteArray file = QFile::encodeName(path);

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Looked at before it is opened: opening a device may do something already, and what is
        // refused is left as it is. A name that cannot be looked at fails at the open below.
        struct stat seen{};
        if (::lstat(file.constData(), &seen) == 0) {
            if (const QString why = NoLockFile(seen); !why.isEmpty()) {
                errorText_ = modMain::LoadReason(modMain::kTextLockNotWritten, {path, why});
                return Result::Failed;
            }
        }
        // Never through a link, never waiting on a FIFO: the lock file is only ever a regular file.
        const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd >= 0) {
            if (const QString why = NoLockFile(fd); !why.isEmpty()) {
                ::close(fd);
                errorText_ = modMain::LoadReason(modMain::kTextLockNotWritten, {path, why});
                return Result::Failed;
            }
        }
        if (fd < 0) {
            const int err = errno;
            // Cannot write here. Someone may still hold the file (a folder shared read-only with
            // us): tell that apart from a plain failure.
            const int readFd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (readFd >= 0) {
                // Only a lock file of ours is read, or replaced below.
                if (const QString why = NoLockFile(readFd); !why.isEmpty()) {
                    ::close(readFd);
                    errorText_ = modMain::LoadReason(modMain::kTextLockNotWritten, {path, why});
                    return Result::Failed;
                }
                flock probe = WholeFileLock(F_WRLCK);
                const bool held = ::fcntl(readFd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
                if (held) {
                    ReadHolder(readFd);
                    ::close(readFd);
                    return Result::HeldByOther;
                }
                // Nobody holds it: a file left by a run of another account that did not end
                // normally. Replace it when the folder lets us. The read lock keeps a copy that
                // is starting at this moment from locking the old file before its name is gone;
                // one that locks it afterwards finds that the name no longer leads to it.
                flock shared = WholeFileLock(F_RDLCK);
                if (::fcntl(readFd, F_OFD_SETLK, &shared) == 0) {
                    const bool gone = !SameFile(readFd, file) || ::unlink(file.constData()) == 0;
                    ::close(readFd);
                    if (gone)
                        continue;
                } else {
                    // Locked in the meantime.
                    const bool taken = errno == EAGAIN || errno == EACCES;
                    if (taken)
                        ReadHolder(readFd);
                    ::close(readFd);
                    if (taken)
                        return Result::HeldByOther;
                }
            }
            errorText_ = modMain::LoadReason(modMain::kTextLockNotWritten, {path, ErrnoText(err)});
            return Result::Failed;
        }

        flock lock = WholeFileLock(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int err = errno;
            if (err == EAGAIN || err == EACCES) {
                ReadHolder(fd);
                ::close(fd);
                return Result::HeldByOther;
            }
            ::close(fd);
            errorText_ = modMain::LoadReason(modMain::kTextLockNotLocked, {path, ErrnoText(err)});
            return Result::Failed;
        }

        // The holder we waited for may have deleted the file between our open and our lock:
        // then we locked a file that no longer has this name. Start again on the new one.
        if (!SameFile(fd, file)) {
            ::close(fd);
            continue;
        }

        const QByteArray names = (computer + QStringLiteral("\r\n") + user + QStringLiteral("\r\n")).toUtf8();
        if (!WriteAll(fd, names)) {
            const int err = errno;
            ::unlink(file.constData());
            ::close(fd);
            errorText_ = modMain::LoadReason(modMain::kTextLockNotWritten, {path, ErrnoText(err)});
            return Result::Failed;
        }
        fd_ = fd;
        path_ = path;
        return Result::Held;
    }
    errorText_ = modMain::LoadReason(modMain::kTextLockKeptChanging, {path});
    return Result::Failed;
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
