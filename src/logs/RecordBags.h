#pragma once
// The index bags every log record offers, GasBaseInfo (header) and GasListInfo (one gas), over
// the record's own header and gas structs. The numbering is shared by all record classes:
//
//   header: 0 Names, 1 LogNo, 2 Dates, 3 Last, 6 UserID, 7 StationID, 8 SerialNo, 10 FolderID,
//           11 Interval, 12 Sampling, 13 Dcount, 14 LunchBreak, 15 AH1, 16..21 Range
//   gas:    0 Name, 1 Full, 2 Desit, 3 Point, 4 Unit, 5 Max, 6 Min, 7 Avr, 8 MaxDate,
//           9 MinDate, 10 Enable, 11 Warning, 12 Alarm, 13 Stel, 14 Twa, 15 Ratio, 16 Third,
//           17 LoFlag, 18 Change, 19 Factor, 20 Full_l, 21 Desit_l, 22 Point_l, 23 Unit_l,
//           24 UpperLimit
//
// A record serves the indices whose fields its structs have (a struct without Last reads Null
// at 3, one without Dcount at 13, and so on); any other index reads Null and is ignored when set. IDs read and are set
// through the ID rule (trimmed, or the placeholder of dashes). Last and UpperLimit are read only.
#include "core/DatabaseQuery.h"
#include "logs/TaggedValue.h"

#include <QString>
#include <QVariant>

