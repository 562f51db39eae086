#pragma once
// Ends the program when SIGTERM, SIGINT or SIGHUP asks for it (a logout, a shutdown, a service
// stop), as cleanly as the Exit button would but without its question:
//   1. the instrument operation that runs is ended as its Cancel ends it, at once whatever it
//      waits for, and nothing more is sent to the instrument (no removal, no switch-off);
//   2. every box or dialog open (and any that the code it returns to opens next) is closed as
//      cancelled: each runs an event loop of its own, in which the window's close cannot finish;
//   3. once the operation has come back, the window closes (settings written, database lock
//      released); the window is never closed under an operation still inside its road.
// Before the main event loop runs, main() ends the run itself once the start-up is over.
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;
class QWidget;

class EndOnSignal {
public:
    // Installs the handlers of the three signals.
    EndOnSignal();
    ~EndOnSignal();
    EndOnSignal(const EndOnSignal&) = delete;
    EndOnSignal& operator=(const EndOnSignal&) = delete;

    // True once a signal asked the program to end; from then on the end is carried out.
    bool Asked();
    // Whether an instrument operation runs, and how to end it (called at every step of the
    // end, so it must do nothing the second time).
    std::function<bool()> OperationRunning;
    std::function<void()> EndOperation;
    // The main event loop runs the window: from now on the end closes it with `close` (the close
    // without the closing question).
    void WindowRunning(QWidget& window, std::function<void()> close);

private:
    void Step();

    QTimer closer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QWidget* window_ = nullptr;
    std::function<void()> close_;
};
