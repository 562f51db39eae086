#pragma once
// Calibration and instrument commands over the link engine: zero and span calibration with
// their results, the calibration factors, erasing logged and power data, defaults, factory
// restore, switching the instrument off and a few device switches. Commands that report
// completion are polled until they do, the user cancels, a poll fails or the overall limit is
// reached.
#include <QString>
#include <array>
#include <cstdint>

class LinkEngine;
class QElapsedTimer;

class InstrumentCommands {
public:
    explicit InstrumentCommands(LinkEngine& engine) : engine_(engine) {}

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
    bool PowerOffAcknowledged() const { return powerOffAcknowledged_; }
    // Completion polls give up after this many seconds (besides Cancel).
    int CompletionLimit() const { return completionLimitSeconds_; }
    void SetCompletionLimit(int seconds) { completionLimitSeconds_ = seconds; }
    // The five stored factory calibration values; std::out_of_range outside 0..4.
    int32_t FactCal(int index) const;
    void SetFactCal(int index, int32_t value);

private:
    void WaitWholeSeconds(int seconds);
    bool CompletionTimeUp(const QElapsedTimer& clock);
    bool RunPolledCommand(const QString& writeText, const QString& pollText, int pollSeconds,
                          int32_t pollStatus, bool poll);

    LinkEngine& engine_;
    std::array<int32_t, 5> factCal_{};
    QString zeroCalReply_; // the oxygen zero's reply text; no answer sets it yet
    bool powerOffAcknowledged_ = false;
    int completionLimitSeconds_ = 600;
};
