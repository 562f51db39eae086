#include "logs/events/EventRecord.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/modGasCommon.h"
#include "logs/TaggedValue.h"

using namespace logs;
using namespace modBinaryDump;

namespace {

const std::array<EventKindInfo, 3> kKinds{{
    // types names table prefix header ah1 getX setX logNo third range rAh1 rThird rX rLimits gases err now
    {5, "Alarm Events", "Alarm_Event", "ae", true, true, true, true, true, false, false, true, true, true, false, 2,
     false, true},
    {6, "Trouble Events", "Trouble_Event", "te", true, true, true, false, false, true, false, true, false, true, false,
     2, false, true},
    {7, "Power Events", "Power_Event", "pe", false, false, false, false, false, false, true, false, false, false, true,
     1, true, false},
}};

QVariant TextTag(const QString& s) { return QVariant(s); }

template <typename T>
void SetRounded(T& field, const QVariant& value)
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

const EventKindInfo& KindInfo(EventKind kind) { return kKinds[static_cast<size_t>(kind)]; }

clsEventRecord::clsEventRecord(EventKind kind) : kind_(kind)
{
    ClearDatas();
}

void clsEventRecord::ClearDatas()
{
    if (Info().resetClearsError)
        error_ = false;
    seqNo_ = 0;
    dataCount_ = 0;
    names_.clear();
    dates_ = kClearedDate;
    serialNo_ = modMain::EmptyIdPlaceholder(QStringLiteral(" "), 2);
    stationId_ = modMain::EmptyIdPlaceholder(QStringLiteral(" "), 1);
    userId_ = modMain::EmptyIdPlaceholder(QStringLiteral(" "), 0);
    folderId_.clear();
    interval_ = 0;
    sampling_ = 0;
    dcount_ = 0;
    lunchBreak_ = 0;
    range_ = {0, 0, 0, 0, 0, 0};
    for (size_t g = 0; g < 2; ++g) {
        EventGas cleared;
        cleared.LoFlag = gas_[g].LoFlag;
        cleared.Third = gas_[g].Third;
        gas_[g] = cleared;
    }
    const OleDate now = OleNow();
    for (int i = 0; i < kAddressable; ++i) {
        EventEntry& e = entries_[static_cast<size_t>(i)];
        switch (kind_) {
        case EventKind::Alarm: e.GasNo = 0; e.Events = 0; break;
        case EventKind::Trouble: e.Dates = now; e.Events = 0; break;
        case EventKind::Power: e.LogCnt = 0; e.Dates = kClearedDate; e.Flags = false; break;
        }
    }
    databasePath_ = modMain::DatabasePath;
    failLine_.clear();
    headerRefusal_.clear();
}

// ---- Bags ----------------------------------------------------------------------------------

QVariant clsEventRecord::GasBaseInfo(int index) const
{
    switch (index) {
    case 0: return TextTag(names_);
    case 1: return TagLong(logNo_);
    case 2: return TagDate(dates_);
    case 6: return TextTag(modMain::EmptyIdPlaceholder(userId_, 0));
    case 7: return TextTag(modMain::EmptyIdPlaceholder(stationId_, 1));
    case 8: return TextTag(modMain::EmptyIdPlaceholder(serialNo_, 2));
    case 10: return TextTag(folderId_);
    case 11: return TagLong(interval_);
    case 12: return TagShort(sampling_);
    case 13: return TagLong(dcount_);
    case 14: return TagShort(lunchBreak_);
    case 15: return Info().hasAh1 ? TagShort(ah1_) : TagNull();
    case 16: case 17: case 18: case 19: case 20: case 21:
        return TagLong(range_[static_cast<size_t>(index - 16)]);
    default: return TagNull();
    }
}

void clsEventRecord::SetGasBaseInfo(int index, const QVariant& value)
{
    switch (index) {
    case 0: names_ = value.toString(); break;
    case 1: {
        int16_t n = static_cast<int16_t>(logNo_);
        SetRounded(n, value);
        logNo_ = n;
        break;
    }
    case 2: SetDate(dates_, value); break;
    case 6: userId_ = modMain::EmptyIdPlaceholder(value.toString(), 0); break;
    case 7: stationId_ = modMain::EmptyIdPlaceholder(value.toString(), 1); break;
    case 8: serialNo_ = modMain::EmptyIdPlaceholder(value.toString(), 2); break;
    case 10: folderId_ = value.toString(); break;
    case 11: SetRounded(interval_, value); break;
    case 12: SetRounded(sampling_, value); break;
    case 13: SetRounded(dcount_, value); break;
    case 14: SetRounded(lunchBreak_, value); break;
    case 15:
        if (Info().hasAh1)
            SetRounded(ah1_, value);
        break;
    case 16: case 17: case 18: case 19: case 20: case 21:
        SetRounded(range_[static_cast<size_t>(index - 16)], value);
        break;
    default: break;
    }
}

QVariant clsEventRecord::GasListInfo(int gas, int index) const
{
    if (gas < 0 || gas >= 2)
        return TagEmpty();
    const EventGas& g = gas_[static_cast<size_t>(gas)];
    if (index >= 18 && index <= 23 && !Info().getsGasExtras)
        return TagNull();
    switch (index) {
    case 0: return TextTag(g.Name);
    case 1: return TagSingle(g.Full);
    case 2: return TagSingle(g.Desit);
    case 3: return TagShort(g.Point);
    case 4: return TextTag(g.Unit);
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
    case 23: return TextTag(g.Unit_l);
    default: return TagNull();
    }
}

void clsEventRecord::SetGasListInfo(int gas, int index, const QVariant& value)
{
    if (gas < 0 || gas >= 2)
        return;
    if (index >= 18 && index <= 23 && !Info().setsGasExtras)
        return;
    EventGas& g = gas_[static_cast<size_t>(gas)];
    switch (index) {
    case 0: g.Name = value.toString(); break;
    case 4: g.Unit = value.toString(); break;
    case 23: g.Unit_l = value.toString(); break;
    case 1: SetSingle(g.Full, value); break;
    case 2: SetSingle(g.Desit, value); break;
    case 5: SetSingle(g.Max, value); break;
    case 6: SetSingle(g.Min, value); break;
    case 7: SetSingle(g.Avr, value); break;
    case 11: SetSingle(g.Warning, value); break;
    case 12: SetSingle(g.Alarm, value); break;
    case 13: SetSingle(g.Stel, value); break;
    case 14: SetSingle(g.Twa, value); break;
    case 15: SetSingle(g.Ratio, value); break;
    case 18: SetSingle(g.Change, value); break;
    case 19: SetSingle(g.Factor, value); break;
    case 20: SetSingle(g.Full_l, value); break;
    case 21: SetSingle(g.Desit_l, value); break;
    case 3: SetRounded(g.Point, value); break;
    case 17: SetRounded(g.LoFlag, value); break;
    case 22: SetRounded(g.Point_l, value); break;
    case 8: SetDate(g.MaxDate, value); break;
    case 9: SetDate(g.MinDate, value); break;
    case 10: g.Enable = value.toBool(); break;
    default: break;
    }
}

// ---- Entries -------------------------------------------------------------------------------

OleDate clsEventRecord::Dates(int i) const
{
    if (InRange(i))
        return entries_[static_cast<size_t>(i)].Dates;
    return Info().outsideDateIsNow ? OleNow() : 0.0;
}

void clsEventRecord::SetDates(int i, OleDate value)
{
    if (InRange(i))
        entries_[static_cast<size_t>(i)].Dates = value;
}

OleDate clsEventRecord::DateTimes(int i) const
{
    return InRange(i) ? entries_[static_cast<size_t>(i)].Dates : 0.0;
}

int16_t clsEventRecord::Events(int i) const { return InRange(i) ? entries_[static_cast<size_t>(i)].Events : 0; }
void clsEventRecord::SetEvents(int i, int16_t value)
{
    if (InRange(i))
        entries_[static_cast<size_t>(i)].Events = value;
}
int16_t clsEventRecord::GasNo(int i) const { return InRange(i) ? entries_[static_cast<size_t>(i)].GasNo : 0; }
void clsEventRecord::SetGasNo(int i, int16_t value)
{
    if (InRange(i))
        entries_[static_cast<size_t>(i)].GasNo = value;
}
int32_t clsEventRecord::LogCnt(int i) const { return InRange(i) ? entries_[static_cast<size_t>(i)].LogCnt : 0; }
void clsEventRecord::SetLogCnt(int i, int32_t value)
{
    if (InRange(i))
        entries_[static_cast<size_t>(i)].LogCnt = value;
}
int16_t clsEventRecord::Flags(int i) const
{
    return InRange(i) && entries_[static_cast<size_t>(i)].Flags ? -1 : 0;
}
void clsEventRecord::SetFlags(int i, int16_t value)
{
    if (InRange(i))
        entries_[static_cast<size_t>(i)].Flags = value != 0;
}

EventEntry* clsEventRecord::NextEntry()
{
    return dataCount_ >= 0 && dataCount_ < kEntries ? &entries_[static_cast<size_t>(dataCount_)] : nullptr;
}

void clsEventRecord::SetRecordDate(OleDate date)
{
    dates_ = date;
    // Every event of a block happened at the block's date.
    for (int32_t i = 0; i < dataCount_ && i < kEntries; ++i)
        entries_[static_cast<size_t>(i)].Dates = date;
}

// ---- Memory image --------------------------------------------------------------------------

bool clsEventRecord::SetHeader(Bytes bytes, qint64& cursor)
{
    LogHeader h;
    const HeaderStatus status = ReadLogHeader(bytes, cursor, h);
    if (status != HeaderStatus::Ok) {
        headerRefusal_ = RefusalText(status);
        return false;
    }
    for (size_t g = 3; g < h.gases.size(); ++g) {
        if (h.gases[g].present) {
            headerRefusal_ = QStringLiteral("it names gas %1, and an event log holds gases 0 to 2 only").arg(g);
            return false;
        }
    }
    headerRefusal_.clear();
    logNo_ = h.logNo;
    userId_ = h.userId;
    stationId_ = h.stationId;
    serialNo_ = h.serialNo;
    interval_ = h.interval;
    if (h.sampling >= 0)
        sampling_ = static_cast<int16_t>(h.sampling);
    for (size_t g = 0; g < gas_.size(); ++g) {
        const HeaderGas& src = h.gases[g];
        if (!src.present)
            continue;
        EventGas& e = gas_[g];
        e.Name = src.name;
        e.Full = src.full;
        e.Desit = src.desit;
        e.Point = src.point;
        e.Unit = src.unit;
        e.Warning = src.warning;
        e.Alarm = src.alarm;
        e.Stel = src.stel;
        e.Twa = src.twa;
        e.Ratio = src.ratio;
        e.Third = src.third;
        e.Enable = true;
    }
    if (h.hasRange)
        range_ = h.range;
    dates_ = h.start;
    lunchBreak_ = h.lunchBreak;
    ah1_ = h.ah1;
    names_ = FileKey(QStringLiteral("al"), dates_, serialNo_);
    folderId_ = FolderIdOf(dates_);
    cursor = h.afterAh1;
    return true;
}

bool clsEventRecord::SetData(Bytes bytes, qint64& cursor)
{
    EventEntry* e = NextEntry();
    if (!e)
        return false;
    e->GasNo = static_cast<int16_t>(ByteAt(bytes, cursor) - 0x70);
    e->Events = modGasCommon::StatusNumberToCode(QString::number(ByteAt(bytes, cursor + 1)));
    e->Dates = dates_;
    ++dataCount_;
    cursor += 2;
    return true;
}

bool clsEventRecord::SetData(Bytes record)
{
    EventEntry* e = NextEntry();
    if (!e)
        return false;
    e->LogCnt = BE16(record, 0);
    e->Dates = BytesToDate(record, 2);
    e->Flags = ByteAt(record, 8) == 1;
    ++dataCount_;
    return true;
}
