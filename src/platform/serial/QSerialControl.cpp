#include "platform/serial/QSerialControl.h"

#include "platform/files/Reasons.h"
#include "platform/serial/PortNames.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <linux/serial.h>
#include <sys/stat.h>
#include <sys/ioctl.h>

namespace serial {

bool ParseLineSettings(const QString& text, LineSettings& out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    LineSettings s;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return false;
    const QString parity = parts[1].trimmed().toLower();
    if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity))
        return false;
    s.parity = parity.at(0).toLatin1();
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return false;
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = 10;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = 15;
    else if (stop == QLatin1String("2"))
        s.stopBits = 20;
    else
        return false;
    out = s;
    return true;
}

int SerialControl::commPort() const
{
    return portName().isEmpty() ? 0 : PortNames::NumberForPath(portName());
}

void SerialControl::setCommPort(int number)
{
    setPortName(PortNames::PathForNumber(number));
}

QSerialControl::QSerialControl(QObject* parent) : SerialControl(parent)
{
    setSettings(QStringLiteral("9600,n,8,1"));
    connect(&port_, &QSerialPort::readyRead, this, [this] { emit commEvent(EvReceive); });
    connect(&port_, &QSerialPort::errorOccurred, this, &QSerialControl::onError);
}

QSerialControl::~QSerialControl()
{
    port_.close();
}

void QSerialControl::setPortName(const QString& path)
{
    path_ = path;
}

bool QSerialControl::setSettings(const QString& text)
{
    LineSettings parsed;
    if (!ParseLineSettings(text, parsed))
        return false;
    line_ = parsed;
    settingsText_ = text;
    applySettings();
    return true;
}

void QSerialControl::applySettings()
{
    if (!port_.isOpen())
        return;
    port_.setBaudRate(line_.baud);
    port_.setDataBits(static_cast<QSerialPort::DataBits>(line_.dataBits));
    switch (line_.parity) {
    case 'e': port_.setParity(QSerialPort::EvenParity); break;
    case 'o': port_.setParity(QSerialPort::OddParity); break;
    case 'm': port_.setParity(QSerialPort::MarkParity); break;
    case 's': port_.setParity(QSerialPort::SpaceParity); break;
    default: port_.setParity(QSerialPort::NoParity); break;
    }
    port_.setStopBits(line_.stopBits == 20   ? QSerialPort::TwoStop
                      : line_.stopBits == 15 ? QSerialPort::OneAndHalfStop
                                             : QSerialPort::OneStop);
    port_.setFlowControl(handshaking_ == HandshakeRtsCts ? QSerialPort::HardwareControl
                                                         : QSerialPort::NoFlowControl);
    // A pseudo-terminal refuses the line controls; that is not an error for us.
    port_.setDataTerminalReady(dtr_);
    if (handshaking_ != HandshakeRtsCts)
        port_.setRequestToSend(rts_);
    port_.clearError();
}

void QSerialControl::setOpen(bool open)
{
    if (open == port_.isOpen())
        return;
    if (!open) {
        port_.close();
        modem_ = 0;
        return;
    }
    openError_.clear();
    if (path_.isEmpty()) {
        openError_ = reasons::Say(reasons::kTextNoDeviceGiven);
        return;
    }
    port_.setPortName(path_);
    if (!port_.open(QIODevice::ReadWrite)) {
        // A device path that names nothing is told in the program's own words, as a missing
        // file is: the port's text is translated apart from them (in Japanese it names a
        // folder otherwise than every other text does).
        struct stat st {};
        if (::stat(QFile::encodeName(path_).constData(), &st) != 0)
            openError_ = reasons::SystemReason(errno);
        else
            openError_ = port_.errorString();
        port_.clearError();
        return;
    }
    applySettings();
    // Lines that cannot be read (a pseudo-terminal, some adapters) count as on, so that
    // connecting starts as it does on a real cable. The first poll reports the change.
    port_.clearError();
    port_.pinoutSignals();
    linesReadable_ = port_.error() == QSerialPort::NoError;
    port_.clearError();
    modem_ = 0;
    // Errors counted before this open are not this link's.
    counts_ = {};
    countsReadable_ = readLineErrorCounts && readLineErrorCounts(int(port_.handle()), counts_);
}

