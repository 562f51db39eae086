// The receive side of the link engine: cutting answers out of received characters,
// acknowledging multi-block answers, retries and time-outs, connect polling and the live-reading
// poll. Raw memory blocks go to the image transfer's receiver.
#include "link/LinkEngine.h"

#include "core/VbDate.h"
#include "core/modMain.h"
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
    return m_status == StBlockRead || m_status == StReading || m_status == StWriting;
}

void LinkEngine::OnSerialEvent(int code)
{
    if (!m_serial->isOpen())
        return;
    switch (code) {
    case serial::EvReceive: {
        emit StsTransmit();
        m_bytesReceived = true;
        const QByteArray bytes = m_serial->input();
        if (m_status != StRawBlock)
            m_receiveBuffer.append(ZmFrame::FromBytes(bytes));
        if (m_cancel) {
            SetStatus(StCancelled);
            m_receiveBuffer.clear();
            return;
        }
        if (m_status == StRawBlock && m_rawReceiver)
            m_rawReceiver->TakeBytes(bytes);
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
    for (int p = ZmFrame::NearestTerminator(m_receiveBuffer); p > 0;
         p = ZmFrame::NearestTerminator(m_receiveBuffer)) {
        const QString answer = m_receiveBuffer.left(p);
        m_receiveBuffer.remove(0, p);
        HandleAnswer(answer, infrared);
    }
    // A peer that streams junk would otherwise grow the buffer without end while the link is idle.
    if (m_receiveBuffer.size() > kMaxUnterminatedAnswer) {
        WriteSerialLog(QStringLiteral("= receive overflow: %1 characters without a terminator dropped =")
                           .arg(m_receiveBuffer.size()));
        m_receiveBuffer.clear();
        return;
    }
    // A CR with no frame in progress: the instrument answered without a terminator. It counts
    // only while an exchange waits; a stray CR after the answer was taken is dropped.
    const int cr = m_receiveBuffer.indexOf(QChar(CR));
    if (cr < 0 || m_receiveBuffer.left(cr).contains(QChar(STX)))
        return;
    if (ExchangeWaiting())
        HandleUnterminated();
    else
        m_receiveBuffer.remove(0, cr + 1);
}

void LinkEngine::HandleAnswer(QString answer, bool infrared)
{
    WriteSerialLog(QStringLiteral(" < ") + ZmFrame::ShowControlChars(ZmFrame::MaskSecrets(answer)));
    const QChar terminator = answer.back();
    bool accepted;
    if (infrared) {
        m_lastIrAnswer = answer;
        accepted = ParseResponse(m_lastIrAnswer);
    } else {
        accepted = ParseResponse(answer);
        // The upload compares an echoed frame with the last answer on either link.
        m_lastIrAnswer = answer;
    }
    if (accepted) {
        if (terminator == QChar(ETB))
            DataSend(ZmFrame::AckFrame(m_lastFrame, QChar(ACK)), true);
        else
            SetStatus(StDone);
        return;
    }
    if (m_retryCounter >= m_retry) {
        SetStatus(StFailed);
        return;
    }
    ++m_retryCounter;
    if (m_status == StReading || m_status == StWriting) {
        if (!NeverResent(m_lastFrame))
            DataSend(m_lastFrame, false);
    } else {
        DataSend(ZmFrame::AckFrame(m_lastFrame, QChar(NAK)), false);
    }
}

void LinkEngine::HandleUnterminated()
{
    if (m_retryCounter >= m_retry) {
        SetStatus(StFailed);
        return;
    }
    ++m_retryCounter;
    if (m_retryCounter > 1)
        emit ConnectRetry(m_retryCounter);
    if (NeverResent(m_lastFrame)) {
        m_receiveBuffer.clear();
        return;
    }
    DataSend(m_lastFrame, false);
}

void LinkEngine::EndOnLostLink()
{
    // An operation cut off by the lost line has failed; raw receive ends with it.
    if (ExchangeWaiting() || m_status == StRawBlock || m_status == StFailed)
        SetStatus(StFailed);
    else
        SetStatus(StDone);
}

void LinkEngine::OnModemChange()
{
    const int bits = m_serial->modemStatus();
    if (!(bits & (serial::ModemCts | serial::ModemDsr))) {
        m_switchOffAnswered = false;
        SetLinkState(LinkNone);
        EndOnLostLink();
        m_retryCounter = 0;
        emit LinkLost();
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDisconnected, {vb::NowText()}));
        return;
    }
    m_pollGaveUp = m_quietGiveUp = false;
    SetLinkState(LinkConnecting);
    m_retryCounter = 0;
}

