#include "platform/files/Leftovers.h"

#include "platform/files/OwnFiles.h"

#include <QList>

#include <cerrno>
#include <climits>
#include <csignal>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ownfiles {

namespace {

bool HasEnded(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A file of this user that the rule of every name of the program's own lets go (a second name
// keeps its file when this one goes), holding what its maker leaves: what a killed process leaves.
bool LooksLeftOver(const struct stat& st, LeftContent content)
{
    return MayRemove(st) && st.st_uid == ::geteuid()
           && (content == LeftContent::Any || st.st_size == 0);
}

}  // namespace

pid_t ProcessNumber(const QByteArray& text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits || text[0] == '0')
        return 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
    }
    const qint64 pid = text.toLongLong();
    return pid <= INT_MAX ? pid_t(pid) : 0;
}

void RemoveLeftoversOfEndedProcesses(const QByteArray& folder, const MakerOfName& makerOf, LeftContent content)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.constData()), ::closedir);
    if (!entries)
        return;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(entries.get())) {
        if (makerOf(entry->d_name) != 0)
            names << QByteArray(entry->d_name);
    }
    const int at = ::dirfd(entries.get());
    for (const QByteArray& name : names) {
        struct stat seen {};
        if (::fstatat(at, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !LooksLeftOver(seen, content)
            || !HasEnded(makerOf(name)))
            continue;
        // A file nobody holds locked is no save's in progress, even of a process this system
        // does not see.
        const int fd = ::openat(at, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat now {};
        if (::fstat(fd, &opened) == 0 && SameFile(opened, seen) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(at, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, seen)
            && LooksLeftOver(now, content))
            ::unlinkat(at, name.constData(), 0);
        ::close(fd);
    }
}

}  // namespace ownfiles