bool QSerialControl::ReadDriverLineErrorCounts(int fd, LineErrorCounts& out)
{
    serial_icounter_struct c{};
    if (fd < 0 || ::ioctl(fd, TIOCGICOUNT, &c) != 0)
        return false;
    out = {c.frame, c.parity, c.overrun, c.buf_overrun, c.brk};
    return true;
}

void QSerialControl::pollLineErrors()
{
    if (!countsReadable_)
        return;
    LineErrorCounts now;
    if (!readLineErrorCounts(int(port_.handle()), now)) {
        countsReadable_ = false;
        return;
    }
    const LineErrorCounts before = counts_;
    counts_ = now;
    // One event for each kind that grew; the link may close the port on any of them.
    const std::pair<bool, int> grown[] = {
        {now.frame > before.frame, EvFraming},
        {now.parity > before.parity, EvParity},
        {now.overrun > before.overrun, EvOverrun},
        {now.bufferOverrun > before.bufferOverrun, EvRxOverflow},
        {now.breaks > before.breaks, EvBreak},
    };
    for (const auto& [grew, event] : grown) {
        if (!port_.isOpen())
            return;
        if (grew)
            emit commEvent(event);
    }
}

void QSerialControl::setDtr(bool on)
{
    dtr_ = on;
    if (port_.isOpen()) {
        port_.setDataTerminalReady(on);
        port_.clearError();
    }
}

void QSerialControl::setRts(bool on)
{
    rts_ = on;
    if (port_.isOpen() && handshaking_ != HandshakeRtsCts) {
        port_.setRequestToSend(on);
        port_.clearError();
    }
}

void QSerialControl::setHandshaking(int mode)
{
    handshaking_ = mode;
    applySettings();
}

void QSerialControl::output(const QByteArray& bytes)
{
    if (!port_.isOpen())
        return;
    port_.write(bytes);
    // Hand the bytes to the device now rather than at the next event loop turn:
    // the instrument's answer time counts from here.
    port_.flush();
}

QByteArray QSerialControl::input()
{
    return port_.isOpen() ? port_.readAll() : QByteArray();
}

void QSerialControl::pollModemLines()
{
    if (!port_.isOpen())
        return;
    pollLineErrors();
    if (!port_.isOpen())
        return;
    int now = ModemCts | ModemDsr;
    if (linesReadable_) {
        const QSerialPort::PinoutSignals pins = port_.pinoutSignals();
        if (port_.error() != QSerialPort::NoError) {
            port_.clearError();
            return;
        }
        now = (pins & QSerialPort::ClearToSendSignal ? ModemCts : 0)
              | (pins & QSerialPort::DataSetReadySignal ? ModemDsr : 0);
    }
    reportModem(now);
}

void QSerialControl::reportModem(int now)
{
    // One event per poll: the link reads both lines at every event, so lines that changed
    // together (a pulled cable) make one change, not two.
    const int changed = now ^ modem_;
    modem_ = now;
    if (changed & ModemCts)
        emit commEvent(EvCtsChange);
    else if (changed & ModemDsr)
        emit commEvent(EvDsrChange);
}

void QSerialControl::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::DeviceNotFoundError:
        // The port vanished (device removed, pseudo-terminal closed). Close at once: the port
        // would otherwise report the same error again and again. The link sees both lines drop.
        // Lines are reported first, while the port still reads as open, so the link takes
        // the loss like any other line change.
        if (port_.isOpen()) {
            reportModem(0);
            port_.close();
        }
        break;
    case QSerialPort::WriteError:
        emit commEvent(EvTxFull);
        break;
    default:
        break;
    }
}

} // namespace serial
