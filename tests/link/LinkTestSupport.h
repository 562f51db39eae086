#pragma once
// Shared pieces of the link suite: frames, their bytes, and a recorder of signals; the log
// readers come with the simulator rig.
#include "support/SimLink.h"

#include "link/LinkEngine.h"

#include <QStringList>
#include <QVariantList>
#include <type_traits>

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
