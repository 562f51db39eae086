#pragma once
// The infrared control. Linux has no IrDA stack, so the real one reports itself unavailable
// and the serial control is always the active transport; tests drive the link's infrared paths
// through a fake of their own (tests/support).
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

} // namespace serial
