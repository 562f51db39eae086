/*
 * The port's state lives only in plain fields: setters store, getters return, output appends to
 * sent, and pollModemLines only counts polls. Bytes from receive pile up until input takes them
 * all, and setLines stores the modem bit mask and emits at most one event for a changed line.
 */
#pragma once
// A serial control for tests: records every byte sent, lets the test deliver bytes, line
// changes and line events as the port would.
#include "platform/serial/SerialControl.h"

#include <QList>

namespace serial {

class FakeSerialControl : public SerialControl {
    Q_OBJECT
public:
    using SerialControl::SerialControl;

    QString portName() const override { return path_; }
    void setPortName(const QString& path) override { path_ = path; }
    QString settings() const override { return settings_; }
    // A text that ParseLineSettings rejects leaves the previous settings in place; they start as
    // 9600,n,8,1.
    bool setSettings(const QString& text) override
    {
        LineSettings parsed;
        if (!ParseLineSettings(text, parsed))
            return false;
        settings_ = text;
        return true;
    }
    void setOpen(bool open) override { open_ = open; }
    bool isOpen() const override { return open_; }
    bool dtr() const override { return dtr_; }
    void setDtr(bool on) override { dtr_ = on; }
    bool rts() const override { return rts_; }
    void setRts(bool on) override { rts_ = on; }
    int handshaking() const override { return handshaking_; }
    void setHandshaking(int mode) override { handshaking_ = mode; }
    void output(const QByteArray& bytes) override { sent.append(bytes); }
    QByteArray input() override { return std::exchange(pending_, {}); }
    int modemStatus() const override { return modem_; }
    void pollModemLines() override { ++polls; }

    // Test side.
    void receive(const QByteArray& bytes)
    {
        // Appends, so several receives before one input come back as one array.
        pending_.append(bytes);
        emit commEvent(EvReceive);
    }
    void setLines(int modemBits)
    {
        // XOR keeps the bits that differ; going from 0 to ModemCts|ModemDsr changes both, yet only
        // EvCtsChange is emitted because CTS is checked first, and a change to neither emits
        // nothing.
        const int changed = modem_ ^ modemBits;
        modem_ = modemBits;
        if (changed & ModemCts)
            emit commEvent(EvCtsChange);
        else if (changed & ModemDsr)
            emit commEvent(EvDsrChange);
    }
    void raise(int code) { emit commEvent(code); }

    QList<QByteArray> sent;
    int polls = 0;

private:
    QString path_;
    QString settings_ = QStringLiteral("9600,n,8,1");
    bool open_ = false;
    bool dtr_ = false;
    bool rts_ = false;
    int handshaking_ = 0;
    int modem_ = 0;
    QByteArray pending_;
};

} // namespace serial
