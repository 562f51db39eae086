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
    return QStringLiteral(ZL4_BINARY_DIR "/tools/zl4sim/zl4sim");
}

bool SimProcess::Start(const QStringList& switches)
{
    m_process.setProgram(ExecutablePath());
    // The serial port's lock file is named after the device's name: one name per simulator.
    const QString link = m_linkFolder.filePath(QStringLiteral("tty") + QFileInfo(m_linkFolder.path()).fileName());
    m_process.setArguments(QStringList{QStringLiteral("--link=") + link} + switches);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("zl4sim did not start: ") + m_process.errorString();
        return false;
    }
    m_ptyPath = ReadLine(5000);
    if (!m_ptyPath.startsWith(QLatin1Char('/'))) {
        m_error = QStringLiteral("zl4sim gave no device path: ") + m_ptyPath
                  + QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    return true;
}

QString SimProcess::ReadLine(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qsizetype nl = m_pending.indexOf('\n');
        if (nl >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(nl)).trimmed();
            m_pending.remove(0, nl + 1);
            return line;
        }
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || m_process.state() != QProcess::Running)
            return {};
        if (m_process.waitForReadyRead(left))
            m_pending.append(m_process.readAllStandardOutput());
    }
}

QString SimProcess::Command(const QString& line)
{
    if (m_process.state() != QProcess::Running)
        return QStringLiteral("error not running");
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    m_process.waitForBytesWritten(2000);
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
    if (reply.startsWith(QLatin1String("ok ")) || reply == QLatin1String("ok"))
        return reply.mid(3);
    ADD_FAILURE() << "the simulator refused \"" << line.toStdString() << "\": " << reply.toStdString();
    return {};
}

int SimProcess::RequestCount(const QString& key)
{
    bool ok = false;
    const int count = Query(QStringLiteral("count ") + key).toInt(&ok);
    return ok ? count : -1;
}

void SimProcess::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}
