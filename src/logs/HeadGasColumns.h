#pragma once
// The columns of a Log_head row that several log record classes write or read alike: the per-gas
// columns (Gas1Name ... Gas1Third) from and into the gas record of any class whose gas record has
// those fields, the range columns and the identity columns a reload reads, so each list is
// written down once.
#include "core/DatabaseQuery.h"
#include "core/modMainText.h"
#include "logs/StoreColumns.h"

#include <array>
#include <cstdint>
#include <exception>

namespace logs {

// The six range columns of a Log_head row, in the order of a record header's Range.
inline constexpr std::array<const char*, 6> kRangeColumns{"LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi"};

inline void AppendHeadRanges(ColumnValues& v, const std::array<int32_t, 6>& range)
{
    for (size_t i = 0; i < kRangeColumns.size(); ++i)
        v.push_back({kRangeColumns[i], Whole(range[i])});
}

// The range columns into range; a Null (or missing) one reads -101.
inline void ReadHeadRanges(const ColumnReader& r, std::array<int32_t, 6>& range)
{
    for (size_t i = 0; i < kRangeColumns.size(); ++i)
        range[i] = static_cast<int32_t>(r.Whole(kRangeColumns[i], -101));
}

// The columns of a Log_head row that say whose log it is and when, read as every reload reads
// them: Names, Dates (now when Null), the IDs (dashes for an empty one), Interval and FolderID.
template <typename Head>
void ReadHeadIdentity(const ColumnReader& r, Head& h)
{
    h.Names = r.Text("Names", QStringLiteral("Name None"));
    h.Dates = r.Date("Dates", OleNow());
    h.UserID = modMain::EmptyIdPlaceholder(r.Text("UserID", " "), 0);
    h.StationID = modMain::EmptyIdPlaceholder(r.Text("StationID", " "), 1);
    h.SerialNo = modMain::EmptyIdPlaceholder(r.Text("SerialNo", " "), 2);
    h.Interval = static_cast<int32_t>(r.Whole("Interval", 0));
    h.FolderID = r.Text("FolderID", QStringLiteral("00/00"));
}

// Appends the columns every log keeps of gas n (1-based) from g: name, scale, unit, readings,
// limits, ratio and LoFlag; texts cut to their sizes, an empty name or unit as one blank, Enable
// as -1 or 0.
template <typename Gas>
void AppendHeadGasBasics(ColumnValues& v, int n, const Gas& g)
{
    const QString head = QStringLiteral("Log_head");
    v.insert(v.end(), {
        {GasColumn(n, "Name"), BlankIfEmpty(head, GasColumn(n, "Name"), g.Name)},
        {GasColumn(n, "Full"), Single(g.Full)},
        {GasColumn(n, "Desit"), Single(g.Desit)},
        {GasColumn(n, "Enable"), Whole(g.Enable ? -1 : 0)},
        {GasColumn(n, "Point"), Whole(g.Point)},
        {GasColumn(n, "Unit"), BlankIfEmpty(head, GasColumn(n, "Unit"), g.Unit)},
        {GasColumn(n, "Max"), Single(g.Max)},
        {GasColumn(n, "Avr"), Single(g.Avr)},
        {GasColumn(n, "Min"), Single(g.Min)},
        {GasColumn(n, "MaxDate"), Date(g.MaxDate)},
        {GasColumn(n, "MinDate"), Date(g.MinDate)},
        {GasColumn(n, "Warning"), Single(g.Warning)},
        {GasColumn(n, "Alarm"), Single(g.Alarm)},
        {GasColumn(n, "Stel"), Single(g.Stel)},
        {GasColumn(n, "Twa"), Single(g.Twa)},
        {GasColumn(n, "Ratio"), Single(g.Ratio)},
        {GasColumn(n, "LoFlag"), Whole(g.LoFlag)},
    });
}

// All columns of gas n: the basics, the low range (an empty unit as one blank), Change, Factor
// and Third.
template <typename Gas>
void AppendHeadGas(ColumnValues& v, int n, const Gas& g)
{
    const QString head = QStringLiteral("Log_head");
    AppendHeadGasBasics(v, n, g);
    v.insert(v.end(), {
        {GasColumn(n, "Full_l"), Single(g.Full_l)},
        {GasColumn(n, "Desit_l"), Single(g.Desit_l)},
        {GasColumn(n, "Point_l"), Whole(g.Point_l)},
        {GasColumn(n, "Unit_l"), BlankIfEmpty(head, GasColumn(n, "Unit_l"), g.Unit_l)},
        {GasColumn(n, "Change"), Single(g.Change)},
        {GasColumn(n, "Factor"), Single(g.Factor)},
        {GasColumn(n, "Third"), Single(g.Third)},
    });
}

// Reads the columns every log keeps of gas n into g, with the reload's defaults for Null (-101,
// an empty name, dates of day -101, Enable true).
template <typename Gas>
void ReadHeadGasBasics(const ColumnReader& r, int n, Gas& g)
{
    g.Name = r.Text(GasColumn(n, "Name"), QString());
    g.Full = r.Single(GasColumn(n, "Full"), -101);
    g.Desit = r.Single(GasColumn(n, "Desit"), -101);
    g.Point = static_cast<int16_t>(r.Whole(GasColumn(n, "Point"), -101));
    g.Avr = r.Single(GasColumn(n, "Avr"), -101);
    g.Max = r.Single(GasColumn(n, "Max"), -101);
    g.Min = r.Single(GasColumn(n, "Min"), -101);
    g.MaxDate = r.Date(GasColumn(n, "MaxDate"), kNoDate);
    g.MinDate = r.Date(GasColumn(n, "MinDate"), kNoDate);
    g.Enable = r.Flag(GasColumn(n, "Enable"), true);
    g.Warning = r.Single(GasColumn(n, "Warning"), -101);
    g.Alarm = r.Single(GasColumn(n, "Alarm"), -101);
    g.LoFlag = static_cast<int16_t>(r.Whole(GasColumn(n, "LoFlag"), -101));
}

// The unit and the limits beyond the alarm levels: Unit (empty for Null), Stel, Twa, Ratio.
template <typename Gas>
void ReadHeadGasLimits(const ColumnReader& r, int n, Gas& g)
{
    g.Unit = r.Text(GasColumn(n, "Unit"), QString());
    g.Stel = r.Single(GasColumn(n, "Stel"), -101);
    g.Twa = r.Single(GasColumn(n, "Twa"), -101);
    g.Ratio = r.Single(GasColumn(n, "Ratio"), -101);
}

// The low range (the unit "-101" for Null), Change, and the Factor brought from the gas's
// decimals to those of its low range (-101 when it cannot be); g.Point must be read already.
template <typename Gas>
void ReadHeadGasLowRange(const ColumnReader& r, int n, Gas& g)
{
    g.Change = r.Single(GasColumn(n, "Change"), -101);
    g.Full_l = r.Single(GasColumn(n, "Full_l"), -101);
    g.Desit_l = r.Single(GasColumn(n, "Desit_l"), -101);
    g.Point_l = static_cast<int16_t>(r.Whole(GasColumn(n, "Point_l"), -101));
    g.Unit_l = r.Text(GasColumn(n, "Unit_l"), QStringLiteral("-101"));
    const float factor = r.Single(GasColumn(n, "Factor"), -101);
    try {
        g.Factor = modMain::RescaleValue(factor, g.Point, g.Point_l);
    } catch (const std::exception&) {
        g.Factor = -101;  // a factor that cannot be brought to the low range's decimals
    }
}

// All columns of gas n into g, Third only when asked.
template <typename Gas>
void ReadHeadGas(const ColumnReader& r, int n, Gas& g, bool third)
{
    ReadHeadGasBasics(r, n, g);
    ReadHeadGasLimits(r, n, g);
    if (third)
        g.Third = r.Single(GasColumn(n, "Third"), -101);
    ReadHeadGasLowRange(r, n, g);
}

// The IDs of a record's header in the form head and detail rows store them.
template <typename Head>
QString StoredUser(const Head& h)
{
    return modMain::IdForStorage(h.UserID, 0);
}
template <typename Head>
QString StoredStation(const Head& h)
{
    return modMain::IdForStorage(h.StationID, 1);
}
template <typename Head>
QString StoredSerial(const Head& h)
{
    return modMain::EmptyIdPlaceholder(h.SerialNo, 2);
}

}  // namespace logs
