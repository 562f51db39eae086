#include "link/LinkEngine.h"

#include "platform/serial/InfraredControl.h"
#include "platform/serial/QSerialControl.h"

#include "core/EndRequest.h"
#include "core/modMain.h"
#include "link/TextNumbers.h"
#include "core/Vb.h"

#include <QDateTime>
#include <QEventLoop>
#include <cmath>

LinkEngine::LinkEngine(QObject* parent, serial::SerialControl* serialControl,
                       serial::InfraredControl* infraredControl)
    : QObject(parent),
      serial_(serialControl ? serialControl : new serial::QSerialControl(this)),
      infrared_(infraredControl ? infraredControl : new serial::UnavailableInfraredControl(this))
{
    if (!serial_->parent())
        serial_->setParent(this);
    if (!infrared_->parent())
        infrared_->setParent(this);
    log_.SetFailureHandler([this](const QString& text) { emit SerialLogFailed(text); });

    // The serial control as created: no handshaking, lines off, 115200 Bd.
    serial_->setHandshaking(serial::HandshakeNone);
    serial_->setRts(false);
    serial_->setDtr(false);
    serial_->setSettings(QStringLiteral("115200,n,8,1"));
    infrared_->setMode(!infrared_->available());
    infrared_->setOpen(false);

    connect(serial_, &serial::SerialControl::commEvent, this, &LinkEngine::OnSerialEvent);
    connect(infrared_, &serial::InfraredControl::commEvent, this, &LinkEngine::OnIrDAEvent);

    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &LinkEngine::EngineTick);
    timer_.start();
    densityTimer_.setInterval(1000);
    connect(&densityTimer_, &QTimer::timeout, this, &LinkEngine::DensityTick);

    // The host's stored properties at their defaults.
    serial_->setCommPort(4);
    serial_->setSettings(QStringLiteral("9600,n,8,1"));
}

LinkEngine::~LinkEngine()
{
    timer_.stop();
    densityTimer_.stop();
    // The transports are children; disconnect first so that a closing port raises nothing here.
    disconnect(serial_, nullptr, this, nullptr);
    disconnect(infrared_, nullptr, this, nullptr);
}

bool LinkEngine::InfraredActive() const
{
    return !serialComm_ && infrared_->available();
}

int16_t LinkEngine::Timeout() const
{
    return int16_t(std::lround(std::nearbyint(timeoutTicks_ / 10.0)));
}

int LinkEngine::CommPort() const
{
    return InfraredActive() ? infrared_->commPort() : serial_->commPort();
}

void LinkEngine::SetCommPort(int number)
{
    serial_->setCommPort(number);
}

bool LinkEngine::PortOpen() const
{
    return InfraredActive() ? infrared_->isOpen() : serial_->isOpen();
}

void LinkEngine::SetPortOpen(bool open)
{
    if (InfraredActive()) {
        infrared_->setOpen(open);
        return;
    }
    serial_->setOpen(open);
    keepPortOpen_ = open && serial_->isOpen();
    reopenTicks_ = 0;
    portOpenFailure_.clear();
    if (open && !serial_->isOpen())
        portOpenFailure_ = QStringLiteral("%1: %2").arg(serial_->portName(), serial_->openError());
}

bool LinkEngine::DTREnable() const
{
    return InfraredActive() ? infrared_->dtr() : serial_->dtr();
}

void LinkEngine::SetDTREnable(bool on)
{
    if (InfraredActive())
        infrared_->setDtr(on);
    else
        serial_->setDtr(on);
}

bool LinkEngine::RTSEnable() const
{
    return InfraredActive() ? infrared_->rts() : serial_->rts();
}

void LinkEngine::SetRTSEnable(bool on)
{
    if (InfraredActive())
        infrared_->setRts(on);
    else
        serial_->setRts(on);
}

int16_t LinkEngine::Handshaking() const
{
    return int16_t(InfraredActive() ? infrared_->handshaking() : serial_->handshaking());
}

void LinkEngine::SetHandshaking(int16_t mode)
{
    if (InfraredActive())
        infrared_->setHandshaking(mode);
    else
        serial_->setHandshaking(mode);
}

QString LinkEngine::Settings() const
{
    return InfraredActive() ? infrared_->settings() : serial_->settings();
}

