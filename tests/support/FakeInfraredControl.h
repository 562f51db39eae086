/*
 * Every property setter only stores its value for the matching getter, with nothing behind it.
 * Output appends to sent, poll only counts in polls, and received bytes wait in pending_ until
 * input or storeReceived takes them. A test calls receive or raise, which emit commEvent to
 * whatever the code under test connected, so it must connect before the test delivers anything.
 */
#pragma once
// A scriptable infrared control for tests: records what was sent and lets the test deliver
// received bytes and events.
#include "platform/serial/InfraredControl.h"

#include <QList>

namespace serial {

class FakeInfraredControl : public InfraredControl {
    Q_OBJECT
public:
    using InfraredControl::InfraredControl;
    bool available() const override { return available_; }
    void setAvailable(bool on) { available_ = on; }
    bool mode() const override { return mode_; }
    void setMode(bool on) override { mode_ = on; }
    int commPort() const override { return port_; }
    void setCommPort(int number) override { port_ = number; }
    QString settings() const override { return settings_; }
    void setSettings(const QString& text) override { settings_ = text; }
    bool isOpen() const override { return open_; }
    void setOpen(bool open) override { open_ = open; }
    bool dtr() const override { return dtr_; }
    void setDtr(bool on) override { dtr_ = on; }
    bool rts() const override { return rts_; }
    void setRts(bool on) override { rts_ = on; }
    int handshaking() const override { return handshaking_; }
    void setHandshaking(int mode) override { handshaking_ = mode; }
    void output(const QByteArray& bytes) override { sent.append(bytes); }
    // Returns and clears the waiting bytes, so a second call before the next receive yields an
    // empty array.
    QByteArray input() override { return std::exchange(pending_, {}); }
    // Counts only bytes that input or storeReceived has not yet taken.
    int receivedCount() const override { return int(pending_.size()); }
    int errorNumber() const override { return errorNumber_; }
    QString binaryFilePath() const override { return path_; }
    void setBinaryFilePath(const QString& path) override { path_ = path; }
    int binaryBlockLength() const override { return blockLength_; }
    void setBinaryBlockLength(int length) override { blockLength_ = length; }
    bool createBlankImage(qint64 size) override;
    void storeReceived(qint64& position) override;
    void poll() override { ++polls; }

    // Test side: bytes arrive (event 2), or another event with an error number.
    void receive(const QByteArray& bytes)
    {
        // Replaces rather than appends: bytes from an earlier receive that nothing has taken yet
        // are lost.
        pending_ = bytes;
        emit commEvent(IrEvReceive);
    }
    void raise(int code, int errorNumber = 0)
    {
        // The error number stays for later errorNumber calls until the next raise replaces it; a
        // raise without one sets it back to 0.
        errorNumber_ = errorNumber;
        emit commEvent(code);
    }

    QList<QByteArray> sent;
    int polls = 0;

private:
    // Starts available, so the code under test finds the device unless a test calls
    // setAvailable(false).
    bool available_ = true;
    bool mode_ = false;
    int port_ = 0;
    QString settings_;
    bool open_ = false;
    bool dtr_ = false;
    bool rts_ = false;
    int handshaking_ = 0;
    QByteArray pending_;
    int errorNumber_ = 0;
    QString path_;
    int blockLength_ = 0;
};

} // namespace serial
