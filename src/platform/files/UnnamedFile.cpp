#include "platform/files/UnnamedFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace unnamedfile {

int Open(const QByteArray& folder, mode_t mode)
{
    // The file can be given its name through /proc only.
    if (::access("/proc/self/fd", F_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool Name(int fd, const QByteArray& path)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace unnamedfile
