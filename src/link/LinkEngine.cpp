#include "link/LinkEngine.h"

#include "platform/serial/InfraredControl.h"
#include "platform/serial/QSerialControl.h"

#include "core/Vb.h"

#include <QDateTime>
#include <QEventLoop>
#include <cmath>

LinkEngine::LinkEngine(QObject* parent, serial::SerialControl* serialControl,
                       serial::InfraredControl* infraredControl)
    : QObject(parent),
      m_serial(serialControl ? serialControl : new serial::QSerialControl(this)),
      m_infrared(infraredControl ? infraredControl : new serial::UnavailableInfraredControl(this))
{
    if (!m_serial->parent())
        m_serial->setParent(this);
    if (!m_infrared->parent())
        m_infrared->setParent(this);

    // The serial control as created: no handshaking, lines off, 115200 Bd.
    m_serial->setHandshaking(serial::HandshakeNone);
    m_serial->setRts(false);
    m_serial->setDtr(false);
    m_serial->setSettings(QStringLiteral("115200,n,8,1"));
    m_infrared->setMode(!m_infrared->available());
    m_infrared->setOpen(false);

    connect(m_serial, &serial::SerialControl::commEvent, this, &LinkEngine::OnSerialEvent);
    connect(m_infrared, &serial::InfraredControl::commEvent, this, &LinkEngine::OnIrDAEvent);

    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &LinkEngine::EngineTick);
    m_timer.start();
    m_densityTimer.setInterval(1000);
    connect(&m_densityTimer, &QTimer::timeout, this, &LinkEngine::DensityTick);

    // The host's stored properties at their defaults.
    m_serial->setCommPort(4);
    m_serial->setSettings(QStringLiteral("9600,n,8,1"));
}

LinkEngine::~LinkEngine()
{
    m_timer.stop();
    m_densityTimer.stop();
    // The transports are children; disconnect first so that a closing port raises nothing here.
    disconnect(m_serial, nullptr, this, nullptr);
    disconnect(m_infrared, nullptr, this, nullptr);
}

bool LinkEngine::InfraredActive() const
{
    return !m_serialComm && m_infrared->available();
}

int16_t LinkEngine::Timeout() const
{
    return int16_t(std::lround(std::nearbyint(m_timeoutTicks / 10.0)));
}

int LinkEngine::CommPort() const
{
    return InfraredActive() ? m_infrared->commPort() : m_serial->commPort();
}

void LinkEngine::SetCommPort(int number)
{
    m_serial->setCommPort(number);
}

bool LinkEngine::PortOpen() const
{
    return InfraredActive() ? m_infrared->isOpen() : m_serial->isOpen();
}

void LinkEngine::SetPortOpen(bool open)
{
    if (InfraredActive()) {
        m_infrared->setOpen(open);
        return;
    }
    m_serial->setOpen(open);
    m_keepPortOpen = open && m_serial->isOpen();
    m_reopenTicks = 0;
    m_portOpenFailure.clear();
    if (open && !m_serial->isOpen())
        m_portOpenFailure = QStringLiteral("%1: %2").arg(m_serial->portName(), m_serial->openError());
}

bool LinkEngine::DTREnable() const
{
    return InfraredActive() ? m_infrared->dtr() : m_serial->dtr();
}

void LinkEngine::SetDTREnable(bool on)
{
    if (InfraredActive())
        m_infrared->setDtr(on);
    else
        m_serial->setDtr(on);
}

bool LinkEngine::RTSEnable() const
{
    return InfraredActive() ? m_infrared->rts() : m_serial->rts();
}

void LinkEngine::SetRTSEnable(bool on)
{
    if (InfraredActive())
        m_infrared->setRts(on);
    else
        m_serial->setRts(on);
}

int16_t LinkEngine::Handshaking() const
{
    return int16_t(InfraredActive() ? m_infrared->handshaking() : m_serial->handshaking());
}

void LinkEngine::SetHandshaking(int16_t mode)
{
    if (InfraredActive())
        m_infrared->setHandshaking(mode);
    else
        m_serial->setHandshaking(mode);
}

