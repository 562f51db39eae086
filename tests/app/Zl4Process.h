#pragma once
// What the tests that start the real zl4 as a process share: where it is, reading the files it
// writes, and waiting (outside any event loop) until they say something.
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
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

}  // namespace zl4process
