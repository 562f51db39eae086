#pragma once
// One alarm-trend log: the header of an alarm-trend slot and, after a reload, its 360 samples
// (180 before the alarm and 180 from it on). The parser puts the samples in the record's sample
// buffer; Update stores one Log_Head row of type 2 and writes the buffer as the sample file.
#include "core/CommandLine.h"
#include "logs/modBinaryDump.h"
#include "logs/trend/TrendRecord.h"

#include <array>

namespace db {
class Connection;
}

struct AlarmSampleRow {
    OleDate time = 0;
    std::array<float, 4> values{0, 0, 0, 0};
    int16_t loFlag = 0;
};

class clsAlarm : public clsTrendRecord {
public:
    static constexpr int kRows = 720;        // rows 0..719 are addressable
    static constexpr int kSamples = 360;     // samples of one slot
    static constexpr int kAlarmSample = 181; // record number of the alarm moment

    clsAlarm();
    void ClearDatas();

    // Reads the slot's header at cursor (an alarm trend accepts any interval); false when it is
    // refused (HeaderRefusal says why).
    bool SetHeader(modBinaryDump::Bytes bytes, qint64& cursor);
    // Converts the 9-byte sample at cursor (offset: its distance from the alarm in samples) into
    // the next record of the sample buffer, and moves the cursor 9 bytes on.
    bool SetData(modBinaryDump::Bytes bytes, qint64& cursor, int offset);

    // Fixed-column text lines (1-based columns) of an alarm trend in text form; each returns
    // whether the line is acceptable and stores only when testOnly is false.
    // Two gas fields (name 5-7, scale 8-14, digit 11; name 15-17, scale 18-24, digit 20) into
    // gas entries 2 and 3.
    bool SetData96(const QString& line, bool testOnly);
    // The fourth gas of a line of at least 69 characters (name parts 5-7, 18-20, 31-33, 44-46,
    // full scale 47-51, step 52-56); "***" or blanks: no such gas.
    bool SetDataBC(const QString& line, bool testOnly);
    // Serial number (5-16) and sampling flag (23); acceptable when 18-21 are a number.
    bool SetDataBB(const QString& line, bool testOnly);
    // A sample number (11-14, 1..720): that row gets its time and no values.
    bool SetDataXX(const QString& line, bool testOnly);

    // Stores one Log_Head row of type 2, then the sample file; a duplicate is skipped.
    using clsTrendRecord::Update;
    void Update(logs::StoreBatch& batch) override;
    // Loads the stored log SeqNo() (and ModelName() when set) with its samples. False with
    // FailLine() on failure.
    bool ReLoad(bool serviceMode = modMain::ServiceMode);
    bool ReLoad(db::Connection& conn, bool serviceMode = modMain::ServiceMode);

    int16_t DataCount() const { return dataCount_; }
    void SetDataCount(int16_t n) { dataCount_ = n < 0 ? 0 : (n >= kRows ? kRows : n); }
    OleDate DateTimes(int n) const;
    void SetDateTimes(int n, OleDate t);
    float Value(int gas, int n) const;
    void SetValue(int gas, int n, float v);
    int16_t LoFlag(int n) const;

private:
    std::array<AlarmSampleRow, kRows> rows_{};
    int16_t dataCount_ = 0;
};
