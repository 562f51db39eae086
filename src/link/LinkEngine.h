#pragma once
// The engine of the link to the instrument: the serial and infrared transports, the exchange of
// one frame and its answer, time-outs and retries, connect polling, the live-reading poll, the
// communication log and the answer parser that stores answers into a clsInstrument. The parts
// of the link (image transfer, instrument read, settings upload, calibration and commands) are
// built on it; uclZmif puts them behind the names the rest of the program uses.
//
// Every operation on the instrument follows one pattern: Exchange() sets Status to 4 (read)
// or 5 (write), sends one frame and waits in a local event loop, woken by status changes,
// until the receive side or the engine tick has changed Status: 6 accepted, 7 failed,
// 8 cancelled.
#include "link/AnswerRules.h"
#include "link/SerialLog.h"
#include "link/ZmFrame.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <algorithm>
#include <cstdint>
#include <functional>

class clsInstrument;
class QEventLoop;
namespace serial {
class SerialControl;
class InfraredControl;
} // namespace serial

// Where the bytes of a raw memory block go while Status is 9 (the image transfer). The receiver
// ends the block itself: Status 6 once it is whole, 7 when it could not be stored.
class RawBlockReceiver {
public:
    virtual ~RawBlockReceiver() = default;
    // The bytes of one serial receive notification.
    virtual void TakeBytes(const QByteArray& bytes) = 0;
    // The infrared control holds received bytes; it stores them into its binary file itself.
    virtual void TakeInfrared(serial::InfraredControl& infrared) = 0;
};

class LinkEngine : public QObject {
    Q_OBJECT
public:
    // LinkStatus values.
    enum : int32_t {
        StIdle = 0,          // idle, not connected
        StConnectedIdle = 2, // connected, idle
        StBlockRead = 3,     // acknowledged block transfer
        StReading = 4,       // read request pending
        StWriting = 5,       // write request pending
        StDone = 6,
        StFailed = 7,
        StCancelled = 8,
        StRawBlock = 9,      // raw memory block receive
    };
    // LinkState values.
    enum : int32_t { LinkNone = 0, LinkConnecting = 2, LinkConnected = 3 };

    // The transports default to the real serial control and the (unavailable) infrared one.
    explicit LinkEngine(QObject* parent = nullptr, serial::SerialControl* serialControl = nullptr,
                        serial::InfraredControl* infraredControl = nullptr);
    ~LinkEngine() override;

    // --- properties -------------------------------------------------------------------------
    QString ModelName() const { return modelName_; }
    int16_t Timeout() const;
    // Ticks are 16-bit: a time-out beyond 3276 s is held at 3276 s rather than wrapping to a
    // negative count that would end every exchange at once; below 0 it is 0.
    void SetTimeout(int16_t seconds) { timeoutTicks_ = int16_t(std::clamp<int>(seconds, 0, 3276) * 10); }
    int16_t Retry() const { return retry_; }
    void SetRetry(int16_t value) { retry_ = value; }
    // True while the running operation is to stop: its Cancel was pressed, or the program is ending.
    bool Cancel() const { return cancel_ || Ending(); }
    void SetCancel(bool value);
    // The program is ending (a signal asked it to): the operation that runs ends at once as
    // cancelled, whatever it waits for, and from now on no frame leaves the link, so nothing
    // that follows in the operation (a removal, a switch-off) reaches the instrument. Every
    // wait of the engine returns at once from now on.
    void EndForExit();
    bool Ending() const;
    bool BinaryRetry() const { return binaryRetry_; }
    void SetBinaryRetry(bool value);
    int CommPort() const;
    void SetCommPort(int number);
    bool SerialComm() const { return serialComm_; }
    void SetSerialComm(bool value) { serialComm_ = value; }
    bool PortOpen() const;
    void SetPortOpen(bool open);
    bool DTREnable() const;
    void SetDTREnable(bool on);
    bool RTSEnable() const;
    void SetRTSEnable(bool on);
    int16_t Handshaking() const;
    void SetHandshaking(int16_t mode);
    QString Settings() const;
    void SetSettings(const QString& text);
    // The instrument answers go into. SetInstrument keeps the one held when given none; the
    // parts that fill another instrument for one request set it with SetFilledInstrument, which
    // takes none too (answers that fill an instrument are then refused).
    clsInstrument* Instrument() const { return instrument_; }
    void SetInstrument(clsInstrument* instrument);
    void SetFilledInstrument(clsInstrument* instrument) { instrument_ = instrument; }
    bool DisConnect();
    bool Connected() const { return linkState_ == LinkConnected; }
    bool TimerEnabled() const { return timer_.isActive(); }
    void SetTimerEnabled(bool on);
    int32_t Status() const { return status_; }
    void SetStatus(int32_t value);
    bool RunDensty() const { return densityTimer_.isActive(); }
    void SetRunDensty(bool on);

