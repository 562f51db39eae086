// The receive side of the link engine: cutting answers out of received characters,
// acknowledging multi-block answers, retries and time-outs, connect polling and the live-reading
// poll. Raw memory blocks go to the image transfer's receiver.
#include "link/LinkEngine.h"

#include "core/VbDate.h"
#include "core/modMain.h"
#include "link/TextNumbers.h"
#include "platform/serial/InfraredControl.h"
#include "platform/serial/SerialControl.h"

using ZmFrame::ACK;
using ZmFrame::CR;
using ZmFrame::EOT;
using ZmFrame::ETB;
using ZmFrame::NAK;
using ZmFrame::STX;

namespace {
// Texts of the communication log and the events.
constexpr int kTextNoResponse = 5405;
constexpr int kTextConnectStarted = 5512;
constexpr int kTextDisconnected = 20016;
constexpr int kTextReadingTimeout = 5560;
constexpr int kTextIrLinkUp = 5550;
constexpr int kTextBreak = 5542;
constexpr int kTextFramingError = 5543;
constexpr int kTextOverrun = 5544;
constexpr int kTextReceiveOverflow = 5545;
constexpr int kTextParityError = 5546;
constexpr int kTextSendOverflow = 5547;
constexpr int kTextDeviceControlError = 5548;
// No answer of the instrument comes near this size without a terminator.
constexpr qsizetype kMaxUnterminatedAnswer = 64 * 1024;
} // namespace

bool LinkEngine::NeverResent(const QString& frame)
{
    // Commands that must not run twice on the instrument.
    for (const char* code : {"UX,W", "XC,W", "SZ,W", "S1,W"})
        if (frame.contains(QLatin1String(code)))
            return true;
    return false;
}

bool LinkEngine::ExchangeWaiting() const
{
    return status_ == StBlockRead || status_ == StReading || status_ == StWriting;
}

void LinkEngine::OnSerialEvent(int code)
{
    if (!serial_->isOpen())
        return;
    switch (code) {
    case serial::EvReceive: {
        emit StsTransmit();
        bytesReceived_ = true;
        const QByteArray bytes = serial_->input();
        if (status_ != StRawBlock)
            receiveBuffer_.append(ZmFrame::FromBytes(bytes));
        if (Cancel()) {
            SetStatus(StCancelled);
            receiveBuffer_.clear();
            return;
        }
        if (status_ == StRawBlock && rawReceiver_)
            rawReceiver_->TakeBytes(bytes);
        RunAnswerLoop();
        return;
    }
    case serial::EvCtsChange:
    case serial::EvDsrChange:
        OnModemChange();
        return;
    default:
        OnLineEvent(code);
    }
}

void LinkEngine::RunAnswerLoop()
{
    const bool infrared = InfraredActive();
    for (int p = ZmFrame::NearestTerminator(receiveBuffer_); p > 0;
         p = ZmFrame::NearestTerminator(receiveBuffer_)) {
        const QString answer = receiveBuffer_.left(p);
        receiveBuffer_.remove(0, p);
        HandleAnswer(answer, infrared);
    }
    // A peer that streams junk would otherwise grow the buffer without end while the link is idle.
    if (receiveBuffer_.size() > kMaxUnterminatedAnswer) {
        WriteLogText(kTextUnterminatedDropped, {qlonglong(receiveBuffer_.size())});
        receiveBuffer_.clear();
        return;
    }
    // A CR with no frame in progress: the instrument answered without a terminator. It counts
    // only while an exchange waits; a stray CR after the answer was taken is dropped.
    const int cr = receiveBuffer_.indexOf(QChar(CR));
    if (cr < 0 || receiveBuffer_.left(cr).contains(QChar(STX)))
        return;
    if (ExchangeWaiting())
        HandleUnterminated();
    else
        receiveBuffer_.remove(0, cr + 1);
}

void LinkEngine::HandleAnswer(QString answer, bool infrared)
{
    WriteSerialLog(QStringLiteral(" < ") + ZmFrame::ShowControlChars(ZmFrame::MaskSecrets(answer)));
    const QChar terminator = answer.back();
    bool accepted;
    if (infrared) {
        lastIrAnswer_ = answer;
        accepted = ParseResponse(lastIrAnswer_);
    } else {
        accepted = ParseResponse(answer);
        // The upload compares an echoed frame with the last answer on either link.
        lastIrAnswer_ = answer;
    }
    if (accepted) {
        if (terminator == QChar(ETB))
            DataSend(ZmFrame::AckFrame(lastFrame_, QChar(ACK)), true);
        else
            SetStatus(StDone);
        return;
    }
    ++refusedAnswers_;
    if (retryCounter_ >= retry_) {
        NoteRefused();
        SetStatus(StFailed);
        return;
    }
    ++retryCounter_;
    if (status_ == StReading || status_ == StWriting) {
        if (!NeverResent(lastFrame_))
            DataSend(lastFrame_, false);
    } else {
        DataSend(ZmFrame::AckFrame(lastFrame_, QChar(NAK)), false);
    }
}