void LinkEngine::SetSettings(const QString& text)
{
    if (InfraredActive())
        infrared_->setSettings(text);
    else
        serial_->setSettings(text);
}

void LinkEngine::SetInstrument(clsInstrument* instrument)
{
    // Only a clsInstrument is taken; the type system already rules out any other class,
    // and a null reference leaves the one held as it was.
    if (instrument)
        instrument_ = instrument;
}

bool LinkEngine::DisConnect()
{
    tickCounter_ = 0;
    SetStatus(StConnectedIdle);
    return false;
}

void LinkEngine::SetSwitchOffAnswered(bool answered)
{
    switchOffAnswered_ = answered;
    pollsSinceSwitchOff_ = pollAnswersSinceSwitchOff_ = 0;
}

void LinkEngine::SetTimerEnabled(bool on)
{
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void LinkEngine::SetStatus(int32_t value)
{
    if (status_ == value)
        return;
    status_ = value;
    emit StatusChanged(value);
    emit WaitStateChanged();
}

void LinkEngine::SetCancel(bool value)
{
    cancel_ = value;
    emit WaitStateChanged();
}

bool LinkEngine::Ending() const
{
    return ending_ || endrequest::Asked();
}

void LinkEngine::EndForExit()
{
    if (ending_)
        return;
    ending_ = true;
    WriteLogText(kTextProgramEnding);
    // The exchange or raw block that waits has its answer no more: it ends as a cancelled one
    // does, not after its time-out (an instrument gone silent would hold the end for that long).
    if (ExchangeWaiting() || status_ == StRawBlock)
        SetStatus(StCancelled);
    emit WaitStateChanged();
}

void LinkEngine::SetBinaryRetry(bool value)
{
    binaryRetry_ = value;
    emit WaitStateChanged();
}

void LinkEngine::SetLinkState(int32_t value)
{
    if (linkState_ == value)
        return;
    linkState_ = value;
    emit LinkStateChanged(value);
    emit WaitStateChanged();
}

void LinkEngine::SetRunDensty(bool on)
{
    if (!on && densityTimer_.isActive()) {
        WaitWhile([this] { return status_ == StReading; });
        densityTimer_.stop();
    } else if (on && !densityTimer_.isActive()) {
        densityTimer_.start();
    }
}

void LinkEngine::DataSend(const QString& Datas, bool InitFlag)
{
    receiveBuffer_.clear();
    // Asked to end, the program sends nothing more: a removal or a switch-off that the running
    // operation would send next never reaches the instrument.
    if (Ending())
        return;
    if (InfraredActive()) {
        const int length = infrared_->binaryBlockLength();
        infrared_->setBinaryBlockLength(0);
        infrared_->output(ZmFrame::ToBytes(Datas));
        infrared_->setBinaryBlockLength(length);
    } else {
        serial_->output(ZmFrame::ToBytes(Datas));
    }
    emit StsTransmit();
    bytesReceived_ = false;
    lastFrame_ = Datas;
    timeoutCountdown_ = timeoutTicks_;
    if (InitFlag) {
        retryCounter_ = 0;
        refusedAnswers_ = 0;
        exchangeClock_.start();
    }
    WriteSerialLog(QStringLiteral(" > ") + ZmFrame::ShowControlChars(ZmFrame::MaskSecrets(Datas)));
}

void LinkEngine::WriteSerialLog(const QString& text)
{
    log_.Write(text);
}

void LinkEngine::WriteLogText(int number, const QVariantList& args)
{
    WriteSerialLog(modMain::LoadFileLine(number, args));
}

int32_t LinkEngine::Exchange(const QString& commandText, int32_t pending)
{
    return SendAndWait(ZmFrame::BuildFrame(commandText, QChar(ZmFrame::EOT)), pending);
}

int32_t LinkEngine::SendAndWait(const QString& frame, int32_t pending,
                                const std::function<void()>& whileWaiting)
{
    const Operation operation(*this);
    if (Ending()) {
        SetStatus(StCancelled);
        return status_;
    }
    SetStatus(pending);
    DataSend(frame, true);
    // With no instrument the engine guards nothing: no time-out would ever end the wait.
    if (linkState_ == LinkNone) {
        // Commands send only while connected: the line went in the operation's course, unless
        // an earlier step of it already said why.
        if (failure_.kind == Failure::None)
            NoteLineLost();
        SetStatus(StFailed);
        return status_;
    }
    WaitWhile([&] {
        if (whileWaiting)
            whileWaiting();
        return status_ == pending;
    });
    return status_;
}

void LinkEngine::WaitWhile(const std::function<bool()>& stillWaiting)
{
    // The loop ends only after the current turn of events: a handler that runs in that same
    // turn (a live-reading poll, a new connect poll) may have set the awaited value again.
    // The wait then goes on, so the caller never reads a request still pending as its outcome.
    while (!Ending() && stillWaiting()) {
        QEventLoop loop;
        bool woken = false;
        const auto wake = connect(this, &LinkEngine::WaitStateChanged, &loop, [&] {
            if (!stillWaiting())
                Wake(loop, woken);
        });
        RunWait(loop, woken);
        disconnect(wake);
    }
}

void LinkEngine::WaitMilliseconds(qint64 milliseconds)
{
    if (Ending() || milliseconds <= 0)
        return;
    QEventLoop loop;
    bool woken = false;
    QTimer::singleShot(milliseconds, &loop, [&] { Wake(loop, woken); });
    RunWait(loop, woken);
}

void LinkEngine::WaitTicks(int ticks)
{
    tickCounter_ = 0;
    if (Ending())
        return;
    QEventLoop loop;
    bool woken = false;
    // Checked after every engine tick, which has counted the tick by then. With the engine
    // switched off a timer of the same period counts in its place.
    QTimer standIn;
    const bool engineRuns = timer_.isActive();
    const auto check = [&] {
        if (!engineRuns)
            ++tickCounter_;
        if (tickCounter_ >= ticks)
            Wake(loop, woken);
    };
    if (engineRuns) {
        connect(&timer_, &QTimer::timeout, &loop, check);
    } else {
        standIn.setInterval(timer_.interval());
        connect(&standIn, &QTimer::timeout, &loop, check);
        standIn.start();
    }
    if (tickCounter_ < ticks)
        RunWait(loop, woken);
}

void LinkEngine::Wake(QEventLoop& loop, bool& woken)
{
    woken = true;
    loop.quit();
}

void LinkEngine::RunWait(QEventLoop& loop, bool& woken)
{
    const auto ending = connect(this, &LinkEngine::WaitStateChanged, &loop, [&] {
        if (Ending())
            Wake(loop, woken);
    });
    loop.exec();
    disconnect(ending);
    // Only a wake-up ends the loop, or the application's own end, which ends every event loop
    // and returns at once from every new one: a wait that went on would spin for ever.
    if (!woken)
        EndForExit();
}

void LinkEngine::NoteLineLost() { failure_ = {Failure::LineLost, 0, {}}; }

void LinkEngine::NoteNoAnswer()
{
    const qint64 ms = exchangeClock_.isValid() ? exchangeClock_.elapsed() : 0;
    failure_ = {Failure::NoAnswer, std::max<qint64>(1, (ms + 500) / 1000), {}};
}

void LinkEngine::NoteRefused() { failure_ = {Failure::Refused, refusedAnswers_, {}}; }

void LinkEngine::NoteLineError(int reasonText) { failure_ = {Failure::LineError, reasonText, {}}; }

QString LinkEngine::FailureReason() const
{
    switch (failure_.kind) {
    case Failure::LineLost: return modMain::LoadMessageOrEmpty(kTextReasonLineLost);
    case Failure::NoAnswer: return modMain::LoadMessageOrEmpty(kTextReasonNoAnswer, {failure_.count});
    case Failure::Refused: return modMain::LoadMessageOrEmpty(kTextReasonRefused, {failure_.count});
    case Failure::LineError: return modMain::LoadMessageOrEmpty(int(failure_.count));
    case Failure::Told: return failure_.text;
    case Failure::None: break;
    }
    return {};
}

void LinkEngine::CloseAfterPowerOff(int ticks)
{
    if (serial_->isOpen())
        serial_->setOpen(false);
    keepPortOpen_ = false;
    infrared_->setOpen(false);
    WaitTicks(ticks);
    SetLinkState(LinkNone);
    SetStatus(StIdle);
    if (!serialComm_)
        infrared_->setOpen(true);
}
