#pragma once
// Tells whether any of the files watched was opened (by any name) since the watch began: for
// checks that what is no file of the program's (a FIFO, a device) is refused without being opened.
#include <QFile>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

class OpenWatch {
public:
    explicit OpenWatch(const QStringList& paths) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString& path : paths)
            ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_DONT_FOLLOW);
    }
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool Usable() const { return fd_ >= 0; }
    bool SawOpen() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
};

}  // namespace testsupport