    // The only way a frame leaves the link.
    void DataSend(const QString& Datas, bool InitFlag);

    // --- log --------------------------------------------------------------------------------
    void WriteSerialLog(const QString& text);
    // A line of the program's own words from the string table, with plain spaces for its
    // no-break ones (modMain::LoadFileLine).
    void WriteLogText(int number, const QVariantList& args = {});
    void AddLog(const QString& text) { WriteSerialLog(text); }
    // The application folder the log lies in (the current folder unless set).
    void SetLogFolder(const QString& folder) { log_.SetFolder(folder); }
    QString SerialLogPath() const { return log_.Path(); }
    // The log itself, for a transfer that holds it open while it runs.
    SerialLog& Log() { return log_; }

    // --- what the parts build on ------------------------------------------------------------
    // One operation of the parts (a transfer, a read, an upload, a command) for as long as it
    // runs; operations nest (a transfer and its repeat, a read and its slots). The cancel request
    // (the progress window's Cancel, a raw block's time-out) is meant for the operation that runs:
    // when the outermost one ends, on whatever road, the request is withdrawn. Left standing, it
    // would have the receive side drop every later answer, the connect answer among them.
    class Operation {
    public:
        explicit Operation(LinkEngine& engine) : engine_(engine)
        {
            // A failure's reason belongs to the operation it ended: a new one starts without.
            if (engine_.operationDepth_++ == 0)
                engine_.failure_ = {};
        }
        ~Operation()
        {
            if (--engine_.operationDepth_ == 0)
                engine_.SetCancel(false);
        }
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        LinkEngine& engine_;
    };
    // Sets Status to `pending` (4 or 5), sends the command text framed with EOT (InitFlag True)
    // and waits while Status stays `pending`. Returns the Status that ended the wait.
    int32_t Exchange(const QString& commandText, int32_t pending);
    // Sets Status to `pending`, sends the built frame (InitFlag True) and waits while Status stays
    // `pending`; `whileWaiting` runs at every wake-up. With no instrument nothing would end the
    // wait: the exchange fails at once. Returns the Status that ended the wait. An exchange is an
    // Operation of its own unless it is a step of one.
    int32_t SendAndWait(const QString& frame, int32_t pending,
                        const std::function<void()>& whileWaiting = {});
    // Processes events until `stillWaiting` reads false; re-checked after every status or link
    // state change, never by polling. Ends at once when the program is ending.
    void WaitWhile(const std::function<bool()>& stillWaiting);
    // Processes events for `milliseconds`; ends at once when the program is ending.
    void WaitMilliseconds(qint64 milliseconds);
    // Waits until the engine tick has counted `ticks` more ticks (a stand-in timer of the same
    // period counts while the engine is switched off).
    void WaitTicks(int ticks);
    // The tick count that connect polling measures from starts again.
    void RestartTickCount() { tickCounter_ = 0; }
    // While Status is 9 the received bytes go to `receiver` instead of the parser.
    void SetRawReceiver(RawBlockReceiver* receiver) { rawReceiver_ = receiver; }
    // After the instrument was switched off: both ports closed, `ticks` engine ticks waited, the
    // link idle and without instrument, the infrared port opened again when it is the one in use.
    void CloseAfterPowerOff(int ticks);
    // Whether the instrument answered the switch-off command (the command that switched it off
    // sets this). The link clears it as soon as it sees the instrument gone: lines dropped or read
    // off, the port lost. On lines that tell nothing its answers tell: an instrument that is on
    // answers every connect poll, if need be after the poll was given up and sent again, while
    // one that switched off never answers the polls it missed. While the mark holds and every
    // connect poll sent since has had its answer, an instrument that connects is the one that
    // was told to switch off and is still on.
    void SetSwitchOffAnswered(bool answered);
    bool StillOnAfterSwitchOff() const
    {
        return switchOffAnswered_ && pollAnswersSinceSwitchOff_ >= pollsSinceSwitchOff_;
    }
    // Why the last operation on the instrument failed, in words the user can act on: the line
    // was lost, the instrument did not answer for so many seconds, its answers were refused so
    // many times, the serial line reported an error. Empty while the link knows of no such cause
    // (a cancel, nothing failed yet).
    QString FailureReason() const;
    // The cause of the last failure is forgotten: a new operation starts without one.
    void ForgetFailure() { failure_ = {}; }
    // An operation that fails on its own account, with no exchange to blame, says why.
    void NoteFailure(const QString& reason) { failure_ = {Failure::Told, 0, reason}; }
    // Why the serial port did not open at the last attempt ("<device>: <the system's reason>");
    // empty when it opened. The main window reports it (the log of the run may not be there yet).
    QString PortOpenFailure() const { return portOpenFailure_; }

