#pragma once
// Shared fixture pieces of the link suite: a temporary application folder for SerialLog.log
// and a reader of its lines.
#include "link/uclZmif.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <type_traits>
#include <functional>

inline QString ReadLog(const uclZmif& link)
{
    QFile f(link.SerialLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Lines of the log without their time stamps ("hh:mm:ss " cut off).
inline QStringList LogEntries(const uclZmif& link)
{
    QStringList entries;
    const QStringList lines = ReadLog(link).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        entries.append(line.mid(9));
    return entries;
}

// Lets events run until `done` or the time is up (for waits on the simulator process).
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline QString Frame(const char* commandText, char16_t terminator = ZmFrame::EOT)
{
    return ZmFrame::BuildFrame(QString::fromLatin1(commandText), QChar(terminator));
}
inline QByteArray Bytes(const QString& frame)
{
    return ZmFrame::ToBytes(frame);
}

// Records the emissions of one signal with their arguments.
class SignalRecorder {
public:
    template <typename Obj, typename... A>
    SignalRecorder(Obj* sender, void (Obj::*signal)(A...))
    {
        m_connection = QObject::connect(sender, signal, [this](A... args) {
            m_calls.append(QVariantList{QVariant::fromValue(std::decay_t<A>(args))...});
        });
    }
    ~SignalRecorder() { QObject::disconnect(m_connection); }
    SignalRecorder(const SignalRecorder&) = delete;
    SignalRecorder& operator=(const SignalRecorder&) = delete;

    int count() const { return int(m_calls.size()); }
    const QVariantList& at(int i) const { return m_calls.at(i); }

private:
    QMetaObject::Connection m_connection;
    QList<QVariantList> m_calls;
};