void LinkEngine::OnLineEvent(int code)
{
    struct LineEvent {
        int code;
        int text;
        bool fails; // the event ends a waiting exchange as failed
    };
    static constexpr LineEvent kEvents[] = {
        {serial::EvBreak, kTextBreak, false},
        {serial::EvFraming, kTextFramingError, true},
        {serial::EvOverrun, kTextOverrun, true},
        {serial::EvRxOverflow, kTextReceiveOverflow, true},
        {serial::EvParity, kTextParityError, true},
        {serial::EvTxFull, kTextSendOverflow, false},
        {serial::EvDeviceControl, kTextDeviceControlError, false},
    };
    for (const LineEvent& e : kEvents) {
        if (e.code != code)
            continue;
        if (code == serial::EvTxFull && m_linkState == LinkConnecting)
            return;
        WriteSerialLog(modMain::LoadMessageOrEmpty(e.text, {vb::NowText()}));
        if (e.fails)
            SetStatus(StFailed);
        else if (code != serial::EvBreak)
            // Send-buffer and device errors end the exchange; one that got no answer failed.
            SetStatus(ExchangeWaiting() || m_status == StRawBlock ? StFailed : StDone);
        return;
    }
}

void LinkEngine::OnIrDAEvent(int code)
{
    if (code == serial::IrEvReceive) {
        emit StsTransmit();
        m_bytesReceived = true;
        if (m_status == StRawBlock) {
            if (m_rawReceiver)
                m_rawReceiver->TakeInfrared(*m_infrared);
        } else {
            m_receiveBuffer.append(ZmFrame::FromBytes(m_infrared->input()));
        }
        if (m_cancel) {
            SetStatus(StCancelled);
            m_receiveBuffer.clear();
        } else {
            RunAnswerLoop();
        }
        emit StsIdle();
        return;
    }
    if (code == serial::IrEvLinkUp) {
        if (m_linkState != LinkNone)
            return;
        m_pollGaveUp = m_quietGiveUp = false;
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextIrLinkUp, {vb::NowText()}));
        m_retryCounter = 0;
        m_receiveBuffer.clear();
        m_tickCounter = 0;
        SetLinkState(LinkConnecting);
        return;
    }
    SetStatus(StFailed);
    m_switchOffAnswered = false;
    const int error = m_infrared->errorNumber();
    if (code == serial::IrEvSocketError) {
        WriteSerialLog(QStringLiteral("Soket Error[%1](%2)").arg(vb::NowText()).arg(error));
        emit IrDAError(error);
    } else {
        WriteSerialLog(QStringLiteral("IrDA Error[%1][%2] (%3)").arg(vb::NowText()).arg(code).arg(error));
    }
}

void LinkEngine::WatchSerialPort()
{
    if (m_serial->isOpen()) {
        // Lines that read off: no instrument is on the other end.
        if (!(m_serial->modemStatus() & (serial::ModemCts | serial::ModemDsr)))
            m_switchOffAnswered = false;
        return;
    }
    // A port that vanished (a converter unplugged) is tried again every few seconds, so the
    // instrument is found once it is plugged back in.
    if (!m_keepPortOpen || ++m_reopenTicks < kReopenTicks)
        return;
    m_reopenTicks = 0;
    m_serial->setOpen(true);
    if (m_serial->isOpen())
        WriteSerialLog(QStringLiteral("--- The serial port %1 is open again. Date = %2 ---")
                           .arg(m_serial->portName(), vb::NowText()));
}

