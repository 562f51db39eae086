#include "platform/files/OwnFiles.h"

#include "platform/files/Reasons.h"

#include <QFile>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace ownfiles {

namespace {

QString Word(int text, const char* words) { return text != 0 ? reasons::Say(text) : QString::fromUtf8(words); }

QString IsLink(const Kind& kind)
{
    return reasons::Say(reasons::kTextIsLink, {Word(kind.nounText, kind.noun), Word(kind.writerText, kind.writer)});
}

QString TooLarge(const Kind& kind)
{
    return reasons::Say(reasons::kTextTooLarge, {Word(kind.nounText, kind.noun), Word(kind.writerText, kind.writer),
                                                 QString::number(kind.maxBytes)});
}

QString Named(const QString& path, const QString& why) { return QStringLiteral("%1: %2").arg(path, why); }

void Tell(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

}  // namespace

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString ErrnoText(int err) { return reasons::SystemReason(err); }

QString CannotRead(int err) { return reasons::Say(reasons::kTextCannotRead, {ErrnoText(err)}); }

QString Refusal(const struct stat& st, const Kind& kind)
{
    if (S_ISLNK(st.st_mode))
        return IsLink(kind);
    if (!S_ISREG(st.st_mode)) {
        return reasons::Say(S_ISFIFO(st.st_mode)   ? reasons::kTextIsFifo
                            : S_ISDIR(st.st_mode)  ? reasons::kTextIsFolder
                            : S_ISSOCK(st.st_mode) ? reasons::kTextIsSocket
                                                   : reasons::kTextIsDevice);
    }
    if (st.st_size > kind.maxBytes)
        return TooLarge(kind);
    return QString();
}

QString RefusalInPlace(const struct stat& st, const Kind& kind)
{
    if (QString why = Refusal(st, kind); !why.isEmpty())
        return why;
    if (st.st_nlink > 1)
        return reasons::Say(reasons::kTextHasOtherName,
                            {Word(kind.nounText, kind.noun), Word(kind.writerText, kind.writer)});
    return QString();
}

namespace {

// What an open may wait on (a FIFO's other end) or act on (a device), and a socket, which no
// open of a file's name may reach.
bool IsNoFile(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISSOCK(mode); }

}  // namespace

QString RefusalFor(const struct stat& st, const Kind& kind, Use use)
{
    switch (use) {
    case Use::Read:
        return Refusal(st, kind);
    case Use::WriteInPlace:
        return RefusalInPlace(st, kind);
    case Use::AsFound:
        return IsNoFile(st.st_mode) ? Refusal(st, kind) : QString();
    }
    return QString();
}

int Open(const QByteArray& name, int flags, mode_t mode, const Kind& kind, Use use, QString* why, Links links,
         SystemOpen open, bool* refused)
{
    const bool follow = links == Links::Follow;
    if (refused)
        *refused = false;
    const auto refuse = [why, refused](const QString& text) {
        Tell(why, text);
        if (refused)
            *refused = true;
        errno = ENXIO;
        return -1;
    };
    struct stat st{};
    // Looked at before it is opened: opening a device may do something already. A name that
    // cannot be looked at (nothing there yet) is for the open to make or to fail on.
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) == 0) {
        if (QString refusal = RefusalFor(st, kind, use); !refusal.isEmpty())
            return refuse(refusal);
    }
    // Something else may have taken the name since: never through a link (unless followed on
    // purpose), never waiting, and what is open is looked at again.
    const int openFlags = flags | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    const int fd = open ? open(name.constData(), openFlags, int(mode)) : ::open(name.constData(), openFlags, mode);
    const auto fail = [why](int err) {
        Tell(why, ErrnoText(err));
        errno = err;
        return -1;
    };
    if (fd < 0)
        return errno == ELOOP && !follow ? refuse(IsLink(kind)) : fail(errno);
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    if (QString refusal = RefusalFor(st, kind, use); !refusal.isEmpty()) {
        ::close(fd);
        return refuse(refusal);
    }
    // A file: its reads and writes block as any file's do.
    if ((flags & O_NONBLOCK) == 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int Open(const QString& path, int flags, const Kind& kind, Use use, QString* why, Links links)
{
    return Open(Native(path), flags, 0666, kind, use, why, links);
}

int MakeNew(const QByteArray& nativePath, mode_t mode)
{
    return ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int MakeNew(const QString& path, mode_t mode) { return MakeNew(Native(path), mode); }

bool WriteAll(int fd, const QByteArray& bytes, QString* why)
{
    for (qsizetype done = 0; done < bytes.size();) {
        errno = 0;
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = errno;
            if (why)
                *why = err != 0 ? ErrnoText(err)
                                : reasons::Say(reasons::kTextPartWritten,
                                               {QString::number(done), QString::number(bytes.size())});
            errno = err;
            return false;
        }
        done += n;
    }
    return true;
}

bool WriteNewFile(const QString& path, const QByteArray& bytes, QString* why)
{
    const int fd = MakeNew(path, 0666);
    if (fd < 0) {
        Tell(why, ErrnoText());
        return false;
    }
    bool ok = WriteAll(fd, bytes, why);
    // A file system that allots space only when the data goes to the disk reports a full disk
    // here. EINVAL: a file that cannot be synced at all, which loses nothing.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
        Tell(why, ErrnoText());
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        Tell(why, ErrnoText());
        ok = false;
    }
    if (!ok)
        ::unlink(Native(path).constData());  // the file it made, which nothing else has opened
    return ok;
}

