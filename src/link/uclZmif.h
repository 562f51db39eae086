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

    LinkEngine& Engine() { return m_engine; }
    const LinkEngine& Engine() const { return m_engine; }
    ImageTransfer& Transfer() { return m_transfer; }
    InstrumentReader& Reader() { return m_reader; }
    SettingsUpload& Upload() { return m_upload; }
    InstrumentCommands& Commands() { return m_commands; }

    // --- the port and the engine as the main window sets them up ----------------------------
    void SetSerialComm(bool value) { m_engine.SetSerialComm(value); }
    void SetCommPort(int number) { m_engine.SetCommPort(number); }
    void SetRTSEnable(bool on) { m_engine.SetRTSEnable(on); }
    void SetDTREnable(bool on) { m_engine.SetDTREnable(on); }
    void SetHandshaking(int16_t mode) { m_engine.SetHandshaking(mode); }
    void SetSettings(const QString& text) { m_engine.SetSettings(text); }
    bool PortOpen() const { return m_engine.PortOpen(); }
    void SetPortOpen(bool open) { m_engine.SetPortOpen(open); }
    void SetRetry(int16_t value) { m_engine.SetRetry(value); }
    void SetTimeout(int16_t seconds) { m_engine.SetTimeout(seconds); }
    void SetTimerEnabled(bool on) { m_engine.SetTimerEnabled(on); }
    void SetLogFolder(const QString& folder) { m_engine.SetLogFolder(folder); }

    // --- LinkOperations ---------------------------------------------------------------------
    bool Connected() const override { return m_engine.Connected(); }
    int32_t Status() const override { return m_engine.Status(); }
    void SetStatus(int32_t status) override { m_engine.SetStatus(status); }
    bool Cancel() const override { return m_engine.Cancel(); }
    void SetCancel(bool cancel) override { m_engine.SetCancel(cancel); }
    QString ModelName() const override { return m_engine.ModelName(); }
    void AddLog(const QString& text) override { m_engine.AddLog(text); }
    bool GetInstrument(clsInstrument& instrument) override { return m_reader.GetInstrument(&instrument); }
    bool GetInstPart(const QString& command, clsInstrument& instrument) override
    {
        return m_reader.GetInstPart(command, &instrument);
    }
    bool GetLatestHistory(clsInstrument& instrument) override
    {
        return m_reader.GetLatestHistory(&instrument);
    }
    bool GetLatestBumpHistory(clsInstrument& instrument) override
    {
        return m_reader.GetLatestBumpHistory(&instrument);
    }
    DumpOutcome FetchBinDump(const QString& path) override { return m_transfer.FetchBinDump(path); }
    void ReadBinDump(const QString& path, const BinaryLogReader& reader) override
    {
        m_transfer.ReadBinDump(path, reader);
    }
    bool GetRomDump2(const QString& path) override { return m_transfer.GetRomDump2(path); }
    bool BodyDataClear() override { return m_commands.BodyDataClear(); }
    bool BodyPowerOff() override { return m_commands.BodyPowerOff(); }
    bool PowerOffAcknowledged() const override { return m_commands.PowerOffAcknowledged(); }
    bool StillOnAfterPowerOff() const override { return m_engine.Connected() && m_engine.StillOnAfterSwitchOff(); }
    // Why the serial port did not open ("<device>: <reason>"); empty when it opened.
    QString PortOpenFailure() const { return m_engine.PortOpenFailure(); }
    bool SetInstrument(clsInstrument& instrument, bool factorySave) override
    {
        return m_upload.SetInstrument(&instrument, factorySave);
    }
    bool SetDateTime(OleDate when) override { return m_upload.SetDateTime(when); }
    bool ZeroCal(const QString& mask) override { return m_commands.ZeroCal(mask); }
    bool SpanCal(const QString& mask) override { return m_commands.SpanCal(mask); }
    bool ZeroStatus(int channel) const override { return m_commands.ZeroStatus(channel); }
    bool SpanStatus(int channel) const override { return m_commands.SpanStatus(channel); }
    bool RunDensty() const override { return m_engine.RunDensty(); }
    void SetRunDensty(bool on) override { m_engine.SetRunDensty(on); }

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
    // A transfer of memory blocks ended without all of them (the window beeps).
    void TransferFailed();

private:
    LinkEngine m_engine;
    ImageTransfer m_transfer{m_engine};
    InstrumentReader m_reader{m_engine};
    SettingsUpload m_upload{m_engine};
    InstrumentCommands m_commands{m_engine};
};
