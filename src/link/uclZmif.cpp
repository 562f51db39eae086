#include "link/uclZmif.h"

#include "platform/serial/InfraredControl.h"
#include "platform/serial/QSerialControl.h"

#include "core/Vb.h"

#include <QDateTime>
#include <QEventLoop>
#include <cmath>
#include <stdexcept>

uclZmif::uclZmif(QWidget* parent, serial::SerialControl* serialControl,
                 serial::InfraredControl* infraredControl)
    : QWidget(parent),
      m_serial(serialControl ? serialControl : new serial::QSerialControl(this)),
      m_infrared(infraredControl ? infraredControl : new serial::UnavailableInfraredControl(this))
{
    if (!m_serial->parent())
        m_serial->setParent(this);
    if (!m_infrared->parent())
        m_infrared->setParent(this);
    setFixedSize(32, 32);
    setVisible(false);

    // The serial control as created: no handshaking, lines off, 115200 Bd.
    m_serial->setHandshaking(serial::HandshakeNone);
    m_serial->setRts(false);
    m_serial->setDtr(false);
    m_serial->setSettings(QStringLiteral("115200,n,8,1"));
    m_infrared->setMode(!m_infrared->available());
    m_infrared->setOpen(false);

    connect(m_serial, &serial::SerialControl::commEvent, this, &uclZmif::OnSerialEvent);
    connect(m_infrared, &serial::InfraredControl::commEvent, this, &uclZmif::OnIrDAEvent);

    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &uclZmif::EngineTick);
    m_timer.start();
    m_densityTimer.setInterval(1000);
    connect(&m_densityTimer, &QTimer::timeout, this, &uclZmif::DensityTick);

    // The host's stored properties at their defaults.
    m_serial->setCommPort(4);
    m_serial->setSettings(QStringLiteral("9600,n,8,1"));
}

uclZmif::~uclZmif()
{
    m_timer.stop();
    m_densityTimer.stop();
    // The transports are children; disconnect first so that a closing port raises nothing here.
    disconnect(m_serial, nullptr, this, nullptr);
    disconnect(m_infrared, nullptr, this, nullptr);
}

bool uclZmif::InfraredActive() const
{
    return !m_serialComm && m_infrared->available();
}

int16_t uclZmif::Timeout() const
{
    return int16_t(std::lround(std::nearbyint(m_timeoutTicks / 10.0)));
}

int uclZmif::CommPort() const
{
    return InfraredActive() ? m_infrared->commPort() : m_serial->commPort();
}

void uclZmif::SetCommPort(int number)
{
    m_serial->setCommPort(number);
}

bool uclZmif::PortOpen() const
{
    return InfraredActive() ? m_infrared->isOpen() : m_serial->isOpen();
}

void uclZmif::SetPortOpen(bool open)
{
    if (InfraredActive())
        m_infrared->setOpen(open);
    else
        m_serial->setOpen(open);
}

bool uclZmif::DTREnable() const
{
    return InfraredActive() ? m_infrared->dtr() : m_serial->dtr();
}

void uclZmif::SetDTREnable(bool on)
{
    if (InfraredActive())
        m_infrared->setDtr(on);
    else
        m_serial->setDtr(on);
}

bool uclZmif::RTSEnable() const
{
    return InfraredActive() ? m_infrared->rts() : m_serial->rts();
}

void uclZmif::SetRTSEnable(bool on)
{
    if (InfraredActive())
        m_infrared->setRts(on);
    else
        m_serial->setRts(on);
}

int16_t uclZmif::Handshaking() const
{
    return int16_t(InfraredActive() ? m_infrared->handshaking() : m_serial->handshaking());
}

void uclZmif::SetHandshaking(int16_t mode)
{
    if (InfraredActive())
        m_infrared->setHandshaking(mode);
    else
        m_serial->setHandshaking(mode);
}

QString uclZmif::Settings() const
{
    return InfraredActive() ? m_infrared->settings() : m_serial->settings();
}

void uclZmif::SetSettings(const QString& text)
{
    if (InfraredActive())
        m_infrared->setSettings(text);
    else
        m_serial->setSettings(text);
}

