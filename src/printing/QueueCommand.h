// Handing a finished job file to a print queue runs the system's `lp`, which may take its time or
// never answer (a queue server gone silent). The wait keeps the window alive: events go on being
// processed, a progress window with Cancel shows it, and it ends when the command ends, when its
// time is up, when Cancel is pressed, or when the program is ending (the end closes the window as
// cancelled, as it closes every modal window). A command still running then is ended, never left
// behind.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QWidget;

namespace printing {

struct CommandRun {
    enum class Outcome { Done, Failed, Stopped };
    Outcome outcome = Outcome::Failed;
    // Why it failed: that it could not start, that it did not answer within its time, or its exit
    // status with what it wrote to its error output.
    QString why;
    // The seconds the command was given when it did not answer within them (0 otherwise), and
    // what it wrote to its error output meanwhile: a time-out is said as what it is, not as a
    // refusal.
    int noAnswerSeconds = 0;
    QString errorOutput;
};

// Runs program with arguments and waits at most timeoutMs for it; while it runs, window (when
// given) is shown modal, and its rejection (Cancel, Esc, the program's end) stops the wait.
CommandRun RunQueueCommand(const QString& program, const QStringList& arguments, int timeoutMs, QDialog* window);

// The progress window of a queue's job: "Now Printing" with a Cancel button that rejects it.
// Nothing outside a widget application.
std::unique_ptr<QDialog> MakePrintProgressWindow(QWidget* parent);

}  // namespace printing
