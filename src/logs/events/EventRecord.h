#pragma once
// One event log record: an alarm-event or trouble-event block of the memory image (its header,
// its gases and the events it lists) or one power on/off record. The three record classes are
// this one class with a row of KindInfo() each; what differs between them (log type, table,
// the bag indexes they keep, what a reset or a reload touches) is data in that row, not code.
//
// Events are kept under one Log_head row per instrument identity and type (alarm and trouble
// events: the block header's IDs; power events: the connected instrument's), and a stored event
// is never stored again, so downloading the same memory twice adds nothing.
#include "core/OleDate.h"
#include "logs/LogGas.h"
#include "logs/LogHeader.h"
#include "logs/RecordIdentity.h"
#include "logs/modBinaryDump.h"
#include "platform/db/Sqlite.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>

namespace logs {
class StoreBatch;
}

enum class EventKind { Alarm, Trouble, Power };

// The differences between the three record classes.
struct EventKindInfo {
    int types;              // Log_head.Types
    const char* names;      // Log_head.Names of the head row
    int namesText;          // the string-table text naming them to the user
    const char* table;      // the event rows' table
    const char* namePrefix; // Names of a record filled from text lines ("ae" + ddhhnnss)
    bool hasAh1;            // GasBaseInfo(15)
    bool getsGasExtras;     // GasListInfo 18..23 readable
    bool setsGasExtras;     // GasListInfo 18..23 settable
    bool writesLogNo;       // the head row's LogNo
    bool writesThird;       // the head row's GasNThird
    bool reloadsRange;      // a reload reads Sampling, Dcount, LunchBreak and the six ranges
    bool reloadsAh1;
    bool reloadsThird;
    bool reloadsGasExtras;  // Change, Factor (rescaled), Full_l, Desit_l, Point_l, Unit_l
    bool reloadsGasLimits;  // Unit, Stel, Twa, Ratio
    int reloadedGases;      // 2 (Gas1, Gas2) or 1 (Gas1 only)
    bool resetClearsError;
    // Out-of-range Dates(i): the current time (true) or the zero date.
    bool outsideDateIsNow;
};
const EventKindInfo& KindInfo(EventKind kind);


// The header fields, named as the Log_head columns.
struct EventHead : logs::HeadFields {
    OleDate Dates = 2.0;
    int32_t Dcount = 0;
    int16_t AH1 = 0;
    // Gases 0 to 2 (the bags reach 0 and 1); an event log keeps no upper limits.
    std::array<LogGas, 3> Gas;
};

// One event: alarm and trouble records use GasNo, Dates, Events; power records LogCnt, Dates,
// Flags.
struct EventEntry {
    int16_t GasNo = 0;
    OleDate Dates = 0;
    int16_t Events = 0;
    int32_t LogCnt = 0;
    bool Flags = false;
};

class clsEventRecord : public logs::RecordIdentity {
public:
    static constexpr int kEntries = 1025;       // entries 0..1024
    static constexpr int kAddressable = 1024;   // the accessors reach 0..1023
    static constexpr int kBodyGas = 15;         // GasNo of the instrument body
    static constexpr int kUnwrittenGas = 0xFF - 0x70;  // GasNo of an unwritten entry (FF FF)

    explicit clsEventRecord(EventKind kind);
    virtual ~clsEventRecord() = default;

    EventKind Kind() const { return kind_; }
    const EventKindInfo& Info() const { return KindInfo(kind_); }

    int16_t DataCount() const { return static_cast<int16_t>(dataCount_); }
    // At most 1024 (no lower limit, as the record classes have it).
    void SetDataCount(int16_t n) { dataCount_ = n < kAddressable ? n : kAddressable; }

    void ClearDatas();

    QVariant GasBaseInfo(int index) const;
    void SetGasBaseInfo(int index, const QVariant& value);
    QVariant GasListInfo(int gas, int index) const;
    void SetGasListInfo(int gas, int index, const QVariant& value);

    // Entries 0..1023; outside them a get gives the kind's default and a set does nothing.
    OleDate Dates(int i) const;
    void SetDates(int i, OleDate value);
    OleDate DateTimes(int i) const;  // the same field, the zero date outside
    void SetDateTimes(int i, OleDate value) { SetDates(i, value); }
    int16_t Events(int i) const;
    void SetEvents(int i, int16_t value);
    int16_t GasNo(int i) const;
    void SetGasNo(int i, int16_t value);
    int32_t LogCnt(int i) const;
    void SetLogCnt(int i, int32_t value);
    int16_t Flags(int i) const;  // -1 for power on, 0 for off
    void SetFlags(int i, int16_t value);

