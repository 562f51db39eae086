/*
 * Turns SIGTERM, SIGINT and SIGHUP into a staged shutdown run on the Qt event loop. The handler
 * only records the request and writes one byte into a socket pair; a QSocketNotifier on the read
 * end then calls Asked outside signal context. Asked starts a 20 ms repeating timer whose Step
 * ends the operation, closes the top popup or modal, waits for the operation, and finally closes
 * the window or quits. The destructor restores default handlers before closing the pair.
 */
#include "app/EndOnSignal.h"

#include "core/EndRequest.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Global because the handler gets only the signal number; -1 marks an unopened or closed end.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    endrequest::Ask();
    const char c = 1;
    // If the non-blocking pair is full, unread bytes are already waiting, so the notifier still
    // fires and the lost byte does not matter.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
    errno = savedErrno;
}

// Sets what SIGTERM, SIGINT and SIGHUP do.
void HandleEndingSignals(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

}  // namespace

EndOnSignal::EndOnSignal()
{
    closer_.setInterval(20);
    QObject::connect(&closer_, &QTimer::timeout, [this] { Step(); });
    // Without the pair no handler is installed, so the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char c[16];
        // Drains every byte, so several signals give one wake-up; the non-blocking read returns -1
        // once the pair is empty.
        while (::read(g_signalPipe[0], c, sizeof c) > 0) {
        }
        Asked();
    });
    HandleEndingSignals(OnSignal);
}

EndOnSignal::~EndOnSignal()
{
    // Default handlers come back first, so no signal arrives while the pair is closed.
    HandleEndingSignals(SIG_DFL);
    notifier_.reset();
    for (int& fd : g_signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool EndOnSignal::Asked()
{
    if (!endrequest::Asked())
        return false;
    // Only the first call starts the timer; the immediate Step spares the first 20 ms wait.
    if (!closer_.isActive()) {
        closer_.start();
        Step();
    }
    return true;
}

void EndOnSignal::WindowRunning(QWidget& window, std::function<void()> close)
{
    window_ = &window;
    close_ = std::move(close);
}

void EndOnSignal::Step()
{
    if (EndOperation)
        EndOperation();
    // Only one window closes per tick, so its nested event loop can return. The next tick handles
    // whatever the returning code opens.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    // The operation comes back on its own road first (a store commits or rolls back whole); the
    // window's close would take the database from under it.
    if (OperationRunning && OperationRunning())
        return;
    // Before WindowRunning there is nothing to close, and main ends the run itself.
    if (window_ == nullptr)
        return;
    if (window_->isVisible())
        close_();
    else
        QApplication::quit();
}
