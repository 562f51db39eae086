#pragma once
// What the snapshot record (clsSnapShot) and the leak-check reader (clsLeak) share: the header
// fields of a stored snapshot or leak-check log, the gas record of one slot, and the two index
// bags GasBaseInfo and GasListInfo over them with the index numbers every viewer uses.
//
// A snapshot block carries the mode of its reading in its LunchBreak byte:
//     0, 1  normal-operation snapshot            stored as type 11
//     2, 3  leak check, peak and base reading    stored as type 13 (Mode "PEAK" / "BASE")
//     4, 5  benzene select, concentration / STEL stored as type 16
#include "core/OleDate.h"
#include "core/modGasCommon.h"
#include "logs/LogHeader.h"
#include "logs/RecordBags.h"
#include "logs/RecordIdentity.h"
#include "logs/modBinaryDump.h"
#include "platform/db/Sqlite.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace snapshot {

inline constexpr int kTypeSnapShot = 11;
inline constexpr int kTypeLeak = 13;
inline constexpr int kTypeBenzene = 16;

// The log type a mode is stored as; nothing for a mode that is none of the six.
std::optional<int> TypeOfMode(int mode);

// The cleared date of a record (1900-01-01 00:00:00) and the Null default of a gas's
// MaxDate/MinDate on reload (day -101, 1899-09-20).
inline constexpr OleDate kClearedDate = modBinaryDump::kClearedDate;
inline constexpr OleDate kNullGasDate = -101.0;

struct SnapGas {
    QString Name;
    float Full = -101, Desit = -101;
    int16_t Point = -101;
    QString Unit;
    float Avr = -101, Max = -101, Min = -101;
    OleDate MaxDate = kClearedDate, MinDate = kClearedDate;
    bool Enable = false;
    float Warning = -101, Alarm = -101, Stel = -101, Twa = -101;
    int16_t LoFlag = 0;
    float Ratio = -101, Third = -101, Change = -101, Factor = -101, Full_l = -101, Desit_l = -101;
    int16_t Point_l = -101;
    QString Unit_l = QStringLiteral("-101");

    // Back to the cleared state; LoFlag and Third keep their values.
    void Clear();
};

// LunchBreak is the mode.
struct SnapHead : logs::HeadFields {
    OleDate Dates = kClearedDate;
    OleDate Last = kClearedDate;
    OleDate PowerOnDate = kClearedDate;   // the power-on span around Dates (set by a reload)
    OleDate PowerOffDate = kClearedDate;
    int16_t AH1 = 0;

    // Back to the cleared state; LogNo, AH1 and the power-on span keep their values.
    void Clear();
};

// The header bag (logs/RecordBags.h) with 4 PowerOnDate and 5 PowerOffDate; 3 (Last) is read
// only, and 9, 13 and indexes outside 0..21 read Null and are not set.
QVariant HeadInfo(const SnapHead& head, int index);
void SetHeadInfo(SnapHead& head, int index, const QVariant& value);


// What the snapshot record and the leak-check reader hold alike: identity, the header, `Slots`
// gas slots and the bags over them, and the rows of a reload (Row: SnapRow or LeakRow).
template <int Slots, typename Row>
class RecordBase : public logs::RecordIdentity, public modGasCommon::GasColumnSource {
public:
    static constexpr int kSlots = Slots;

    // Identity and storage links (logs::RecordIdentity); FailLine() tells of a failed read too,
    // and the database is modMain::DatabasePath when cleared.
    bool Duplicate() const { return duplicate_; }
    void SetDuplicate(bool value) { duplicate_ = value; }
    OleDate BaseDate() const { return baseDate_; }
    void SetBaseDate(OleDate date) { baseDate_ = date; }

    QVariant GasBaseInfo(int index) const { return HeadInfo(head_, index); }
    void SetGasBaseInfo(int index, const QVariant& value) { SetHeadInfo(head_, index, value); }
    // The gas bag without Third (16), which these records do not serve; a slot the record does
    // not hold reads Empty and is not set.
    QVariant GasListInfo(int slot, int index) const
    {
        if (!HoldsSlot(slot))
            return QVariant();
        return index == kThird ? logs::TagNull() : logs::GasBag(gases_[static_cast<size_t>(slot)], index);
    }
    void SetGasListInfo(int slot, int index, const QVariant& value)
    {
        if (HoldsSlot(slot) && index != kThird)
            logs::SetGasBag(gases_[static_cast<size_t>(slot)], index, value);
    }
    // A slot the record does not hold has no name: the title "----(---)".
    modGasCommon::GasColumnInfo GasColumn(int16_t slot) const override
    {
        if (!HoldsSlot(slot))
            return {};
        const SnapGas& g = gases_[static_cast<size_t>(slot)];
        return {g.Name, g.Full, g.Point, g.Unit};
    }

    const SnapHead& Head() const { return head_; }
    const std::array<SnapGas, Slots>& Gases() const { return gases_; }

protected:
    static constexpr int kThird = 16;
    static bool HoldsSlot(int slot) { return slot >= 0 && slot < Slots; }
    // Empty again: one cleared row; LogNo, AH1, the power-on span, ModelName and Instrument stay.
    void ClearCommon(const QString& databasePath)
    {
        error_ = false;
        duplicate_ = false;
        failLine_.clear();
        key_.clear();
        seqNo_ = 0;
        head_.Clear();
        for (SnapGas& g : gases_)
            g.Clear();
        rows_.assign(1, Row{});
        databasePath_ = databasePath;
    }
    // The row, or nothing outside the rows held.
    const Row* RowAt(int row) const
    {
        return row >= 0 && static_cast<size_t>(row) < rows_.size() ? &rows_[static_cast<size_t>(row)] : nullptr;
    }

    SnapHead head_;
    std::array<SnapGas, Slots> gases_;
    std::vector<Row> rows_;
    OleDate baseDate_ = 0;
    bool duplicate_ = false;
};

}  // namespace snapshot
