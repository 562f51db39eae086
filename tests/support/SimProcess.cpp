/*
 * Drives the simulator as a child process over its standard streams. Start launches it and takes
 * the device path from its first output line; after that, each control command is one line written
 * and one reply line read back through ReadLine. Output past a line's end waits in pending_ for
 * the next read, which keeps replies matched to commands in order.
 */
#include "support/SimProcess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

SimProcess::~SimProcess()
{
    Stop();
}

QString SimProcess::ExecutablePath()
{
    const QString chosen = qEnvironmentVariable("ZL4_TEST_SIMULATOR");
    return chosen.isEmpty() ? QStringLiteral(ZL4_BINARY_DIR "/tools/zl4sim/zl4sim") : chosen;
}

bool SimProcess::Start(const QStringList& switches)
{
    process_.setProgram(ExecutablePath());
    // The serial port's lock file is named after the device's name: one name per simulator.
    const QString link = linkFolder_.filePath(QStringLiteral("tty") + QFileInfo(linkFolder_.path()).fileName());
    process_.setArguments(QStringList{QStringLiteral("--link=") + link} + switches);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(5000)) {
        error_ = QStringLiteral("zl4sim did not start: ") + process_.errorString();
        return false;
    }
    ptyPath_ = ReadLine(5000);
    // A line that does not start with '/' is no device path. An empty line means the time ran out
    // or the process ended, and stderr is appended to show why.
    if (!ptyPath_.startsWith(QLatin1Char('/'))) {
        error_ = QStringLiteral("zl4sim gave no device path: ") + ptyPath_
                  + QString::fromLocal8Bit(process_.readAllStandardError());
        return false;
    }
    return true;
}

QString SimProcess::ReadLine(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qsizetype nl = pending_.indexOf('\n');
        if (nl >= 0) {
            const QString line = QString::fromUtf8(pending_.left(nl)).trimmed();
            pending_.remove(0, nl + 1);
            return line;
        }
        // Each wait gets only what is left of the whole timeout, so partial chunks never stretch
        // the total past timeoutMs.
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || process_.state() != QProcess::Running)
            return {};
        if (process_.waitForReadyRead(left))
            pending_.append(process_.readAllStandardOutput());
    }
}

QString SimProcess::Command(const QString& line)
{
    if (process_.state() != QProcess::Running)
        return QStringLiteral("error not running");
    process_.write((line + QLatin1Char('\n')).toUtf8());
    process_.waitForBytesWritten(2000);
    return ReadLine(5000);
}

bool SimProcess::Apply(const QString& line)
{
    const QString reply = Command(line);
    if (reply == QLatin1String("ok"))
        return true;
    ADD_FAILURE() << "the simulator refused \"" << line.toStdString() << "\": " << reply.toStdString();
    return false;
}

QString SimProcess::Query(const QString& line)
{
    const QString reply = Command(line);
    // A bare "ok" gives "", since mid(3) past the end is empty; "ok 3" gives "3".
    if (reply.startsWith(QLatin1String("ok ")) || reply == QLatin1String("ok"))
        return reply.mid(3);
    ADD_FAILURE() << "the simulator refused \"" << line.toStdString() << "\": " << reply.toStdString();
    return {};
}

int SimProcess::RequestCount(const QString& key)
{
    bool ok = false;
    const int count = Query(QStringLiteral("count ") + key).toInt(&ok);
    // The result is -1 when the value is not a number, for example the "" that Query returns after
    // a refusal.
    return ok ? count : -1;
}

void SimProcess::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.write("quit\n");
    process_.closeWriteChannel();
    // The simulator gets two seconds to exit on its own; after that it is killed and waited for
    // again.
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}
