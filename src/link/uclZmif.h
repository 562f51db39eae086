#pragma once
// uclZmif: the link to the instrument as the rest of the program sees it. The main window owns
// one instance, uclZM43, opens its port at start-up and hands it to its commands as their
// LinkOperations. Behind it lie the engine (exchange, time-outs, retries, connect and live
// polling) and the parts built on the engine: the image transfer, the instrument read, the
// settings upload and the calibration and instrument commands. Members the program does not
// use are reached on the parts.
#include "link/ImageTransfer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentReader.h"
#include "link/LinkEngine.h"
#include "link/LinkOperations.h"
#include "link/SettingsUpload.h"

#include <QObject>
#include <QString>

class uclZmif : public QObject, public LinkOperations {
    Q_OBJECT
public:
    // The transports default to the real serial control and the (unavailable) infrared one.
    explicit uclZmif(QObject* parent = nullptr, serial::SerialControl* serialControl = nullptr,
                     serial::InfraredControl* infraredControl = nullptr);
    ~uclZmif() override;

    LinkEngine& Engine() { return engine_; }
    const LinkEngine& Engine() const { return engine_; }
    ImageTransfer& Transfer() { return transfer_; }
    InstrumentReader& Reader() { return reader_; }
    SettingsUpload& Upload() { return upload_; }
    InstrumentCommands& Commands() { return commands_; }

    // --- the port and the engine as the main window sets them up ----------------------------
    void SetSerialComm(bool value) { engine_.SetSerialComm(value); }
    void SetCommPort(int number) { engine_.SetCommPort(number); }
    void SetRTSEnable(bool on) { engine_.SetRTSEnable(on); }
    void SetDTREnable(bool on) { engine_.SetDTREnable(on); }
    void SetHandshaking(int16_t mode) { engine_.SetHandshaking(mode); }
    void SetSettings(const QString& text) { engine_.SetSettings(text); }
    bool PortOpen() const { return engine_.PortOpen(); }
    void SetPortOpen(bool open) { engine_.SetPortOpen(open); }
    void SetRetry(int16_t value) { engine_.SetRetry(value); }
    void SetTimeout(int16_t seconds) { engine_.SetTimeout(seconds); }
    void SetTimerEnabled(bool on) { engine_.SetTimerEnabled(on); }
    void SetLogFolder(const QString& folder) { engine_.SetLogFolder(folder); }

    // --- LinkOperations ---------------------------------------------------------------------
    bool Connected() const override { return engine_.Connected(); }
    int32_t Status() const override { return engine_.Status(); }
    void SetStatus(int32_t status) override { engine_.SetStatus(status); }
    bool Cancel() const override { return engine_.Cancel(); }
    void SetCancel(bool cancel) override { engine_.SetCancel(cancel); }
    QString ModelName() const override { return engine_.ModelName(); }
    void AddLog(const QString& text) override { engine_.AddLog(text); }
    bool GetInstrument(clsInstrument& instrument) override { return reader_.GetInstrument(&instrument); }
    bool GetInstPart(const QString& command, clsInstrument& instrument) override
    {
        return reader_.GetInstPart(command, &instrument);
    }
    bool GetLatestHistory(clsInstrument& instrument) override
    {
        return reader_.GetLatestHistory(&instrument);
    }
    bool GetLatestBumpHistory(clsInstrument& instrument) override
    {
        return reader_.GetLatestBumpHistory(&instrument);
    }
    DumpOutcome FetchBinDump(const QString& path) override { return transfer_.FetchBinDump(path); }
    QString DumpError() const override { return transfer_.DumpError(); }
    QString FailureReason() const override { return engine_.FailureReason(); }
    void ForgetFailure() override { engine_.ForgetFailure(); }
    void ReadBinDump(const QString& path, const BinaryLogReader& reader) override
    {
        transfer_.ReadBinDump(path, reader);
    }
    bool GetRomDump2(const QString& path) override { return transfer_.GetRomDump2(path); }
    bool BodyDataClear() override { return commands_.BodyDataClear(); }
    bool BodyPowerOff() override { return commands_.BodyPowerOff(); }
    bool PowerOffAcknowledged() const override { return commands_.PowerOffAcknowledged(); }
    bool StillOnAfterPowerOff() const override { return engine_.Connected() && engine_.StillOnAfterSwitchOff(); }
    // Why the serial port did not open ("<device>: <reason>"); empty when it opened.
    QString PortOpenFailure() const { return engine_.PortOpenFailure(); }
    bool SetInstrument(clsInstrument& instrument, bool factorySave) override
    {
        return upload_.SetInstrument(&instrument, factorySave);
    }
    bool SetDateTime(OleDate when) override { return upload_.SetDateTime(when); }
    bool ZeroCal(const QString& mask) override { return commands_.ZeroCal(mask); }
    bool SpanCal(const QString& mask) override { return commands_.SpanCal(mask); }
    bool ZeroStatus(int channel) const override { return commands_.ZeroStatus(channel); }
    bool SpanStatus(int channel) const override { return commands_.SpanStatus(channel); }
    bool RunDensty() const override { return engine_.RunDensty(); }
    void SetRunDensty(bool on) override { engine_.SetRunDensty(on); }

signals:
    // The events of the link, raised by the engine and the parts.
    void OnConnect();
    void Densty(float& Value1, float& Value2, float& Value3, float& Value4, float& Value5);
    void ConnectRetry(int RetryCount);
    void InstMessage(const QString& MessageString);
    void InterMessage(const QString& MessageString);
    void AlarmMessage(const QString& MessageString);
    void DumpMessage(const QString& MessageString);
    // How far a transfer is: `done` of `total` steps (memory blocks, flash pieces, upload rows).
    void Progress(int done, int total);
    void LinkLost();
    void IrDAError(int ErrorNumber);
    void StsTransmit();
    void StsIdle();
    void SerialLogFailed(const QString& text);
    // A transfer of memory blocks ended without all of them (the window beeps).
    void TransferFailed();

private:
    LinkEngine engine_;
    ImageTransfer transfer_{engine_};
    InstrumentReader reader_{engine_};
    SettingsUpload upload_{engine_};
    InstrumentCommands commands_{engine_};
};