void LinkEngine::PollAgainWhileUnconnected()
{
    // Lines that never change (a pseudo-terminal, a converter that holds CTS and DSR on) cannot
    // start the polling again once it has given up: an instrument switched on a few seconds late
    // would never be asked. While such lines read on, the connect sequence starts again every
    // few seconds; it gives up quietly, the user having been told once.
    const bool linesOn = m_serial->modemStatus() & (serial::ModemCts | serial::ModemDsr);
    if (!m_pollGaveUp || InfraredActive() || !m_serial->isOpen() || !linesOn) {
        m_unconnectedTicks = 0;
        return;
    }
    if (++m_unconnectedTicks < kUnconnectedRetryTicks)
        return;
    m_unconnectedTicks = 0;
    m_pollGaveUp = false;
    m_quietGiveUp = true;
    m_retryCounter = 0;
    m_tickCounter = 0;
    SetLinkState(LinkConnecting);
}

void LinkEngine::EngineTick()
{
    if (!InfraredActive()) {
        m_serial->pollModemLines();
        WatchSerialPort();
    }
    ++m_tickCounter;
    if (m_linkState == LinkConnecting) {
        if (m_status != StReading) {
            WriteSerialLog(modMain::LoadMessageOrEmpty(kTextConnectStarted));
            if (m_retryCounter < m_retry) {
                ++m_retryCounter;
                if (m_retryCounter % 5 == 0)
                    emit ConnectRetry(m_retryCounter / 5);
                SetStatus(StReading);
                DataSend(ZmFrame::BuildFrame(QStringLiteral("RC,R,"), QChar(EOT)), false);
            } else {
                SetStatus(StIdle);
                SetLinkState(LinkNone);
                m_pollGaveUp = true;
                if (!m_quietGiveUp)
                    emit AlarmMessage(modMain::LoadMessageOrEmpty(kTextNoResponse));
            }
            m_tickCounter = 0;
        } else if (m_tickCounter > 10) {
            SetStatus(StIdle);
            m_tickCounter = 0;
            // Nothing answered the poll: an instrument told to switch off has done so.
            m_switchOffAnswered = false;
        }
    } else if (m_linkState == LinkNone) {
        PollAgainWhileUnconnected();
    } else if (m_linkState == LinkConnected) {
        if (m_timeoutCountdown > 0) {
            --m_timeoutCountdown;
        } else if (m_retryCounter < m_retry) {
            ++m_retryCounter;
            switch (m_status) {
            case StBlockRead:
                if (m_lastFrame.endsWith(QChar(EOT)))
                    DataSend(m_lastFrame, false);
                else
                    DataSend(ZmFrame::AckFrame(m_lastFrame, QChar(NAK), false), false);
                break;
            case StReading:
            case StWriting:
                if (!NeverResent(m_lastFrame))
                    DataSend(m_lastFrame, false);
                break;
            case StRawBlock:
                WriteSerialLog(QStringLiteral("= timeout ="));
                SetBinaryRetry(true);
                SetCancel(true);
                break;
            default:
                break;
            }
        } else if (m_status == StCancelled) {
            SetStatus(StConnectedIdle);
        } else if (m_status != StConnectedIdle && m_status != StDone) {
            SetStatus(StFailed);
            m_bytesReceived = false;
        }
    }
    if (m_irdaPollCountdown > 0) {
        --m_irdaPollCountdown;
    } else {
        m_infrared->poll();
        m_irdaPollCountdown = 5;
    }
}

void LinkEngine::DensityTick()
{
    if (m_status == StConnectedIdle || m_status == StDone) {
        SetStatus(StReading);
        m_retryCounter = 0;
        DataSend(ZmFrame::BuildFrame(QStringLiteral("DN,R,"), QChar(EOT)), true);
    } else if (m_status == StReading) {
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextReadingTimeout, {vb::NowText()}));
        SetStatus(StConnectedIdle);
    }
}