void LinkEngine::HandleUnterminated()
{
    ++refusedAnswers_;
    if (retryCounter_ >= retry_) {
        NoteRefused();
        SetStatus(StFailed);
        return;
    }
    ++retryCounter_;
    if (retryCounter_ > 1)
        emit ConnectRetry(retryCounter_);
    if (NeverResent(lastFrame_)) {
        receiveBuffer_.clear();
        return;
    }
    DataSend(lastFrame_, false);
}

void LinkEngine::EndOnLostLink()
{
    // An operation cut off by the lost line has failed; raw receive ends with it.
    if (ExchangeWaiting() || status_ == StRawBlock || status_ == StFailed)
        SetStatus(StFailed);
    else
        SetStatus(StDone);
}

void LinkEngine::OnModemChange()
{
    const int bits = serial_->modemStatus();
    if (!(bits & (serial::ModemCts | serial::ModemDsr))) {
        switchOffAnswered_ = false;
        NoteLineLost();
        SetLinkState(LinkNone);
        EndOnLostLink();
        retryCounter_ = 0;
        emit LinkLost();
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDisconnected, {vb::NowText()}));
        return;
    }
    pollGaveUp_ = quietGiveUp_ = false;
    SetLinkState(LinkConnecting);
    retryCounter_ = 0;
}

void LinkEngine::OnLineEvent(int code)
{
    struct LineEvent {
        int code;
        int text;
        bool fails; // the event ends a waiting exchange as failed
        int reason; // why, for the user, when it ends one; 0: none
    };
    static constexpr LineEvent kEvents[] = {
        {serial::EvBreak, kTextBreak, false, 0},
        {serial::EvFraming, kTextFramingError, true, kTextReasonFraming},
        {serial::EvOverrun, kTextOverrun, true, kTextReasonOverrun},
        {serial::EvRxOverflow, kTextReceiveOverflow, true, kTextReasonRxOverflow},
        {serial::EvParity, kTextParityError, true, kTextReasonParity},
        {serial::EvTxFull, kTextSendOverflow, false, 0},
        {serial::EvDeviceControl, kTextDeviceControlError, false, 0},
    };
    for (const LineEvent& e : kEvents) {
        if (e.code != code)
            continue;
        if (code == serial::EvTxFull && linkState_ == LinkConnecting)
            return;
        WriteSerialLog(modMain::LoadMessageOrEmpty(e.text, {vb::NowText()}));
        if (e.fails) {
            // The exchange or block it cuts off failed for this reason; one already failed
            // keeps the reason it failed with.
            if (e.reason && (ExchangeWaiting() || status_ == StRawBlock))
                NoteLineError(e.reason);
            SetStatus(StFailed);
        }
        else if (code != serial::EvBreak)
            // Send-buffer and device errors end the exchange; one that got no answer failed.
            SetStatus(ExchangeWaiting() || status_ == StRawBlock ? StFailed : StDone);
        return;
    }
}

void LinkEngine::OnIrDAEvent(int code)
{
    if (code == serial::IrEvReceive) {
        emit StsTransmit();
        bytesReceived_ = true;
        if (status_ == StRawBlock) {
            if (rawReceiver_)
                rawReceiver_->TakeInfrared(*infrared_);
        } else {
            receiveBuffer_.append(ZmFrame::FromBytes(infrared_->input()));
        }
        if (Cancel()) {
            SetStatus(StCancelled);
            receiveBuffer_.clear();
        } else {
            RunAnswerLoop();
        }
        emit StsIdle();
        return;
    }
    if (code == serial::IrEvLinkUp) {
        if (linkState_ != LinkNone)
            return;
        pollGaveUp_ = quietGiveUp_ = false;
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextIrLinkUp, {vb::NowText()}));
        retryCounter_ = 0;
        receiveBuffer_.clear();
        tickCounter_ = 0;
        SetLinkState(LinkConnecting);
        return;
    }
    SetStatus(StFailed);
    switchOffAnswered_ = false;
    const int error = infrared_->errorNumber();
    if (code == serial::IrEvSocketError) {
        WriteSerialLog(QStringLiteral("Soket Error[%1](%2)").arg(vb::NowText()).arg(error));
        emit IrDAError(error);
    } else {
        WriteSerialLog(QStringLiteral("IrDA Error[%1][%2] (%3)").arg(vb::NowText()).arg(code).arg(error));
    }
}

