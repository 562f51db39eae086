#pragma once
// The serial control over QSerialPort: a real port, a USB converter or a pseudo-terminal.
#include "platform/serial/SerialControl.h"

#include <QSerialPort>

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

private:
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
};

} // namespace serial
