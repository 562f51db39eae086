#pragma once
// uclZmif: the link to the instrument. It owns the serial and infrared transports, the engine
// tick (time-outs, retries, connect polling), the live-reading poll, the communication log and
// the answer parser that stores answers into a clsInstrument. The main window owns one
// instance, uclZM43, and drives it through these members and signals.
//
// Every operation on the instrument follows one pattern: Exchange() sets Status to 4 (read)
// or 5 (write), sends one frame and waits in a local event loop, woken by status changes,
// until the receive side or the engine tick has changed Status: 6 accepted, 7 failed,
// 8 cancelled.
#include "link/BinaryLogReader.h"
#include "link/SerialLog.h"
#include "link/ZmFrame.h"

#include "core/OleDate.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

class clsInstrument;
class QElapsedTimer;
class DumpListing;
class AnswerContext;
namespace serial {
class SerialControl;
class InfraredControl;
} // namespace serial

class uclZmif : public QWidget {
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
    explicit uclZmif(QWidget* parent = nullptr, serial::SerialControl* serialControl = nullptr,
                     serial::InfraredControl* infraredControl = nullptr);
    ~uclZmif() override;

    // --- properties -------------------------------------------------------------------------
    QString ModelName() const { return m_modelName; }
    void AddLog(const QString& text) { WriteSerialLog(text); }
    int16_t Timeout() const;
    // Ticks are 16-bit: a time-out beyond 3276 s is held at 3276 s rather than wrapping to a
    // negative count that would end every exchange at once; below 0 it is 0.
    void SetTimeout(int16_t seconds) { m_timeoutTicks = int16_t(std::clamp<int>(seconds, 0, 3276) * 10); }
    int16_t Retry() const { return m_retry; }
    void SetRetry(int16_t value) { m_retry = value; }
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value);
    bool BinaryRetry() const { return m_binaryRetry; }
    void SetBinaryRetry(bool value);
    int CommPort() const;
    void SetCommPort(int number);
    bool SerialComm() const { return m_serialComm; }
    void SetSerialComm(bool value) { m_serialComm = value; }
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
    // One of five stored values; std::out_of_range outside 0..4.
    int32_t FactCal(int index) const;
    void SetFactCal(int index, int32_t value);
    clsInstrument* Instrument() const { return m_instrument; }
    void SetInstrument(clsInstrument* instrument);
    void SetSystemBlock(int) {}
    QString BinDumpPath() const { return m_binDumpPath; }
    void SetBinDumpPath(const QString& path) { m_binDumpPath = path; }
    bool DisConnect();
    bool Connected() const { return m_linkState == LinkConnected; }
    void SetConnected(bool) {}
    bool TimerEnabled() const { return m_timer.isActive(); }
    void SetTimerEnabled(bool on);
    int32_t Status() const { return m_status; }
    void SetStatus(int32_t value);
    bool RunDensty() const { return m_densityTimer.isActive(); }
    void SetRunDensty(bool on);

    // The only way a frame leaves the control.
    void DataSend(const QString& Datas, bool InitFlag);

    // --- framing and log --------------------------------------------------------------------
    static QString BuildFrame(const QString& commandText, QChar terminator)
    {
        return ZmFrame::BuildFrame(commandText, terminator);
    }
    static int TextChecksum(const QString& text) { return ZmFrame::TextChecksum(text); }
    static QString ShowControlChars(const QString& text) { return ZmFrame::ShowControlChars(text); }
    static QString StripControlChars(const QString& text) { return ZmFrame::StripControlChars(text); }
    void WriteSerialLog(const QString& text);
    // The application folder the log lies in (the current folder unless set).
    void SetLogFolder(const QString& folder) { m_log.SetFolder(folder); }
    QString SerialLogPath() const { return m_log.Path(); }

    // --- what operations build on -----------------------------------------------------------
    // Sets Status to `pending` (4 or 5), sends the command text framed with EOT (InitFlag True)
    // and waits while Status stays `pending`. Returns the Status that ended the wait.
    int32_t Exchange(const QString& commandText, int32_t pending);
    // Processes events until `stillWaiting` reads false; re-checked after every status or link
    // state change, never by polling.
    void WaitWhile(const std::function<bool()>& stillWaiting);
    // Raw block receive: bytes go to BinDumpPath at `writePosition` until `blockSize` arrived.
    void BeginRawBlock(qint64 writePosition, qint64 blockSize);
    qint64 WritePosition() const { return m_writePosition; }
    qint64 BlockBytesReceived() const { return m_blockBytesReceived; }

    // --- read-only state for operations, the main window and tests --------------------------
    int32_t LinkState() const { return m_linkState; }
    QString LastFrame() const { return m_lastFrame; }
    QString LastPayload() const { return m_lastPayload; }
    QString LastIrAnswer() const { return m_lastIrAnswer; }
    QString ReceiveBuffer() const { return m_receiveBuffer; }
    int16_t RetryCounter() const { return m_retryCounter; }
    bool CompletionAck() const { return m_completionAck; }
    void SetCompletionAck(bool value) { m_completionAck = value; }
    QString ZeroResult() const { return m_zeroResult; }
    void SetZeroResult(const QString& value) { m_zeroResult = value; }
    QString SpanResult() const { return m_spanResult; }
    void SetSpanResult(const QString& value) { m_spanResult = value; }
    bool BytesReceived() const { return m_bytesReceived; }
    serial::SerialControl& SerialControl() { return *m_serial; }
    serial::InfraredControl& InfraredControl() { return *m_infrared; }
    // True when the infrared control is the active transport.
    bool InfraredActive() const;
    // One engine tick (the 100 ms timer calls it) and one live-reading tick (the 1 s timer).
    void EngineTick();
    void DensityTick();
    // The engine tick period (100 ms); tests shorten it.
    void SetEngineTickInterval(int milliseconds) { m_timer.setInterval(milliseconds); }

    // --- memory image and flash listing (uclZmifDump.cpp) ------------------------------------
    // How the last transfer ended.
    enum class DumpOutcome { Done, TimedOut, Cancelled, LinkLost, Failed, FileError };
    // Blocks sb..eb (at least sb) of the instrument's log memory into the image file; the whole
    // range 0..511 (or a missing file) starts from a fresh image of 0x20000 bytes of 0xFF.
    // True only when every block requested arrived.
    bool GetBinDump(QString& FilePath, int16_t sb, int16_t eb);
    // The whole image, repeated once when a block did not arrive in time ("One more time !").
    DumpOutcome FetchBinDump(const QString& FilePath);
    DumpOutcome LastDumpOutcome() const;
    // The message of a transfer that failed on its file (empty otherwise).
    QString DumpError() const;
    // Hands the image file to the collection's reader; always True.
    bool ReadBinDump(const QString& FilePath, const BinaryLogReader& obj);
    template <class Collection>
        requires(!std::is_same_v<std::remove_cv_t<Collection>, BinaryLogReader>)
    bool ReadBinDump(const QString& FilePath, Collection& obj)
    {
        return ReadBinDump(FilePath, BinaryLogOf(obj));
    }
    // Only the used parts of each log region.
    bool GetFastBinDump(const QString& FilePath);
    bool GetBinDump2(int16_t sb, int16_t eb, int16_t recsize);
    // 1 only empty records, 2 only used ones, 3 both (0 nothing read) from `address` of the image.
    int16_t inRecord(int32_t address, int16_t recsize, bool& Break);
    // The flash memory as a hexadecimal listing; True when all 256 pieces arrived.
    bool GetRomDump2(const QString& FileNames);
    // The listing's waiting lines, fed by the "EF,R" answers.
    DumpListing& DumpList();

    // --- reading the instrument (uclZmifRead.cpp) --------------------------------------------
    // Every request of the read table into iObj (cleared first); stops at the first failed one.
    bool GetInstrument(clsInstrument* iObj);
    // The identity requests only, without clearing iObj.
    bool GetRomNo(clsInstrument* iObj);
    // One request into iObj; the instrument held before is held again afterwards.
    bool GetInstPart(const QString& strCmd, clsInstrument* iObj);
    bool GetLatestHistory(clsInstrument* iObj);
    bool GetLatestBumpHistory(clsInstrument* iObj);
    // On failure both channels are marked as having no sensor.
    bool GetGasInfo(clsInstrument* iObj);
    // On failure both auto-calibration values are -101, flagged for the next upload.
    bool GetAutoCalDensty(clsInstrument* iObj);

    // --- settings upload and clock (uclZmifWrite.cpp) ----------------------------------------
    // The flagged settings of iObj, then the commit "DW,W," (and "FB,W," when AsfactorySave).
    // True when at least one write was made and none failed. (The one-argument SetInstrument
    // above only sets the instrument that answers go into.)
    bool SetInstrument(clsInstrument* iObj, bool AsfactorySave);
    bool SetDateTime(OleDate vData);
    bool SetCheckData();

    // --- calibration and instrument commands (uclZmifCal.cpp) --------------------------------
    bool SpanCal(const QString& GasFlag);
    bool ZeroCal(const QString& GasFlag);
    bool ZeroStatus(int Index) const;
    bool SpanStatus(int Index) const;
    bool zCal(const QString& O2denst);
    bool RestoreFactorySet();
    bool SHWetDry(int16_t isDry);
    bool SetPump(bool Values);
    bool BodyDataClear();
    bool PowerDataClear();
    bool DefaultInstrument();
    bool SHOnOff(int16_t OnOff);
    bool UpdateCalibrationFactor(const QString& Datas, QString& failes);
    // Always True: the line drops once the instrument is off.
    bool BodyPowerOff();
    // Whether the instrument acknowledged the last "RO,W," (False before any).
    bool PowerOffAcknowledged() const { return m_powerOffAcknowledged; }
    // Completion polls give up after this many seconds (besides Cancel).
    int CompletionLimit() const { return m_completionLimitSeconds; }
    void SetCompletionLimit(int seconds) { m_completionLimitSeconds = seconds; }