int32_t uclZmif::FactCal(int index) const
{
    if (index < 0 || index >= int(m_factCal.size()))
        throw std::out_of_range("FactCal index outside 0..4");
    return m_factCal[size_t(index)];
}

void uclZmif::SetFactCal(int index, int32_t value)
{
    if (index < 0 || index >= int(m_factCal.size()))
        throw std::out_of_range("FactCal index outside 0..4");
    m_factCal[size_t(index)] = value;
}

void uclZmif::SetInstrument(clsInstrument* instrument)
{
    // Only a clsInstrument is taken; the type system already rules out any other class,
    // and a null reference leaves the one held as it was.
    if (instrument)
        m_instrument = instrument;
}

bool uclZmif::DisConnect()
{
    m_tickCounter = 0;
    SetStatus(StConnectedIdle);
    return false;
}

void uclZmif::SetTimerEnabled(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void uclZmif::SetStatus(int32_t value)
{
    if (m_status == value)
        return;
    m_status = value;
    emit StatusChanged(value);
    emit WaitStateChanged();
}

void uclZmif::SetCancel(bool value)
{
    m_cancel = value;
    emit WaitStateChanged();
}

void uclZmif::SetBinaryRetry(bool value)
{
    m_binaryRetry = value;
    emit WaitStateChanged();
}

void uclZmif::SetLinkState(int32_t value)
{
    if (m_linkState == value)
        return;
    m_linkState = value;
    emit LinkStateChanged(value);
    emit WaitStateChanged();
}

void uclZmif::SetRunDensty(bool on)
{
    if (!on && m_densityTimer.isActive()) {
        WaitWhile([this] { return m_status == StReading; });
        m_densityTimer.stop();
    } else if (on && !m_densityTimer.isActive()) {
        m_densityTimer.start();
    }
}

void uclZmif::DataSend(const QString& Datas, bool InitFlag)
{
    m_receiveBuffer.clear();
    if (InfraredActive()) {
        const int length = m_infrared->binaryBlockLength();
        m_infrared->setBinaryBlockLength(0);
        m_infrared->output(ZmFrame::ToBytes(Datas));
        m_infrared->setBinaryBlockLength(length);
    } else {
        m_serial->output(ZmFrame::ToBytes(Datas));
    }
    emit StsTransmit();
    m_bytesReceived = false;
    m_lastFrame = Datas;
    m_timeoutCountdown = m_timeoutTicks;
    if (InitFlag)
        m_retryCounter = 0;
    WriteSerialLog(QStringLiteral(" > ") + ShowControlChars(ZmFrame::MaskSecrets(Datas)));
}

void uclZmif::WriteSerialLog(const QString& text)
{
    m_log.Write(text);
}

QString uclZmif::NowText() const
{
    // The general date form: the user's short date and time.
    return vb::VariantText(QVariant(QDateTime::currentDateTime()));
}

int32_t uclZmif::Exchange(const QString& commandText, int32_t pending)
{
    SetStatus(pending);
    DataSend(BuildFrame(commandText, QChar(ZmFrame::EOT)), true);
    // With no instrument the engine guards nothing: no time-out would ever end the wait.
    if (m_linkState == LinkNone) {
        SetStatus(StFailed);
        return m_status;
    }
    WaitWhile([this, pending] { return m_status == pending; });
    return m_status;
}

void uclZmif::WaitWhile(const std::function<bool()>& stillWaiting)
{
    // The loop ends only after the current turn of events: a handler that runs in that same
    // turn (a live-reading poll, a new connect poll) may have set the awaited value again.
    // The wait then goes on, so the caller never reads a request still pending as its outcome.
    while (stillWaiting()) {
        QEventLoop loop;
        const auto check = [&] {
            if (!stillWaiting())
                loop.quit();
        };
        const auto wake = connect(this, &uclZmif::WaitStateChanged, &loop, check);
        loop.exec();
        disconnect(wake);
    }
}

void uclZmif::BeginRawBlock(qint64 writePosition, qint64 blockSize)
{
    m_writePosition = writePosition;
    m_blockBytesReceived = 0;
    m_blockSize = blockSize;
}
