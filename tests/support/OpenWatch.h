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
        // A path that cannot be watched (nothing there yet, too many watches) would read as
        // "never opened": the watch is then unusable, and the test that asserts Usable fails.
        for (const QString& path : paths) {
            if (fd_ < 0 || ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_DONT_FOLLOW) < 0)
                watching_ = false;
        }
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    // Whether every path given is watched.
    bool Usable() const { return fd_ >= 0 && watching_; }
    bool SawOpen() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
    bool watching_ = true;
};

}  // namespace testsupport
