#pragma once
// The serial control: a byte pipe to one port with the few line controls the link needs.
// The link code talks to this interface only; QSerialControl is the one implementation over a
// real device (or the pseudo-terminal of the simulated instrument).
#include <QByteArray>
#include <QObject>
#include <QString>

namespace serial {

// Communication event codes handed to the link, one per notification.
enum CommEvent : int {
    EvReceive = 2,     // bytes are waiting in input()
    EvCtsChange = 3,   // CTS changed
    EvDsrChange = 4,   // DSR changed
    EvBreak = 1001,
    EvFraming = 1004,
    EvOverrun = 1006,
    EvRxOverflow = 1008,
    EvParity = 1009,
    EvTxFull = 1010,
    EvDeviceControl = 1011,
};

// Modem-status bits as the link reads them.
constexpr int ModemCts = 0x10;
constexpr int ModemDsr = 0x20;

// Handshaking modes: 0 none, 2 RTS/CTS.
constexpr int HandshakeNone = 0;
constexpr int HandshakeRtsCts = 2;

// Parsed form of a settings text such as "921600,n,8,1".
struct LineSettings {
    int baud = 9600;
    char parity = 'n';   // n, e, o, m, s
    int dataBits = 8;    // 5..8
    int stopBits = 10;   // 10 = 1, 15 = 1.5, 20 = 2
};
// False (and `out` untouched) when the text is not a valid settings text.
bool ParseLineSettings(const QString& text, LineSettings& out);

class SerialControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialControl() override = default;

    // Port by device path; the number form maps through PortNames.
    virtual QString portName() const = 0;
    virtual void setPortName(const QString& path) = 0;
    int commPort() const;
    void setCommPort(int number);

    virtual QString settings() const = 0;
    // Returns false and keeps the old text when `text` is not valid.
    virtual bool setSettings(const QString& text) = 0;

    // Opening or closing never throws; read isOpen() back to learn the outcome.
    virtual void setOpen(bool open) = 0;
    virtual bool isOpen() const = 0;
    // Why the last opening failed, in the system's words; empty after one that succeeded.
    virtual QString openError() const { return {}; }

    virtual bool dtr() const = 0;
    virtual void setDtr(bool on) = 0;
    virtual bool rts() const = 0;
    virtual void setRts(bool on) = 0;
    virtual int handshaking() const = 0;
    virtual void setHandshaking(int mode) = 0;

    // Sends one byte per byte given.
    virtual void output(const QByteArray& bytes) = 0;
    // Every byte received since the last call.
    virtual QByteArray input() = 0;
    // CTS/DSR bits (ModemCts, ModemDsr) as last seen.
    virtual int modemStatus() const = 0;
    // Reads the modem lines and raises EvCtsChange/EvDsrChange for each line that changed.
    // Called from the link's engine tick, since the port gives no notification for them.
    virtual void pollModemLines() = 0;

signals:
    void commEvent(int code);
};

} // namespace serial
