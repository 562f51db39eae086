#pragma once
// Reading settings and results from the instrument into a clsInstrument over the link engine:
// the whole instrument from the read table, or one command at a time. Each request is one
// exchange through the engine, which owns every retry and time-out.
#include <QObject>
#include <QString>

class LinkEngine;
class clsInstrument;

class InstrumentReader : public QObject {
    Q_OBJECT
public:
    explicit InstrumentReader(LinkEngine& engine, QObject* parent = nullptr);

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

signals:
    // Progress texts the instrument object collects while it is read.
    void InstMessage(const QString& MessageString);
    void InterMessage(const QString& MessageString);

private:
    bool ReadExchange(const QString& commandText, bool interMessage);
    bool ReadSlots(int to);
    bool GetLatestResults(const QString& commandText, clsInstrument* iObj);

    LinkEngine& engine_;
};