    // --- read-only state for the parts, the main window and tests ---------------------------
    int32_t LinkState() const { return linkState_; }
    QString LastFrame() const { return lastFrame_; }
    QString LastPayload() const { return lastPayload_; }
    QString LastIrAnswer() const { return lastIrAnswer_; }
    QString ReceiveBuffer() const { return receiveBuffer_; }
    int16_t RetryCounter() const { return retryCounter_; }
    bool BytesReceived() const { return bytesReceived_; }
    // What answers reported besides the values they stored (completion polls, calibration
    // results, the flash listing being collected).
    AnswerResults& Results() { return results_; }
    const AnswerResults& Results() const { return results_; }
    serial::SerialControl& SerialControl() { return *serial_; }
    serial::InfraredControl& InfraredControl() { return *infrared_; }
    // True when the infrared control is the active transport.
    bool InfraredActive() const;
    // One engine tick (the 100 ms timer calls it) and one live-reading tick (the 1 s timer).
    void EngineTick();
    void DensityTick();
    // The engine tick period (100 ms); tests shorten it.
    void SetEngineTickInterval(int milliseconds) { timer_.setInterval(milliseconds); }
    // Ticks between two connect sequences while polling has given up on lines that cannot tell
    // of a new instrument.
    static constexpr int kUnconnectedRetryTicks = 30;
    // Ticks between two attempts to open a port that vanished: longer than the automatic mode's
    // pause before its switch-off, so that an instrument plugged back in at once is not taken
    // for the one whose sequence is ending (the switch-off closes the port and opens it again).
    static constexpr int kReopenTicks = 50;

signals:
    void OnConnect();
    void Densty(float& Value1, float& Value2, float& Value3, float& Value4, float& Value5);
    void ConnectRetry(int RetryCount);
    void AlarmMessage(const QString& MessageString);
    void LinkLost();
    void IrDAError(int ErrorNumber);
    void StsTransmit();
    void StsIdle();
    // The communication log cannot be written (its file and the system's reason), once until it can.
    void SerialLogFailed(const QString& text);
    // Wake-ups for waits; not part of the host's event list.
    void StatusChanged(int32_t status);
    void LinkStateChanged(int32_t linkState);
    // Any change that can end a wait (Status, LinkState, Cancel, BinaryRetry).
    void WaitStateChanged();

private:
    // Receive side (LinkEngineReceive.cpp).
    void OnSerialEvent(int code);
    void OnIrDAEvent(int code);
    void RunAnswerLoop();
    void HandleAnswer(QString answer, bool infrared);
    void HandleUnterminated();
    void OnModemChange();
    void OnLineEvent(int code);
    void SetLinkState(int32_t value);
    void EndOnLostLink();
    static bool NeverResent(const QString& frame);
    // The waits: Wake ends one; RunWait runs its loop until a wake-up or the program's end.
    static void Wake(QEventLoop& loop, bool& woken);
    void RunWait(QEventLoop& loop, bool& woken);
    bool ExchangeWaiting() const;
    // The causes of a failed exchange or block, noted where they end it.
    void NoteLineLost();
    void NoteNoAnswer();
    void NoteRefused();
    void NoteLineError(int reasonText);
    // Engine tick steps while the instrument is not connected (LinkEngineReceive.cpp).
    void WatchSerialPort();
    void PollAgainWhileUnconnected();

