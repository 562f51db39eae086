// The trend layouts: the interval trend (type 1), the bar-hole interval trend (type 9) and the
// alarm trend (type 2). The interval layout streams: its rows go to the sink one by one, so a
// save of the largest log never holds its text.
#pragma once

#include "mainwindow/export/ExportLines.h"

#include <QVariant>
#include <cstdint>

class clsAlarm;
class clsInterval;

namespace exporttext {

// What the trend layouts read of a trend record (the interval record's members and bags).
class TrendSource {
public:
    virtual ~TrendSource() = default;
    virtual QVariant GasBaseInfo(int index) const = 0;
    virtual QVariant GasListInfo(int gas, int index) const = 0;
    virtual int32_t DataCount() const = 0;
    virtual OleDate DateTimes(int32_t n) const = 0;
    virtual float GasValue(int gas, int32_t n) const = 0;
    virtual int16_t LoFlag(int32_t n) const = 0;
};

class IntervalSource : public TrendSource {
public:
    virtual int32_t EventCount() const = 0;
    // The walk over samples and events in time order: restart, then k + 1 for sample k,
    // -(k + 1) for event k, 0 at the end.
    virtual void RestartOrder() = 0;
    virtual int32_t NextInOrder() = 0;
    virtual OleDate EventDateTimes(int32_t k) const = 0;
    virtual float GasEvent(int gas, int32_t k) const = 0;
    virtual QString ComEvent(int32_t k) const = 0;
};

// The read interfaces over the record classes.
class IntervalRecordSource : public IntervalSource {
public:
    explicit IntervalRecordSource(clsInterval& record) : r_(record) {}
    QVariant GasBaseInfo(int index) const override;
    QVariant GasListInfo(int gas, int index) const override;
    int32_t DataCount() const override;
    OleDate DateTimes(int32_t n) const override;
    float GasValue(int gas, int32_t n) const override;
    int16_t LoFlag(int32_t n) const override;
    int32_t EventCount() const override;
    void RestartOrder() override;
    int32_t NextInOrder() override;
    OleDate EventDateTimes(int32_t k) const override;
    float GasEvent(int gas, int32_t k) const override;
    QString ComEvent(int32_t k) const override;

private:
    clsInterval& r_;
};

class AlarmRecordSource : public TrendSource {
public:
    explicit AlarmRecordSource(const clsAlarm& record) : r_(record) {}
    QVariant GasBaseInfo(int index) const override;
    QVariant GasListInfo(int gas, int index) const override;
    int32_t DataCount() const override;
    OleDate DateTimes(int32_t n) const override;
    float GasValue(int gas, int32_t n) const override;
    int16_t LoFlag(int32_t n) const override;

private:
    const clsAlarm& r_;
};

// The interval layout of type 1 (with its rows) or 9 (head only). Throws SinkRefused or a
// build failure.
void WriteIntervalTrend(IntervalSource& record, int types, const ExportContext& cx, const TextSink& sink);
// The alarm-trend layout; the text ends with the CR LF of its last row.
void WriteAlarmTrend(const TrendSource& record, const ExportContext& cx, const TextSink& sink);

// The alarm-trend text of a record, as the Data View's export and the pop-up's save write it
// (the pop-up's entry point). With forFile, one CR LF more ends it, as a saved file holds it.
// False when it could not be built (the failure's description has been shown) or the sink
// refused a piece.
bool ExportAlarmTrend(const clsAlarm& record, const ExportOptions& options, const TextSink& sink,
                      bool forFile = false);

}  // namespace exporttext
