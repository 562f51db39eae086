#pragma once
// One interval-trend log: header, gas table, events, and (after a reload) its samples. Filled by
// the image parser (SetHeader, SetData, SetTrailer, AddEvents) or by ReLoad; stored by Update.
#include "core/CommandLine.h"
#include "logs/modBinaryDump.h"
#include "logs/trend/TrendRecord.h"

#include <QVariant>

#include <array>
#include <vector>

namespace db {
class Connection;
}

struct IntervalSampleRow {
    OleDate time = 0;
    std::array<float, 4> values{-101.0f, -101.0f, -101.0f, -101.0f};
    OleDate eventTime = 0;
    int16_t loFlag = 0;
};

struct IntervalEventRow {
    int64_t storedSeqNo = 0;
    OleDate time = 0;
    std::array<float, 4> codes{-101.0f, -101.0f, -101.0f, -101.0f};
    OleDate baseDate = 0;
    QString text;
};

// How a reload reads the samples.
struct IntervalReloadOptions {
    bool condensed = false;    // keep only the samples where a value changes
    bool serviceMode = modMain::ServiceMode;  // keep a second gas named "H2_CO-H2" as stored
};

class clsInterval : public clsTrendRecord {
public:
    static constexpr int kMaxSampleRows = 54001;
    static constexpr int kMaxEventRows = 2049;
    static constexpr int64_t kCondenseAbove = 54000;

    clsInterval();

    void ClearDatas();

    // ---- Parsing (bytes only; the cursor is an index into bytes) ----
    // Reads the header whose marker is at cursor; on success the cursor is after the header.
    // A rejected header moves the cursor 96 bytes on and returns false (HeaderRefusal says why).
    bool SetHeader(modBinaryDump::Bytes bytes, qint64& cursor);
    // Decodes the 4-byte entry at cursor (20 bytes for a station-ID event) and moves past it.
    bool SetData(modBinaryDump::Bytes bytes, qint64& cursor);
    // Reads the trailer whose marker is at cursor (summaries and end time).
    bool SetTrailer(modBinaryDump::Bytes bytes, qint64& cursor);
    int AddEvents(int gas, OleDate time, int32_t code, OleDate baseDate, const QString& text);
    static bool priorityEvent(int32_t newCode, float currentCode);

    // ---- Storage ----
    // Stores the log once (Log_Head and Interval_Event rows, then the sample file) in the
    // database at DatabasePath(); a duplicate is skipped, and a sampling-mode log whose trailer
    // held no value is not stored at all. Error() and FailLine() tell of a failure.
    using clsTrendRecord::Update;
    void Update(logs::StoreBatch& batch) override;
    // Loads the stored log SeqNo() (and ModelName() when set). False with FailLine() on failure;
    // the record keeps what was loaded before the failure. Sets *condensedSwitched when the
    // log is so long that the condensed view was switched on.
    bool ReLoad(const IntervalReloadOptions& options = {}, bool* condensedSwitched = nullptr);
    bool ReLoad(db::Connection& conn, const IntervalReloadOptions& options = {}, bool* condensedSwitched = nullptr);

    // ---- Rows ----
    int32_t DataCount() const { return dataCount_; }
    void SetDataCount(int32_t n);
    int32_t ValueCount() const { return valueCount_; }
    int32_t EventCount() const { return eventCount_; }
    // Every sample of the log's sample file, also those a condensed reload left out (DataCount
    // when the samples did not come from a reload).
    int64_t SampleTotal() const { return sampleTotal_ >= 0 ? sampleTotal_ : dataCount_; }
    void SetEventCount(int32_t n);
    OleDate DateTimes(int32_t n) const;
    void SetDateTimes(int32_t n, OleDate t);
    QVariant GasValue(int gas, int32_t n) const;
    void SetGasValue(int gas, int32_t n, const QVariant& v);
    int16_t LoFlag(int32_t n) const;
    OleDate StartTime(int32_t n) const;
    OleDate EventDateTimes(int32_t n) const;
    void SetEventDateTimes(int32_t n, OleDate t);
    QVariant GasEvent(int gas, int32_t n) const;
    void SetGasEvent(int gas, int32_t n, const QVariant& v);
    QVariant ComEvent(int32_t n) const;
    void SetComEvent(int32_t n, const QVariant& v);
    int AddValue(int gas, OleDate time, float value);
    // Time-ordered walk over samples and events: set 0 to start; n > 0 is sample n - 1,
    // -n event n - 1, 0 the end.
    void SetGetOrder(int32_t value) { sampleCursor_ = eventCursor_ = value; }
    int32_t getOrder();
    // The row (from `first` on) with the earliest time strictly after `date`, the last such row
    // among equal times; -1 when none.
    int32_t SerchDatas(OleDate date, int32_t first) const;
    int32_t SerchEvent(OleDate date, int32_t first) const;
    // The item that follows `date`: n > 0 sample n - 1, -n event n - 1 (an event at the same
    // second wins), 0 none or a date outside 1998..2199.
    int32_t SerchValue(OleDate date) const;

    const std::vector<IntervalEventRow>& Events() const { return events_; }
    const std::vector<IntervalSampleRow>& SampleRows() const { return rows_; }

private:
    friend struct IntervalStoreAccess;
    std::vector<IntervalSampleRow> rows_;
    std::vector<IntervalEventRow> events_;
    int32_t dataCount_ = 0;
    int32_t valueCount_ = 0;
    int32_t eventCount_ = 0;
    int64_t sampleTotal_ = -1;
    int32_t sampleCursor_ = 0, eventCursor_ = 0;
};
