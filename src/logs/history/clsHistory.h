#pragma once
// The calibration history or the bump-test history of one instrument: its identity and gas
// settings from the history block's header, and a list of entry sets, each a date with a Before
// value, an After value and a judgement per gas. Filled from the memory image (the collection
// calls SetHeader, then SetData once per entry) or from the database (ReLoad); HistoryUpdate
// stores a parsed record.
//
// The entry sets grow as they are filled: a stored history of any length reloads whole. A parsed
// record holds one entry set (all entries of a history block carry the block's date).
#include "core/OleDate.h"
#include "core/modGasCommon.h"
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
#include <vector>

namespace logs {
class StoreBatch;
}

// The gas settings a history block's header gives (three slots, gases 0 to 2).
using HistoryGas = LogGas;

// One gas of one entry set.
struct HistoryReading {
    int32_t RealSeqNo = -1;
    float Before = -101, After = -101;
    QString gasName;
    int16_t Judge = 0, LoFlag = 0, LunchBreak = 0;
    float FullScale = 0, Digit = 0;
    int16_t Points = 0;
    QString unit;
    float Ratio = 0, Change_l = 0, Factor_l = 0, Degit_l = 0;
    int16_t Point_l = 0;
    float FullScale_l = 0;
    QString unit_l;
};

struct HistoryEntrySet {
    OleDate date = 0;
    std::array<HistoryReading, 3> gas;
};

// Sampling is the kind: 0 calibration, 1 bump test.
struct HistoryHead : logs::HeadFields {
    OleDate Dates = modBinaryDump::kClearedDate;  // the log date (GasBaseInfo 2)
    QString QDKSerialNo;
    int32_t Dcount = 0;    // the stored log's Dcount column; 0 in a parsed record
    int16_t AH1 = 0;
    std::array<HistoryGas, 3> Gas;
};

// FailLine() also tells why SetHeader refused its header.
class clsHistory : public logs::RecordIdentity, public modGasCommon::GasColumnSource {
public:
    // Log_Head.Types of the two kinds.
    static constexpr int kTypeCalibration = 3;
    static constexpr int kTypeBump = 10;

    clsHistory();

    int16_t minusbit() const { return minusbit_; }
    void SetMinusbit(int16_t value) { minusbit_ = value; }

    // Resets the record; also run when it is made.
    void ClearDatas();

    // ---- Parsing (bytes only) ----
    // Reads the header at p (the block's first byte): false when it is refused (a serial number
    // that is no ID text, a gas beyond gas 3, a header that runs past the block); FailLine says
    // why. Accepted: p is behind the station serial number.
    bool SetHeader(modBinaryDump::Bytes block, qint64& p);
    enum class Entry {
        Taken,         // stored in the entry set of the log date
        Skipped,       // a gas number outside 0 to 5, or a gas the header does not describe
        GasNotHeld,    // gases 3 to 5: a history holds gases 0 to 2 only
        PastTheBlock,  // the entry runs past the block's end
    };
    // Parses the 6-byte entry at p and moves p on by 6.
    Entry SetData(modBinaryDump::Bytes block, qint64& p);
    // Adds a value pair to the entry set of date (a new set when none has it); the text parser's.
    void AddHistory(int gas, OleDate date, float before, float after, const QString& text, int decimals);

    // ---- Storage ----
    // Stores the history in the database at DatabasePath(): the head row (one per identity,
    // model and kind) is replaced and every entry set whose date is not stored under it yet is
    // added, all of it or nothing. Error() and FailLine() tell of a failure.
    void HistoryUpdate();
    void HistoryUpdate(db::Connection& conn);
    // As one history of a batch of stores (one transaction for the download).
    void HistoryUpdate(logs::StoreBatch& batch);
    // Loads the stored history SeqNo() of ModelName(): every entry set, newest first. A missing
    // database file changes nothing. False with FailLine() on a database failure.
    bool ReLoad();
    bool ReLoad(db::Connection& conn);

    // ---- Bags ----
    QVariant GasBaseInfo(int index) const;
    void SetGasBaseInfo(int index, const QVariant& value);
    QVariant GasListInfo(int gas, int index) const;
    void SetGasListInfo(int gas, int index, const QVariant& value);

    // The record's gas settings of gas 0 or 1 as a column title needs them (none for others).
    modGasCommon::GasColumnInfo GasColumn(int16_t gas) const override;

    const HistoryHead& Head() const { return head_; }
    HistoryHead& Head() { return head_; }
    OleDate LogDate() const { return head_.Dates; }
    // The log type code of the kind: 3 calibration, 10 bump test.
    int Types() const { return head_.Sampling != 0 ? kTypeBump : kTypeCalibration; }

    // ---- Entry sets ----
    // Sets filled by the reload.
    int32_t DataCount() const { return dataCount_; }
    // Sets filled by the parse or AddHistory.
    int32_t Dcount() const { return dcount_; }
    void SetDcount(int32_t n);
    OleDate Dates(int32_t d) const;
    void SetDates(int32_t d, OleDate date);
    // The values of gas g (0 to 2) in set d; a set beyond the filled ones reads as a fresh one.
    // A gas outside 0 to 2 or a negative set is std::out_of_range.
    const HistoryReading& Reading(int g, int32_t d) const;
    HistoryReading& Reading(int g, int32_t d);
    int32_t RealSeqNo(int32_t d) const { return Reading(0, d).RealSeqNo; }
    float Before(int g, int32_t d) const { return Reading(g, d).Before; }
    float After(int g, int32_t d) const { return Reading(g, d).After; }
    float Judge(int g, int32_t d) const { return Reading(g, d).Judge; }
    // Judge and LoFlag are exchanged as singles and held as 16-bit (halves to even).
    void SetJudge(int g, int32_t d, float value);
    float LoFlag(int g, int32_t d) const { return Reading(g, d).LoFlag; }
    void SetLoFlag(int g, int32_t d, float value);
    QString gasName(int g, int32_t d) const { return Reading(g, d).gasName; }
    int16_t Points(int g, int32_t d) const { return Reading(g, d).Points; }
    float FullScale(int g, int32_t d) const { return Reading(g, d).FullScale; }
    QString unit(int g, int32_t d) const { return Reading(g, d).unit; }
    int16_t Point_l(int g, int32_t d) const { return Reading(g, d).Point_l; }
    float FullScale_l(int g, int32_t d) const { return Reading(g, d).FullScale_l; }
    QString unit_l(int g, int32_t d) const { return Reading(g, d).unit_l; }
    float Ratio(int g, int32_t d) const { return Reading(g, d).Ratio; }

private:
    // The SeqNo of the head row of this identity, model and kind; nullopt when there is none.
    std::optional<int64_t> FindHistoryHead(db::Connection& conn) const;
    HistoryEntrySet& Set(int32_t d);
    void Fail(const QString& reason);

    HistoryHead head_;
    std::vector<HistoryEntrySet> sets_;
    int32_t dataCount_ = 0;
    int32_t dcount_ = 0;
    int16_t minusbit_ = 0;
};