    // ---- Reading the memory image ----
    // The block header at cursor; the cursor is left after AH1. False (with HeaderRefusal) for a
    // header a reader must not use: one the shared reader refuses, or one naming a gas above 2.
    bool SetHeader(modBinaryDump::Bytes bytes, qint64& cursor);
    QString HeaderRefusal() const { return headerRefusal_; }
    // Alarm and trouble: the 2-byte entry at cursor into the next entry (dated with the header
    // date); the cursor moves 2 on. False when the record is full.
    bool SetData(modBinaryDump::Bytes bytes, qint64& cursor);
    // Power: the 16-byte record into the next entry. False when the record is full.
    bool SetData(modBinaryDump::Bytes record);

    // ---- Storage ----
    // Stores the record's new events under its identity's head row (made when missing) as one
    // log of the batch: whole or not at all. A record with Error set, or whose identity cannot
    // be had (a power record without an instrument), stores nothing and reports Error.
    void Update(logs::StoreBatch& batch);
    // The same over the caller's connection, or one of its own (DatabasePath), in a transaction.
    void Update(db::Connection& conn);
    void Update();
    // Loads the head row SeqNo() of ModelName() (no events). No database file: nothing changes
    // and true. A row that is not there: nothing changes and true. False with FailLine on a
    // database failure.
    bool ReLoad();
    bool ReLoad(db::Connection& conn);

    // ---- Text lines (1-based columns of a cleaned line); false when the line is refused ----
    // Date line: 5-6 year in 2000..2099, 7-8 month, 9-10 day, 11-16 hhnnss.
    bool SetDataDateLine(const QString& line, bool testOnly);
    // Event line: 4 the gas digit (1..), 5-6 the status number.
    bool SetDataEventLine(const QString& line, bool testOnly);
    // Gas line (at least 69 characters): gases 0 and 1.
    bool SetDataGasLine(const QString& line, bool testOnly);
    // Serial line: 5-16 the serial number, 18-21 the event count.
    bool SetDataSerialLine(const QString& line, bool testOnly);
    // Power line: 5-16 yymmddhhnnss, 17-20 "1111" for power on. improper receives whether the
    // date could not be read.
    bool SetDataPowerLine(const QString& line, bool testOnly, bool* improper = nullptr);

    const std::array<LogGas, 3>& Gases() const { return head_.Gas; }

protected:
    EventKind kind_;
    QString headerRefusal_;

    EventHead head_;

    int32_t dataCount_ = 0;
    std::array<EventEntry, kEntries> entries_{};

private:
    bool InRange(int i) const { return i >= 0 && i < kAddressable; }
    // The next entry to fill, or nullptr when all 1025 are.
    EventEntry* NextEntry();
    // A date line's or a header's date: the record's date, and every entry of it.
    void SetRecordDate(OleDate date);
};

class clsAlarmEvent : public clsEventRecord {
public:
    static constexpr EventKind kKind = EventKind::Alarm;
    clsAlarmEvent() : clsEventRecord(kKind) {}
    bool SetDataBD(const QString& line, bool testOnly) { return SetDataDateLine(line, testOnly); }
    bool SetDataB0(const QString& line, bool testOnly) { return SetDataEventLine(line, testOnly); }
    bool SetDataBC(const QString& line, bool testOnly) { return SetDataGasLine(line, testOnly); }
    bool SetDataBB(const QString& line, bool testOnly) { return SetDataSerialLine(line, testOnly); }
};

class clsTroubleEvent : public clsEventRecord {
public:
    static constexpr EventKind kKind = EventKind::Trouble;
    clsTroubleEvent() : clsEventRecord(kKind) {}
    bool SetDataDD(const QString& line, bool testOnly) { return SetDataDateLine(line, testOnly); }
    bool SetDataD0(const QString& line, bool testOnly) { return SetDataEventLine(line, testOnly); }
    bool SetDataDC(const QString& line, bool testOnly) { return SetDataGasLine(line, testOnly); }
    bool SetDataDB(const QString& line, bool testOnly) { return SetDataSerialLine(line, testOnly); }
};

class clsPowerEvent : public clsEventRecord {
public:
    static constexpr EventKind kKind = EventKind::Power;
    clsPowerEvent() : clsEventRecord(kKind) {}
    bool SetDataF0(const QString& line, bool testOnly, bool* improper = nullptr)
    {
        return SetDataPowerLine(line, testOnly, improper);
    }
};