    // Parser (AnswerParser.cpp): the frame checks and the rule; then what the answer reported
    // to the engine itself (a connection, live readings).
    bool ParseResponse(QString& text);
    bool ApplyRule(QString& text);
    void TakeReport();

    serial::SerialControl* serial_ = nullptr;
    serial::InfraredControl* infrared_ = nullptr;
    SerialLog log_;
    QTimer timer_;        // tmrTimer, the engine tick
    QTimer densityTimer_; // tmrDenst, the live-reading poll
    RawBlockReceiver* rawReceiver_ = nullptr;
    AnswerResults results_;

    QString modelName_ = QStringLiteral("ZL-4");
    bool serialComm_ = false;
    clsInstrument* instrument_ = nullptr;

    int32_t status_ = StIdle;
    int32_t linkState_ = LinkNone;
    QString receiveBuffer_;
    QString lastFrame_;
    QString lastIrAnswer_;
    QString lastPayload_;
    int16_t retryCounter_ = 0;
    int16_t retry_ = 0;
    int16_t timeoutTicks_ = 0;
    int16_t timeoutCountdown_ = 0;
    int32_t tickCounter_ = 0;
    int16_t irdaPollCountdown_ = 5;
    bool cancel_ = false;
    bool ending_ = false;  // EndForExit ran
    int operationDepth_ = 0; // Operations running, nested ones counted
    bool binaryRetry_ = false;
    bool bytesReceived_ = false;
    bool switchOffAnswered_ = false;
    // Connect polls sent and connect answers taken since the switch-off was answered.
    int pollsSinceSwitchOff_ = 0;
    int pollAnswersSinceSwitchOff_ = 0;
    // Connect polling gave up; the sequences started again by the engine itself give up quietly.
    bool pollGaveUp_ = false;
    bool quietGiveUp_ = false;
    int unconnectedTicks_ = 0;
    // The serial port was opened and should stay open: one that vanished is tried again.
    bool keepPortOpen_ = false;
    int reopenTicks_ = 0;
    QString portOpenFailure_;
    // The cause that ended the running (or last) operation; `count` is the seconds without an
    // answer, the answers refused or, for an error the serial line reported, its reason's text;
    // `text` a reason the operation itself gave (nothing sent, or what it would not send).
    enum class Failure { None, LineLost, NoAnswer, Refused, LineError, Told };
    struct FailureCause {
        Failure kind = Failure::None;
        qint64 count = 0;
        QString text;
    };
    FailureCause failure_;
    // Started when a frame is first sent (not at its resends): how long the instrument was silent.
    QElapsedTimer exchangeClock_;
    // Answers to the frame sent last (and its resends) that were refused.
    int refusedAnswers_ = 0;
};