namespace logs {

inline QVariant Tag(const QString& v) { return QVariant(v); }
inline QVariant Tag(qint32 v) { return TagLong(v); }
inline QVariant Tag(qint16 v) { return TagShort(v); }
inline QVariant Tag(float v) { return TagSingle(v); }

template <class Head>
QVariant HeadBag(const Head& h, int index)
{
    switch (index) {
    case 0: return Tag(h.Names);
    case 1: return Tag(h.LogNo);
    case 2: return TagDate(h.Dates);
    case 3:
        if constexpr (requires { h.Last; })
            return TagDate(h.Last);
        break;
    case 6: return Tag(modMain::EmptyIdPlaceholder(h.UserID, 0));
    case 7: return Tag(modMain::EmptyIdPlaceholder(h.StationID, 1));
    case 8: return Tag(modMain::EmptyIdPlaceholder(h.SerialNo, 2));
    case 10: return Tag(h.FolderID);
    case 11: return Tag(h.Interval);
    case 12: return Tag(h.Sampling);
    case 13:
        if constexpr (requires { h.Dcount; })
            return Tag(h.Dcount);
        break;
    case 14: return Tag(h.LunchBreak);
    case 15:
        if constexpr (requires { h.AH1; })
            return Tag(h.AH1);
        break;
    case 16: case 17: case 18: case 19: case 20: case 21:
        return Tag(h.Range[static_cast<size_t>(index - 16)]);
    default: break;
    }
    return TagNull();
}

template <class Head>
void SetHeadBag(Head& h, int index, const QVariant& value)
{
    switch (index) {
    case 0: h.Names = value.toString(); break;
    case 1: {
        // Set as a 16-bit number.
        auto n = static_cast<qint16>(h.LogNo);
        SetWholeFromTag(n, value);
        h.LogNo = n;
        break;
    }
    case 2: SetDateFromTag(h.Dates, value); break;
    case 6: h.UserID = modMain::EmptyIdPlaceholder(value.toString(), 0); break;
    case 7: h.StationID = modMain::EmptyIdPlaceholder(value.toString(), 1); break;
    case 8: h.SerialNo = modMain::EmptyIdPlaceholder(value.toString(), 2); break;
    case 10: h.FolderID = value.toString(); break;
    case 11: SetWholeFromTag(h.Interval, value); break;
    case 12: SetWholeFromTag(h.Sampling, value); break;
    case 13:
        if constexpr (requires { h.Dcount; })
            SetWholeFromTag(h.Dcount, value);
        break;
    case 14: SetWholeFromTag(h.LunchBreak, value); break;
    case 15:
        if constexpr (requires { h.AH1; })
            SetWholeFromTag(h.AH1, value);
        break;
    case 16: case 17: case 18: case 19: case 20: case 21:
        SetWholeFromTag(h.Range[static_cast<size_t>(index - 16)], value);
        break;
    default: break;
    }
}

template <class Gas>
QVariant GasBag(const Gas& g, int index)
{
    switch (index) {
    case 0: return Tag(g.Name);
    case 1: return Tag(g.Full);
    case 2: return Tag(g.Desit);
    case 3: return Tag(g.Point);
    case 4: return Tag(g.Unit);
    case 5: return Tag(g.Max);
    case 6: return Tag(g.Min);
    case 7: return Tag(g.Avr);
    case 8: return TagDate(g.MaxDate);
    case 9: return TagDate(g.MinDate);
    case 10: return QVariant(g.Enable);
    case 11: return Tag(g.Warning);
    case 12: return Tag(g.Alarm);
    case 13: return Tag(g.Stel);
    case 14: return Tag(g.Twa);
    case 15: return Tag(g.Ratio);
    case 17: return Tag(g.LoFlag);
    default: break;
    }
    if constexpr (requires { g.Change; g.Factor; g.Full_l; g.Desit_l; g.Point_l; g.Unit_l; }) {
        switch (index) {
        case 18: return Tag(g.Change);
        case 19: return Tag(g.Factor);
        case 20: return Tag(g.Full_l);
        case 21: return Tag(g.Desit_l);
        case 22: return Tag(g.Point_l);
        case 23: return Tag(g.Unit_l);
        default: break;
        }
    }
    if constexpr (requires { g.Third; }) {
        if (index == 16)
            return Tag(g.Third);
    }
    if constexpr (requires { g.UpperLimit; }) {
        if (index == 24)
            return Tag(g.UpperLimit);
    }
    return TagNull();
}

template <class Gas>
void SetGasBag(Gas& g, int index, const QVariant& value)
{
    switch (index) {
    case 0: g.Name = value.toString(); return;
    case 1: SetSingleFromTag(g.Full, value); return;
    case 2: SetSingleFromTag(g.Desit, value); return;
    case 3: SetWholeFromTag(g.Point, value); return;
    case 4: g.Unit = value.toString(); return;
    case 5: SetSingleFromTag(g.Max, value); return;
    case 6: SetSingleFromTag(g.Min, value); return;
    case 7: SetSingleFromTag(g.Avr, value); return;
    case 8: SetDateFromTag(g.MaxDate, value); return;
    case 9: SetDateFromTag(g.MinDate, value); return;
    case 10: g.Enable = value.toBool(); return;
    case 11: SetSingleFromTag(g.Warning, value); return;
    case 12: SetSingleFromTag(g.Alarm, value); return;
    case 13: SetSingleFromTag(g.Stel, value); return;
    case 14: SetSingleFromTag(g.Twa, value); return;
    case 15: SetSingleFromTag(g.Ratio, value); return;
    case 17: SetWholeFromTag(g.LoFlag, value); return;
    default: break;
    }
    if constexpr (requires { g.Third; }) {
        if (index == 16)
            SetSingleFromTag(g.Third, value);
    }
    if constexpr (requires { g.Change; g.Factor; g.Full_l; g.Desit_l; g.Point_l; g.Unit_l; }) {
        switch (index) {
        case 18: SetSingleFromTag(g.Change, value); break;
        case 19: SetSingleFromTag(g.Factor, value); break;
        case 20: SetSingleFromTag(g.Full_l, value); break;
        case 21: SetSingleFromTag(g.Desit_l, value); break;
        case 22: SetWholeFromTag(g.Point_l, value); break;
        case 23: g.Unit_l = value.toString(); break;
        default: break;
        }
    }
}

// The gas bag of gas `gas` among the first `held` gases of a record: a gas outside them reads
// Empty and is not set.
template <class Gases>
QVariant GasListBag(const Gases& gases, int held, int gas, int index)
{
    if (gas < 0 || gas >= held)
        return TagEmpty();
    return GasBag(gases[static_cast<size_t>(gas)], index);
}

template <class Gases>
void SetGasListBag(Gases& gases, int held, int gas, int index, const QVariant& value)
{
    if (gas >= 0 && gas < held)
        SetGasBag(gases[static_cast<size_t>(gas)], index, value);
}

}  // namespace logs
