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
        connection_ = QObject::connect(sender, signal, [this](A... args) {
            calls_.append(QVariantList{QVariant::fromValue(std::decay_t<A>(args))...});
        });
    }
    ~SignalRecorder() { QObject::disconnect(connection_); }
    SignalRecorder(const SignalRecorder&) = delete;
    SignalRecorder& operator=(const SignalRecorder&) = delete;

    int count() const { return int(calls_.size()); }
    const QVariantList& at(int i) const { return calls_.at(i); }

private:
    QMetaObject::Connection connection_;
    QList<QVariantList> calls_;
};
