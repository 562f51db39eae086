#include "printing/QueueCommand.h"

#include "core/EndRequest.h"
#include "core/modMain.h"
#include "core/ui/DialogFont.h"
#include "mainwindow/operations/frmUpload.h"
#include "printing/TextNumbers.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace printing {

namespace {

// What the command wrote to its error output, as far as a message can show it.
QString ErrorOutput(QProcess& command)
{
    const QString text = QString::fromLocal8Bit(command.readAllStandardError()).trimmed();
    constexpr qsizetype kMost = 500;
    return text.size() > kMost ? text.left(kMost) + QStringLiteral("...") : text;
}

// Waits at most ms for the command to end, in short steps, so that the program's end cuts the
// wait short.
bool EndedWithin(QProcess& command, int ms)
{
    constexpr int kStep = 20;
    for (int waited = 0; waited < ms && !endrequest::Asked(); waited += kStep) {
        if (command.waitForFinished(kStep) || command.state() == QProcess::NotRunning)
            return true;
    }
    return command.state() == QProcess::NotRunning;
}

// Ends a command that is still running: asked first, then killed; it is never left behind.
// While the program is ending it is killed at once.
void EndCommand(QProcess& command)
{
    if (command.state() == QProcess::NotRunning)
        return;
    if (!endrequest::Asked()) {
        command.terminate();
        if (EndedWithin(command, 2000))
            return;
    }
    command.kill();
    command.waitForFinished(2000);
}

}  // namespace

CommandRun RunQueueCommand(const QString& program, const QStringList& arguments, int timeoutMs, QDialog* window)
{
    CommandRun run;
    if (endrequest::Asked()) {
        run.outcome = CommandRun::Outcome::Stopped;
        return run;
    }
    QProcess command;
    QEventLoop loop;
    bool woken = false;
    bool timedOut = false;
    bool stopped = false;
    bool notStarted = false;
    const auto wake = [&] {
        woken = true;
        loop.quit();
    };
    QObject::connect(&command, &QProcess::finished, &loop, wake);
    QObject::connect(&command, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            notStarted = true;
            wake();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        wake();
    });
    // The program's end stops the wait even without a window for it to close.
    QTimer ending;
    ending.setInterval(20);
    QObject::connect(&ending, &QTimer::timeout, &loop, [&] {
        if (endrequest::Asked()) {
            stopped = true;
            wake();
        }
    });
    QMetaObject::Connection windowClosed;
    if (window != nullptr) {
        windowClosed = QObject::connect(window, &QDialog::finished, &loop, [&] {
            stopped = true;
            wake();
        });
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
    command.start(program, arguments);
    limit.start(timeoutMs);
    ending.start();
    if (!woken)
        loop.exec();
    // Only a wake-up ends the loop, or the application's own end, which ends every event loop:
    // the command is not waited for then.
    if (!woken || endrequest::Asked())
        stopped = true;
    const bool ended = command.state() == QProcess::NotRunning;
    if (window != nullptr) {
        QObject::disconnect(windowClosed);
        window->hide();
    }
    EndCommand(command);
    if (ended && !notStarted && command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0) {
        run.outcome = CommandRun::Outcome::Done;
        return run;
    }
    if (stopped && !ended) {
        run.outcome = CommandRun::Outcome::Stopped;
        return run;
    }
    if (notStarted)
        run.why = modMain::LoadReason(kTextCommandNotStarted, {program, command.errorString()});
    else if (!ended && timedOut) {
        run.noAnswerSeconds = (timeoutMs + 999) / 1000;
        run.why = modMain::LoadReason(kTextCommandNoAnswer, {program, run.noAnswerSeconds});
    } else if (command.exitStatus() != QProcess::NormalExit)
        run.why = modMain::LoadReason(kTextCommandSignalled, {program});
    else
        run.why = modMain::LoadReason(kTextCommandExitStatus, {program, command.exitCode()});
    run.errorOutput = ErrorOutput(command);
    if (!run.errorOutput.isEmpty())
        run.why += QStringLiteral(": ") + run.errorOutput;
    return run;
}

std::unique_ptr<QDialog> MakePrintProgressWindow(QWidget* parent)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    auto window = std::make_unique<frmUpload>(operations::OperationMode::WritingFile, nullptr, parent);
    // The display font, as the other progress windows have it, whatever font the window the job
    // was started from draws in.
    coreui::ApplyDisplayFont(*window);
    const QString text = modMain::LoadMessageOrEmpty(kTextNowPrinting);
    window->setWindowTitle(text);
    window->SetProgressText(text);
    // The queue's job can be taken back while lp has not answered: Cancel (or Esc) stops the wait.
    window->cmdUpload()->show();
    window->ApplyLayout();
    QDialog* dialog = window.get();
    QObject::connect(window->cmdUpload(), &QPushButton::clicked, dialog, &QDialog::reject);
    return window;
}

}  // namespace printing
