#pragma once
// The infrared control. Linux has no IrDA stack, so the real one reports itself unavailable
// and the serial control is always the active transport; FakeInfraredControl lets tests drive
// the link's infrared paths.
#include <QByteArray>
#include <QObject>
#include <QString>

namespace serial {

// Communication event codes of the infrared control.
enum IrEvent : int {
    IrEvReceive = 2,
    IrEvLinkUp = 1020,
    IrEvSocketError = 1021,
};

class InfraredControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~InfraredControl() override = default;

    virtual bool available() const = 0;
    virtual bool mode() const = 0;
    virtual void setMode(bool on) = 0;
    virtual int commPort() const = 0;
    virtual void setCommPort(int number) = 0;
    virtual QString settings() const = 0;
    virtual void setSettings(const QString& text) = 0;
    virtual bool isOpen() const = 0;
    virtual void setOpen(bool open) = 0;
    virtual bool dtr() const = 0;
    virtual void setDtr(bool on) = 0;
    virtual bool rts() const = 0;
    virtual void setRts(bool on) = 0;
    virtual int handshaking() const = 0;
    virtual void setHandshaking(int mode) = 0;

    virtual void output(const QByteArray& bytes) = 0;
    // The text received with the current notification.
    virtual QByteArray input() = 0;
    virtual int receivedCount() const = 0;
    virtual int errorNumber() const = 0;

    virtual QString binaryFilePath() const = 0;
    virtual void setBinaryFilePath(const QString& path) = 0;
    virtual int binaryBlockLength() const = 0;
    virtual void setBinaryBlockLength(int length) = 0;
    // Creates (or replaces) the image file as `size` blank bytes.
    virtual bool createBlankImage(qint64 size) = 0;
    // Stores the received bytes into the image file at `position`, advancing it.
    virtual void storeReceived(qint64& position) = 0;
    // Called on every sixth engine tick; may raise events.
    virtual void poll() = 0;

signals:
    void commEvent(int code);
};

// The Linux infrared control: never available, does nothing.
class UnavailableInfraredControl : public InfraredControl {
    Q_OBJECT
public:
    using InfraredControl::InfraredControl;
    bool available() const override { return false; }
    bool mode() const override { return mode_; }
    void setMode(bool on) override { mode_ = on; }
    int commPort() const override { return port_; }
    void setCommPort(int number) override { port_ = number; }
    QString settings() const override { return settings_; }
    void setSettings(const QString& text) override { settings_ = text; }
    bool isOpen() const override { return false; }
    void setOpen(bool) override {}
    bool dtr() const override { return false; }
    void setDtr(bool) override {}
    bool rts() const override { return false; }
    void setRts(bool) override {}
    int handshaking() const override { return 0; }
    void setHandshaking(int) override {}
    void output(const QByteArray&) override {}
    QByteArray input() override { return {}; }
    int receivedCount() const override { return 0; }
    int errorNumber() const override { return 0; }
    QString binaryFilePath() const override { return path_; }
    void setBinaryFilePath(const QString& path) override { path_ = path; }
    int binaryBlockLength() const override { return 0; }
    void setBinaryBlockLength(int) override {}
    bool createBlankImage(qint64) override { return false; }
    void storeReceived(qint64&) override {}
    void poll() override {}

private:
    bool mode_ = false;
    int port_ = 0;
    QString settings_;
    QString path_;
};

// A scriptable infrared control for tests: records what was sent and lets the test
// deliver received bytes and events.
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
    QByteArray input() override { return std::exchange(pending_, {}); }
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
        pending_ = bytes;
        emit commEvent(IrEvReceive);
    }
    void raise(int code, int errorNumber = 0)
    {
        errorNumber_ = errorNumber;
        emit commEvent(code);
    }

    QList<QByteArray> sent;
    int polls = 0;

private:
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
