#include "platform/files/OwnFiles.h"

#include "platform/files/Reasons.h"

#include <QFile>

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

QString RemovalRefusal(const struct stat& st, const Kind& kind)
{
    if (!S_ISREG(st.st_mode))
        return Refusal(st, kind);
    // The program makes each of its files new under one name and never gives it another: a
    // second name was given by someone else, who may count on it (a hard link to a file of the
    // user's, or one kept as a copy), so the file is not the program's alone to remove or replace.
    if (st.st_nlink > 1)
        return reasons::Say(reasons::kTextHasOtherName,
                            {Word(kind.nounText, kind.noun), Word(kind.writerText, kind.writer)});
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

bool RemoveOwnFile(const QString& path, const Kind& kind, QString* why)
{
    const QByteArray name = Native(path);
    struct stat st{};
    // Looked at by name before it goes: unlink takes whatever is at the name, a link or a FIFO
    // as well, and no open file can be unlinked instead.
    QString refusal;
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;  // nothing there
        refusal = ErrnoText();
    } else if (refusal = RemovalRefusal(st, kind); refusal.isEmpty()) {
        if (::unlink(name.constData()) == 0 || errno == ENOENT)
            return true;
        refusal = ErrnoText();
    }
    Tell(why, Named(path, reasons::Say(reasons::kTextCannotRemove, {refusal})));
    return false;
}

int OpenToAppend(const QString& path, const Kind& kind, QString* why)
{
    const QByteArray name = Native(path);
    struct stat st{};
    // Looked at before it is opened: opening a device may do something already. A file with
    // another name may be the user's, which the lines would be added to.
    if (::lstat(name.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink > 1)) {
        Tell(why, RefusalInPlace(st, kind));
        return -1;
    }
    // Something else may have taken the name since: never through a link, never waiting for a
    // reader, and what is open is looked at again.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        Tell(why, errno == ELOOP ? IsLink(kind) : ErrnoText());
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        Tell(why, S_ISREG(st.st_mode) && st.st_nlink <= 1 ? ErrnoText() : RefusalInPlace(st, kind));
        ::close(fd);
        return -1;
    }
    // A regular file: its writes block as any file's do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

QString ReadOwnFile(const QString& path, const Kind& kind, QByteArray& bytes, bool* unreadable)
{
    bytes.clear();
    if (unreadable)
        *unreadable = false;
    const auto CannotRead = [unreadable] {
        if (unreadable)
            *unreadable = true;
        return ownfiles::CannotRead();
    };
    const QByteArray name = Native(path);
    struct stat st{};
    // Looked at before it is opened: opening a device may do something already.
    if (::lstat(name.constData(), &st) != 0)
        return CannotRead();
    if (QString why = Refusal(st, kind); !why.isEmpty())
        return why;
    // Something else may have taken the name since: never through a link, never waiting for a
    // writer, and what is open is looked at again.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? IsLink(kind) : CannotRead();
    QString why = ::fstat(fd, &st) != 0 ? CannotRead() : Refusal(st, kind);
    if (why.isEmpty())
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
    return why;
}

}  // namespace ownfiles