bool MayRemove(const struct stat& st) { return S_ISREG(st.st_mode); }

QString RemovalRefusal(const struct stat& st, const Kind& kind)
{
    // A removal reads nothing, so no bound counts; and a name that goes takes nothing from another
    // name of the same file, so a file with a second name goes as well.
    if (!MayRemove(st))
        return Refusal(st, kind);
    return QString();
}

bool HoldsOther(const QString& path, const Kind& kind, QString* why)
{
    struct stat st{};
    if (::lstat(Native(path).constData(), &st) != 0)
        return false;
    const QString refusal = RemovalRefusal(st, kind);
    if (refusal.isEmpty())
        return false;
    Tell(why, Named(path, refusal));
    return true;
}

QString RemovalFailure(const QString& path, const Kind& kind)
{
    const QByteArray name = Native(path);
    struct stat st{};
    // Looked at by name before it goes: unlink takes whatever is at the name, a link or a FIFO
    // as well, and no open file can be unlinked instead.
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? QString() : ErrnoText();  // nothing there, or a name that cannot be looked at
    if (QString refusal = RemovalRefusal(st, kind); !refusal.isEmpty())
        return refusal;
    if (::unlink(name.constData()) == 0 || errno == ENOENT)
        return QString();
    return ErrnoText();
}

bool RemoveOwnFile(const QString& path, const Kind& kind, QString* why)
{
    const QString failure = RemovalFailure(path, kind);
    if (failure.isEmpty())
        return true;
    Tell(why, Named(path, reasons::Say(reasons::kTextCannotRemove, {failure})));
    return false;
}

QString MoveOwnFile(const QString& from, const QString& to, const Kind& kind, MoveStop* stop, Replace replace)
{
    const auto stopped = [stop](MoveStop where, const QString& why) {
        if (stop)
            *stop = where;
        return why;
    };
    const QByteArray source = Native(from);
    const QByteArray target = Native(to);
    struct stat st{};
    // Looked at by name, as a removal looks: rename takes whatever is at either name.
    if (::lstat(source.constData(), &st) != 0)
        return stopped(MoveStop::Source, ErrnoText());
    if (QString refusal = RemovalRefusal(st, kind); !refusal.isEmpty())
        return stopped(MoveStop::Source, refusal);
    if (::lstat(target.constData(), &st) == 0) {
        if (replace == Replace::No)
            return stopped(MoveStop::Target, ErrnoText(EEXIST));
        if (QString refusal = RemovalRefusal(st, kind); !refusal.isEmpty())
            return stopped(MoveStop::Target, refusal);
    } else if (errno != ENOENT) {
        return stopped(MoveStop::System, ErrnoText());
    }
    int moved = -1;
    if (replace == Replace::No) {
        // What took the name since the look is not replaced either; a file system that cannot
        // refuse to replace has the look alone.
        moved = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EEXIST)
            return stopped(MoveStop::Target, ErrnoText());
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            moved = ::rename(source.constData(), target.constData());
    } else {
        moved = ::rename(source.constData(), target.constData());
    }
    if (moved != 0)
        return stopped(MoveStop::System, ErrnoText());
    return stopped(MoveStop::None, QString());
}

int OpenToAppend(const QString& path, const Kind& kind, QString* why)
{
    return Open(path, O_WRONLY | O_APPEND | O_CREAT, kind, Use::WriteInPlace, why);
}

QString ReadOwnFile(const QString& path, const Kind& kind, QByteArray& bytes, bool* unreadable, Links links,
                    struct stat* read)
{
    bytes.clear();
    if (unreadable)
        *unreadable = false;
    const auto CannotRead = [unreadable](int err = errno) {
        if (unreadable)
            *unreadable = true;
        return ownfiles::CannotRead(err);
    };
    QString why;
    bool refused = false;
    // Nothing at the name is a file that cannot be read, as is one the system does not open.
    const int fd = Open(Native(path), O_RDONLY, 0, kind, Use::Read, &why, links, nullptr, &refused);
    if (fd < 0)
        return refused ? why : CannotRead();
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        why = CannotRead();
    else
        bytes.reserve(static_cast<qsizetype>(st.st_size));
    // One byte past the bound at most: a file that grows meanwhile is refused as well.
    char buffer[65536];
    while (why.isEmpty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            why = CannotRead();
        else if (n > 0 && bytes.size() + n > kind.maxBytes)
            why = TooLarge(kind);
        else if (n > 0)
            bytes.append(buffer, n);
    }
    ::close(fd);
    if (!why.isEmpty())
        bytes.clear();
    else if (read)
        *read = st;
    return why;
}

}  // namespace ownfiles