void LinkEngine::WatchSerialPort()
{
    if (serial_->isOpen()) {
        // Lines that read off: no instrument is on the other end.
        if (!(serial_->modemStatus() & (serial::ModemCts | serial::ModemDsr)))
            switchOffAnswered_ = false;
        return;
    }
    // A port that vanished (a converter unplugged) is tried again every few seconds, so the
    // instrument is found once it is plugged back in.
    if (!keepPortOpen_ || ++reopenTicks_ < kReopenTicks)
        return;
    reopenTicks_ = 0;
    serial_->setOpen(true);
    if (serial_->isOpen())
        WriteLogText(kTextPortOpenAgain, {serial_->portName(), vb::NowText()});
}

void LinkEngine::PollAgainWhileUnconnected()
{
    // Lines that never change (a pseudo-terminal, a converter that holds CTS and DSR on) cannot
    // start the polling again once it has given up: an instrument switched on a few seconds late
    // would never be asked. While such lines read on, the connect sequence starts again every
    // few seconds; it gives up quietly, the user having been told once.
    const bool linesOn = serial_->modemStatus() & (serial::ModemCts | serial::ModemDsr);
    if (!pollGaveUp_ || InfraredActive() || !serial_->isOpen() || !linesOn) {
        unconnectedTicks_ = 0;
        return;
    }
    if (++unconnectedTicks_ < kUnconnectedRetryTicks)
        return;
    unconnectedTicks_ = 0;
    pollGaveUp_ = false;
    quietGiveUp_ = true;
    retryCounter_ = 0;
    tickCounter_ = 0;
    SetLinkState(LinkConnecting);
}

void LinkEngine::EngineTick()
{
    if (!InfraredActive()) {
        serial_->pollModemLines();
        WatchSerialPort();
    }
    ++tickCounter_;
    if (linkState_ == LinkConnecting) {
        if (status_ != StReading) {
            WriteSerialLog(modMain::LoadMessageOrEmpty(kTextConnectStarted));
            if (retryCounter_ < retry_) {
                ++retryCounter_;
                if (retryCounter_ % 5 == 0)
                    emit ConnectRetry(retryCounter_ / 5);
                SetStatus(StReading);
                DataSend(ZmFrame::BuildFrame(QStringLiteral("RC,R,"), QChar(EOT)), false);
                if (switchOffAnswered_)
                    ++pollsSinceSwitchOff_;
            } else {
                SetStatus(StIdle);
                SetLinkState(LinkNone);
                pollGaveUp_ = true;
                if (!quietGiveUp_)
                    emit AlarmMessage(modMain::LoadMessageOrEmpty(kTextNoResponse));
            }
            tickCounter_ = 0;
        } else if (tickCounter_ > 10) {
            // The poll is given up, not the instrument: a late answer still counts as its answer.
            SetStatus(StIdle);
            tickCounter_ = 0;
        }
    } else if (linkState_ == LinkNone) {
        PollAgainWhileUnconnected();
    } else if (linkState_ == LinkConnected) {
        if (timeoutCountdown_ > 0) {
            --timeoutCountdown_;
        } else if (retryCounter_ < retry_) {
            ++retryCounter_;
            switch (status_) {
            case StBlockRead:
                if (lastFrame_.endsWith(QChar(EOT)))
                    DataSend(lastFrame_, false);
                else
                    DataSend(ZmFrame::AckFrame(lastFrame_, QChar(NAK), false), false);
                break;
            case StReading:
            case StWriting:
                if (!NeverResent(lastFrame_))
                    DataSend(lastFrame_, false);
                break;
            case StRawBlock:
                NoteNoAnswer();
                WriteSerialLog(QStringLiteral("= timeout ="));
                SetBinaryRetry(true);
                SetCancel(true);
                break;
            default:
                break;
            }
        } else if (status_ == StCancelled) {
            SetStatus(StConnectedIdle);
        } else if (status_ != StConnectedIdle && status_ != StDone) {
            if (ExchangeWaiting() || status_ == StRawBlock)
                NoteNoAnswer();
            SetStatus(StFailed);
            bytesReceived_ = false;
        }
    }
    if (irdaPollCountdown_ > 0) {
        --irdaPollCountdown_;
    } else {
        infrared_->poll();
        irdaPollCountdown_ = 5;
    }
}

void LinkEngine::DensityTick()
{
    if (status_ == StConnectedIdle || status_ == StDone) {
        SetStatus(StReading);
        retryCounter_ = 0;
        DataSend(ZmFrame::BuildFrame(QStringLiteral("DN,R,"), QChar(EOT)), true);
    } else if (status_ == StReading) {
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextReadingTimeout, {vb::NowText()}));
        SetStatus(StConnectedIdle);
    }
}
