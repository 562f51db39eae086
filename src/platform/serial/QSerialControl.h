#pragma once
// The serial control over QSerialPort: a real port, a USB converter or a pseudo-terminal.
#include "platform/serial/SerialControl.h"

#include <QSerialPort>

#include <functional>

namespace serial {

class QSerialControl : public SerialControl {
    Q_OBJECT
public:
    explicit QSerialControl(QObject* parent = nullptr);
    ~QSerialControl() override;

    QString portName() const override { return path_; }
    void setPortName(const QString& path) override;
    QString settings() const override { return settingsText_; }
    bool setSettings(const QString& text) override;
    void setOpen(bool open) override;
    bool isOpen() const override { return port_.isOpen(); }
    QString openError() const override { return openError_; }
    bool dtr() const override { return dtr_; }
    void setDtr(bool on) override;
    bool rts() const override { return rts_; }
    void setRts(bool on) override;
    int handshaking() const override { return handshaking_; }
    void setHandshaking(int mode) override;
    void output(const QByteArray& bytes) override;
    QByteArray input() override;
    int modemStatus() const override { return modem_; }
    void pollModemLines() override;

    // The driver's counts of what went wrong on the receiving line. A converter's driver keeps
    // them; the port's own error signal never carries these errors, so they are read at each poll.
    struct LineErrorCounts {
        long long frame = 0, parity = 0, overrun = 0, bufferOverrun = 0, breaks = 0;
    };
    // False where the port keeps no counts (a pseudo-terminal). A test stands in for a driver here.
    std::function<bool(int fd, LineErrorCounts&)> readLineErrorCounts = ReadDriverLineErrorCounts;
    static bool ReadDriverLineErrorCounts(int fd, LineErrorCounts& out);

private:
    void pollLineErrors();
    void applySettings();
    void onError(QSerialPort::SerialPortError error);
    void reportModem(int now);

    QSerialPort port_;
    QString path_;
    QString settingsText_;
    QString openError_;
    LineSettings line_;
    bool dtr_ = false;
    bool rts_ = false;
    int handshaking_ = HandshakeNone;
    int modem_ = 0;
    bool linesReadable_ = true;
    bool countsReadable_ = false;
    LineErrorCounts counts_;
};

} // namespace serial