QString LinkEngine::Settings() const
{
    return InfraredActive() ? m_infrared->settings() : m_serial->settings();
}

void LinkEngine::SetSettings(const QString& text)
{
    if (InfraredActive())
        m_infrared->setSettings(text);
    else
        m_serial->setSettings(text);
}

void LinkEngine::SetInstrument(clsInstrument* instrument)
{
    // Only a clsInstrument is taken; the type system already rules out any other class,
    // and a null reference leaves the one held as it was.
    if (instrument)
        m_instrument = instrument;
}

bool LinkEngine::DisConnect()
{
    m_tickCounter = 0;
    SetStatus(StConnectedIdle);
    return false;
}

void LinkEngine::SetTimerEnabled(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void LinkEngine::SetStatus(int32_t value)
{
    if (m_status == value)
        return;
    m_status = value;
    emit StatusChanged(value);
    emit WaitStateChanged();
}

void LinkEngine::SetCancel(bool value)
{
    m_cancel = value;
    emit WaitStateChanged();
}

void LinkEngine::SetBinaryRetry(bool value)
{
    m_binaryRetry = value;
    emit WaitStateChanged();
}

void LinkEngine::SetLinkState(int32_t value)
{
    if (m_linkState == value)
        return;
    m_linkState = value;
    emit LinkStateChanged(value);
    emit WaitStateChanged();
}

void LinkEngine::SetRunDensty(bool on)
{
    if (!on && m_densityTimer.isActive()) {
        WaitWhile([this] { return m_status == StReading; });
        m_densityTimer.stop();
    } else if (on && !m_densityTimer.isActive()) {
        m_densityTimer.start();
    }
}

void LinkEngine::DataSend(const QString& Datas, bool InitFlag)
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
    WriteSerialLog(QStringLiteral(" > ") + ZmFrame::ShowControlChars(ZmFrame::MaskSecrets(Datas)));
}

void LinkEngine::WriteSerialLog(const QString& text)
{
    m_log.Write(text);
}

int32_t LinkEngine::Exchange(const QString& commandText, int32_t pending)
{
    return SendAndWait(ZmFrame::BuildFrame(commandText, QChar(ZmFrame::EOT)), pending);
}

int32_t LinkEngine::SendAndWait(const QString& frame, int32_t pending,
                                const std::function<void()>& whileWaiting)
{
    SetStatus(pending);
    DataSend(frame, true);
    // With no instrument the engine guards nothing: no time-out would ever end the wait.
    if (m_linkState == LinkNone) {
        SetStatus(StFailed);
        return m_status;
    }
    WaitWhile([&] {
        if (whileWaiting)
            whileWaiting();
        return m_status == pending;
    });
    return m_status;
}

void LinkEngine::WaitWhile(const std::function<bool()>& stillWaiting)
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
        const auto wake = connect(this, &LinkEngine::WaitStateChanged, &loop, check);
        loop.exec();
        disconnect(wake);
    }
}

void LinkEngine::WaitTicks(int ticks)
{
    m_tickCounter = 0;
    QEventLoop loop;
    // Checked after every engine tick, which has counted the tick by then. With the engine
    // switched off a timer of the same period counts in its place.
    QTimer standIn;
    const bool engineRuns = m_timer.isActive();
    const auto check = [&] {
        if (!engineRuns)
            ++m_tickCounter;
        if (m_tickCounter >= ticks)
            loop.quit();
    };
    if (engineRuns) {
        connect(&m_timer, &QTimer::timeout, &loop, check);
    } else {
        standIn.setInterval(m_timer.interval());
        connect(&standIn, &QTimer::timeout, &loop, check);
        standIn.start();
    }
    if (m_tickCounter < ticks)
        loop.exec();
}

void LinkEngine::CloseAfterPowerOff(int ticks)
{
    if (m_serial->isOpen())
        m_serial->setOpen(false);
    m_keepPortOpen = false;
    m_infrared->setOpen(false);
    WaitTicks(ticks);
    SetLinkState(LinkNone);
    SetStatus(StIdle);
    if (!m_serialComm)
        m_infrared->setOpen(true);
}
