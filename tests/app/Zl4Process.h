#pragma once
// What the tests that start the real zl4 as a process share: where it is, reading the files it
// writes, and waiting (outside any event loop) until they say something.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

namespace zl4process {

inline QString Zl4()
{
    return QStringLiteral(ZL4_BINARY_DIR "/src/app/zl4");
}

inline QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline bool WaitFor(const std::function<bool()>& condition, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Starts zl4 offscreen in English in the application folder `folder`, its boxes written to
// `report`, with `port` as its serial port and "NAME=value" entries added to its environment.
// False when it did not start.
inline bool Start(QProcess& p, const QString& folder, const QString& report, const QString& port,
                  const QStringList& moreEnvironment = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZL4_LANGUAGE", "EN");
    env.insert("ZL4_TEST_REPORT", report);
    env.insert("ZL4_SERIAL_PORT", port);
    for (const QString& entry : moreEnvironment)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(Zl4(), {});
    return p.waitForStarted(10000);
}

}  // namespace zl4process
