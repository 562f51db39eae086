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
#include "logs/modBinaryDump.h"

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

struct SnapHead {
    QString Names;
    int32_t LogNo = 0;
    OleDate Dates = kClearedDate;
    OleDate Last = kClearedDate;
    OleDate PowerOnDate = kClearedDate;   // the power-on span around Dates (set by a reload)
    OleDate PowerOffDate = kClearedDate;
    QString UserID, StationID, SerialNo;
    QString FolderID;
    int32_t Interval = 0;
    int16_t Sampling = 0;
    int16_t LunchBreak = 0;  // the mode
    int16_t AH1 = 0;
    std::array<int32_t, 6> Range{0, 0, 0, 0, 0, 0};  // LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi

    // Back to the cleared state; LogNo, AH1 and the power-on span keep their values.
    void Clear();
};

// The header bag: 0 Names, 1 LogNo, 2 Dates, 3 Last (read only), 4 PowerOnDate, 5 PowerOffDate,
// 6-8 the IDs (dashes when empty, on read and on set), 10 FolderID, 11 Interval, 12 Sampling,
// 14 LunchBreak, 15 AH1, 16-21 the range words; any other index reads Null and is not set.
// A set whose value is not of the field's kind (a date, a number) is ignored.
QVariant HeadInfo(const SnapHead& head, int index);
void SetHeadInfo(SnapHead& head, int index, const QVariant& value);

// The gas bag of the common numbering (0 Name ... 23 Unit_l); 16 (Third) and indexes above 23
// read Null and are not set.
QVariant GasInfo(const SnapGas& gas, int index);
void SetGasInfo(SnapGas& gas, int index, const QVariant& value);

// Name, full scale, decimals and unit of a slot for a gas column title; a slot the record does
// not hold has no name, which gives the title "----(---)".
template <size_t N>
modGasCommon::GasColumnInfo GasColumnOf(const std::array<SnapGas, N>& gases, int16_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= N)
        return {};
    const SnapGas& g = gases[static_cast<size_t>(slot)];
    return {g.Name, g.Full, g.Point, g.Unit};
}

}  // namespace snapshot
