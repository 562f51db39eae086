/*
 * Runs the instrument's end of a pseudo-terminal. open() sets up both ends and then arms a read
 * notifier, whose onReadable emits received for each chunk read. write sends answers into the
 * master. close() undoes a partly or fully finished open, so open can run again for a new device.
 */
#include "SimPty.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace zl4sim {

SimPty::SimPty(QObject* parent) : QObject(parent) {}

SimPty::~SimPty()
{
    close();
}

bool SimPty::open(QString* error)
{
    // Every failure path releases whatever was already opened, so a failed open leaves the object
    // closed.
    const auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail("grantpt/unlockpt");
    const char* name = ::ptsname(master_);
    if (!name)
        return fail("ptsname");
    path_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0)
        return fail("open slave");
    // Raw mode keeps the line discipline from echoing or translating bytes in either direction.
    termios tio{};
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (!linkPath_.isEmpty()) {
        const QByteArray link = linkPath_.toLocal8Bit();
        ::unlink(link.constData());
        if (::symlink(name, link.constData()) != 0)
            return fail("symlink");
    }
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SimPty::onReadable);
    return true;
}

void SimPty::onReadable()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            emit received(QByteArray(buf, n));
            // A received handler may have closed the port, and reading on would use a descriptor
            // that is gone.
            if (master_ < 0)
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: drained. EIO: no one holds the slave; ours keeps it alive, so rare.
        return;
    }
}

void SimPty::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

void SimPty::close()
{
    if (notifier_) {
        notifier_->setEnabled(false);
        // Deletion is deferred because close may run inside onReadable, which the notifier itself
        // invoked.
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (master_ >= 0 && !linkPath_.isEmpty())
        ::unlink(linkPath_.toLocal8Bit().constData());
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    // Marking both ends closed makes a second close, such as the destructor's after a pull, do
    // nothing.
    slave_ = master_ = -1;
}

} // namespace zl4sim
