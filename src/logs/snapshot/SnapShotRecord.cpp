#include "logs/snapshot/SnapShotRecord.h"

#include "core/DatabaseQuery.h"
#include "logs/TaggedValue.h"

namespace snapshot {

using namespace logs;

namespace {

template <typename T>
void SetWhole(T& field, const QVariant& value)
{
    const auto n = NumberOfTag(value);
    if (!n)
        return;
    if constexpr (sizeof(T) == 2) {
        if (const auto r = RoundToShort(*n))
            field = *r;
    } else {
        if (const auto r = RoundToLong(*n))
            field = *r;
    }
}

void SetSingle(float& field, const QVariant& value)
{
    if (const auto n = NumberOfTag(value))
        field = static_cast<float>(*n);
}

void SetDate(OleDate& field, const QVariant& value)
{
    if (const auto d = DateOfTag(value))
        field = *d;
}

}  // namespace

std::optional<int> TypeOfMode(int mode)
{
    switch (mode) {
    case 0: case 1: return kTypeSnapShot;
    case 2: case 3: return kTypeLeak;
    case 4: case 5: return kTypeBenzene;
    default: return std::nullopt;
    }
}

void SnapGas::Clear()
{
    const int16_t loFlag = LoFlag;
    const float third = Third;
    *this = SnapGas{};
    LoFlag = loFlag;
    Third = third;
}

void SnapHead::Clear()
{
    SnapHead cleared;
    cleared.LogNo = LogNo;
    cleared.AH1 = AH1;
    cleared.PowerOnDate = PowerOnDate;
    cleared.PowerOffDate = PowerOffDate;
    cleared.UserID = modMain::EmptyIdPlaceholder(QString(), 0);
    cleared.StationID = modMain::EmptyIdPlaceholder(QString(), 1);
    cleared.SerialNo = modMain::EmptyIdPlaceholder(QString(), 2);
    *this = cleared;
}

QVariant HeadInfo(const SnapHead& h, int index)
{
    switch (index) {
    case 0: return QVariant(h.Names);
    case 1: return TagLong(h.LogNo);
    case 2: return TagDate(h.Dates);
    case 3: return TagDate(h.Last);
    case 4: return TagDate(h.PowerOnDate);
    case 5: return TagDate(h.PowerOffDate);
    case 6: return QVariant(modMain::EmptyIdPlaceholder(h.UserID, 0));
    case 7: return QVariant(modMain::EmptyIdPlaceholder(h.StationID, 1));
    case 8: return QVariant(modMain::EmptyIdPlaceholder(h.SerialNo, 2));
    case 10: return QVariant(h.FolderID);
    case 11: return TagLong(h.Interval);
    case 12: return TagShort(h.Sampling);
    case 14: return TagShort(h.LunchBreak);
    case 15: return TagShort(h.AH1);
    case 16: case 17: case 18: case 19: case 20: case 21:
        return TagLong(h.Range[static_cast<size_t>(index - 16)]);
    default: return TagNull();
    }
}

void SetHeadInfo(SnapHead& h, int index, const QVariant& value)
{
    switch (index) {
    case 0: h.Names = value.toString(); break;
    case 1: SetWhole(h.LogNo, value); break;
    case 2: SetDate(h.Dates, value); break;
    case 4: SetDate(h.PowerOnDate, value); break;
    case 5: SetDate(h.PowerOffDate, value); break;
    case 6: h.UserID = modMain::EmptyIdPlaceholder(value.toString(), 0); break;
    case 7: h.StationID = modMain::EmptyIdPlaceholder(value.toString(), 1); break;
    case 8: h.SerialNo = modMain::EmptyIdPlaceholder(value.toString(), 2); break;
    case 10: h.FolderID = value.toString(); break;
    case 11: SetWhole(h.Interval, value); break;
    case 12: SetWhole(h.Sampling, value); break;
    case 14: SetWhole(h.LunchBreak, value); break;
    case 15: SetWhole(h.AH1, value); break;
    case 16: case 17: case 18: case 19: case 20: case 21:
        SetWhole(h.Range[static_cast<size_t>(index - 16)], value);
        break;
    default: break;  // 3 (Last) is read only; 9, 13 and the rest have no field
    }
}

QVariant GasInfo(const SnapGas& g, int index)
{
    switch (index) {
    case 0: return QVariant(g.Name);
    case 1: return TagSingle(g.Full);
    case 2: return TagSingle(g.Desit);
    case 3: return TagShort(g.Point);
    case 4: return QVariant(g.Unit);
    case 5: return TagSingle(g.Max);
    case 6: return TagSingle(g.Min);
    case 7: return TagSingle(g.Avr);
    case 8: return TagDate(g.MaxDate);
    case 9: return TagDate(g.MinDate);
    case 10: return QVariant(g.Enable);
    case 11: return TagSingle(g.Warning);
    case 12: return TagSingle(g.Alarm);
    case 13: return TagSingle(g.Stel);
    case 14: return TagSingle(g.Twa);
    case 15: return TagSingle(g.Ratio);
    case 17: return TagShort(g.LoFlag);
    case 18: return TagSingle(g.Change);
    case 19: return TagSingle(g.Factor);
    case 20: return TagSingle(g.Full_l);
    case 21: return TagSingle(g.Desit_l);
    case 22: return TagShort(g.Point_l);
    case 23: return QVariant(g.Unit_l);
    default: return TagNull();
    }
}

void SetGasInfo(SnapGas& g, int index, const QVariant& value)
{
    switch (index) {
    case 0: g.Name = value.toString(); break;
    case 1: SetSingle(g.Full, value); break;
    case 2: SetSingle(g.Desit, value); break;
    case 3: SetWhole(g.Point, value); break;
    case 4: g.Unit = value.toString(); break;
    case 5: SetSingle(g.Max, value); break;
    case 6: SetSingle(g.Min, value); break;
    case 7: SetSingle(g.Avr, value); break;
    case 8: SetDate(g.MaxDate, value); break;
    case 9: SetDate(g.MinDate, value); break;
    case 10: g.Enable = value.toBool(); break;
    case 11: SetSingle(g.Warning, value); break;
    case 12: SetSingle(g.Alarm, value); break;
    case 13: SetSingle(g.Stel, value); break;
    case 14: SetSingle(g.Twa, value); break;
    case 15: SetSingle(g.Ratio, value); break;
    case 17: SetWhole(g.LoFlag, value); break;
    case 18: SetSingle(g.Change, value); break;
    case 19: SetSingle(g.Factor, value); break;
    case 20: SetSingle(g.Full_l, value); break;
    case 21: SetSingle(g.Desit_l, value); break;
    case 22: SetWhole(g.Point_l, value); break;
    case 23: g.Unit_l = value.toString(); break;
    default: break;  // 16 (Third) is not served; nothing above 23
    }
}

}  // namespace snapshot