signals:
    void OnConnect();
    void Densty(float& Value1, float& Value2, float& Value3, float& Value4, float& Value5);
    void ConnectRetry(int RetryCount);
    void InstMessage(const QString& MessageString);
    void InterMessage(const QString& MessageString);
    void AlarmMessage(const QString& MessageString);
    void DumpMessage(const QString& MessageString);
    void LinkLost();
    void IrDAError(int ErrorNumber);
    void StsTransmit();
    void StsIdle();
    // Wake-ups for waits; not part of the host's event list.
    void StatusChanged(int32_t status);
    void LinkStateChanged(int32_t linkState);
    // Any change that can end a wait (Status, LinkState, Cancel, BinaryRetry).
    void WaitStateChanged();

private:
    friend class AnswerContext;

    // Engine (uclZmifEngine.cpp).
    void OnSerialEvent(int code);
    void OnIrDAEvent(int code);
    void RunAnswerLoop();
    void HandleAnswer(QString answer, bool infrared);
    void HandleUnterminated();
    void TakeRawBytes(const QByteArray& bytes);
    void OnModemChange();
    void OnLineEvent(int code);
    void SetLinkState(int32_t value);
    void EndOnLostLink();
    static bool NeverResent(const QString& frame);
    bool ExchangeWaiting() const;

    // Memory image (uclZmifDump.cpp).
    struct DumpState;
    DumpState& Dump();
    void FailDump(DumpOutcome outcome, const QString& message);
    bool PrepareImage(const QString& FilePath, bool newImage);
    void FetchRawBlock(int16_t block);
    bool LeaveOnLostLink();
    bool EndTransfer(bool completed);
    bool FetchFastRegion(int16_t first, int16_t last, int16_t recordSize);
    std::shared_ptr<DumpState> m_dump;

    // Reading, upload and commands (uclZmifRead.cpp, uclZmifWrite.cpp, uclZmifCal.cpp).
    bool ReadExchange(const QString& commandText, bool interMessage);
    bool ReadSlots(int to);
    bool GetLatestResults(const QString& commandText, clsInstrument* iObj);
    void SendAndWait(bool& success, const QString& frame, bool& written);
    void WaitTicks(int ticks);
    static void WaitWholeSeconds(int seconds);
    bool CompletionTimeUp(const QElapsedTimer& clock);
    bool RunPolledCommand(const QString& writeText, const QString& pollText, int pollSeconds,
                          int32_t pollStatus, bool poll);

    // Parser (uclZmifParser.cpp).
    bool ParseResponse(QString& text);

    void SendRaw(const QString& frame);
    QString NowText() const;

    serial::SerialControl* m_serial = nullptr;
    serial::InfraredControl* m_infrared = nullptr;
    SerialLog m_log;
    QTimer m_timer;        // tmrTimer, the engine tick
    QTimer m_densityTimer; // tmrDenst, the live-reading poll

    QString m_modelName = QStringLiteral("ZL-4");
    bool m_serialComm = false;
    clsInstrument* m_instrument = nullptr;
    std::array<int32_t, 5> m_factCal{};
    QString m_binDumpPath;

    int32_t m_status = StIdle;
    int32_t m_linkState = LinkNone;
    QString m_receiveBuffer;
    QByteArray m_receiveBytes;
    QString m_lastFrame;
    QString m_lastIrAnswer;
    QString m_lastPayload;
    int16_t m_retryCounter = 0;
    int16_t m_retry = 0;
    int16_t m_timeoutTicks = 0;
    int16_t m_timeoutCountdown = 0;
    int32_t m_tickCounter = 0;
    int16_t m_irdaPollCountdown = 5;
    bool m_cancel = false;
    bool m_binaryRetry = false;
    bool m_bytesReceived = false;
    qint64 m_writePosition = 0;
    qint64 m_blockBytesReceived = 0;
    qint64 m_blockSize = 256;
    bool m_completionAck = false;
    QString m_zeroResult;
    QString m_spanResult;
    QString m_zeroCalReply; // the oxygen zero's reply text; no answer sets it yet
    bool m_powerOffAcknowledged = false;
    int m_completionLimitSeconds = 600;
};
