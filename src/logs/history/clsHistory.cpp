#include "logs/history/clsHistory.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/Vb.h"
#include "core/modMainText.h"
#include "logs/LogHeader.h"
#include "logs/TaggedValue.h"

#include <stdexcept>

using namespace modBinaryDump;
using namespace logs;

namespace {

// The history block: the header, the station serial number, two bytes not read, the entries and
// the minus-bit byte, all within 160 bytes.
constexpr int kStationSerialLength = 20;
constexpr int kSkippedAfterSerial = 2;
constexpr int kEntrySize = 6;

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

const HistoryEntrySet& FreshSet()
{
    static const HistoryEntrySet fresh = [] {
        HistoryEntrySet s;
        // A set's third gas has never been cleared: it reads as zeros and empty texts.
        s.gas[2].RealSeqNo = 0;
        s.gas[2].Before = s.gas[2].After = 0;
        return s;
    }();
    return fresh;
}

void CheckGas(int g, int32_t d)
{
    if (g < 0 || g > 2 || d < 0)
        throw std::out_of_range("a history holds gases 0 to 2 and entry sets from 0 on");
}

}  // namespace

clsHistory::clsHistory() { ClearDatas(); }

void clsHistory::ClearDatas()
{
    databasePath_ = modMain::DatabasePath;
    instrument_ = nullptr;
    error_ = false;
    failLine_.clear();
    HistoryHead& h = head_;
    h.Names.clear();
    h.FolderID.clear();
    h.Date = kClearedDate;
    h.UserID = h.StationID = QString(16, QLatin1Char('-'));
    h.SerialNo = h.QDKSerialNo = QString(20, QLatin1Char('-'));
    h.Interval = 0;
    h.Sampling = 0;
    h.Dcount = 0;
    h.LunchBreak = 0;
    for (size_t g = 0; g < 2; ++g) {
        HistoryGas& gas = h.Gas[g];
        const int16_t loFlag = gas.LoFlag;
        const float third = gas.Third;
        gas = HistoryGas{};
        gas.Unit_l = QStringLiteral("-101");
        gas.Point = gas.Point_l = -101;
        gas.MaxDate = gas.MinDate = kClearedDate;
        gas.Full = gas.Desit = gas.Avr = gas.Max = gas.Min = gas.Warning = gas.Alarm = gas.Stel = gas.Twa =
            gas.Ratio = gas.Change = gas.Factor = gas.Full_l = gas.Desit_l = -101;
        gas.LoFlag = loFlag;
        gas.Third = third;
    }
    // The entry sets go with the record's old history: a reused record never shows any of it.
    sets_.clear();
    dcount_ = 0;
    dataCount_ = 0;
}

void clsHistory::Fail(const QString& reason)
{
    error_ = true;
    failLine_ = reason;
}

// ---- Parsing -----------------------------------------------------------------------------

bool clsHistory::SetHeader(Bytes block, qint64& p)
{
    failLine_.clear();
    LogHeader hd;
    HeaderStatus status = ReadLogHeader(block, p, hd);
    QString why = RefusalText(status);
    if (status == HeaderStatus::Ok) {
        for (size_t g = 3; g < hd.gases.size(); ++g) {
            if (hd.gases[g].present)
                why = QStringLiteral("it describes gas %1, and a history holds gases 1 to 3 only").arg(g + 1);
        }
        // The station serial number, two bytes and at least the minus-bit byte follow AH1.
        if (why.isEmpty() && !Has(block, hd.afterAh1, kStationSerialLength + kSkippedAfterSerial + 1))
            why = RefusalText(HeaderStatus::Truncated);
    }
    if (!why.isEmpty()) {
        failLine_ = why;
        return false;
    }
    HistoryHead& h = head_;
    h.LogNo = hd.logNo;
    h.UserID = hd.userId;
    h.StationID = hd.stationId;
    h.SerialNo = hd.serialNo;
    h.Interval = hd.interval;
    if (hd.sampling >= 0)
        h.Sampling = static_cast<int16_t>(hd.sampling);
    for (size_t g = 0; g < h.Gas.size(); ++g) {
        const HeaderGas& src = hd.gases[g];
        if (!src.present)
            continue;
        HistoryGas& gas = h.Gas[g];
        gas.Name = src.name;
        gas.Full = src.full;
        gas.Desit = src.desit;
        gas.Point = src.point;
        gas.Unit = src.unit;
        gas.Warning = src.warning;
        gas.Alarm = src.alarm;
        gas.Stel = src.stel;
        gas.Twa = src.twa;
        gas.Ratio = src.ratio;
        gas.Third = src.third;
        gas.Enable = true;
    }
    if (hd.hasRange)
        h.Range = hd.range;
    h.Date = hd.start;
    h.LunchBreak = hd.lunchBreak;
    h.AH1 = hd.ah1;
    h.QDKSerialNo = modMain::EmptyIdPlaceholder(BytesToText(block, hd.afterAh1, kStationSerialLength), 2);
    h.Names = FileKey(QStringLiteral("al"), h.Date, h.SerialNo);
    h.FolderID = FolderIdOf(h.Date);
    p = hd.afterAh1 + kStationSerialLength;
    return true;
}

clsHistory::Entry clsHistory::SetData(Bytes block, qint64& p)
{
    const qint64 at = p;
    p += kEntrySize;
    const uint8_t code = ByteAt(block, at);
    const int kind = code >= 0x70 ? 1 : 0;
    const int g = code - (kind == 1 ? 0x70 : 0x60);
    head_.Sampling = static_cast<int16_t>(kind);
    if (g < 0 || g > 5)
        return Entry::Skipped;
    if (g > 2)
        return Entry::GasNotHeld;
    if (!Has(block, at, kEntrySize))
        return Entry::PastTheBlock;
    const int16_t dec = head_.Gas[static_cast<size_t>(g)].Point;
    if (dec == -101)
        return Entry::Skipped;

    if (dcount_ > 0 && Dates(dcount_ - 1) == head_.Date)
        --dcount_;
    const int32_t d = dcount_;
    SetDates(d, head_.Date);
    HistoryReading& r = Reading(g, d);
    const uint8_t judgement = block[static_cast<size_t>(at + 5)];
    const double scale = DecimalScale(dec);
    if (const int marker = MarkerCode(block[static_cast<size_t>(at + 1)], block[static_cast<size_t>(at + 2)])) {
        r.Before = static_cast<float>(marker);
    } else {
        r.Before = static_cast<float>(BE16(block, at + 1) / scale);
        if ((minusbit_ >> g & 1) != 0 && (kind == 1 || judgement == 0))
            r.Before = -r.Before;
    }
    if (const int marker = MarkerCode(block[static_cast<size_t>(at + 3)], block[static_cast<size_t>(at + 4)]))
        r.After = static_cast<float>(marker);
    else
        r.After = static_cast<float>(BE16(block, at + 3) / scale);
    r.gasName = head_.Gas[static_cast<size_t>(g)].Name;
    r.Judge = static_cast<int16_t>(judgement + 1);
    dcount_ = d + 1;
    return Entry::Taken;
}

void clsHistory::AddHistory(int gas, OleDate date, float before, float after, const QString& text, int)
{
    int32_t d = -1;
    for (int32_t i = dcount_ - 1; i >= 0; --i) {
        if (Dates(i) == date) {
            d = i;
            break;
        }
    }
    if (d < 0) {
        d = dcount_++;
        SetDates(d, date);
    }
    HistoryReading& r = Reading(gas, d);
    r.Before = before;
    r.After = after;
    r.gasName = text;
}

// ---- Entry sets --------------------------------------------------------------------------

HistoryEntrySet& clsHistory::Set(int32_t d)
{
    if (d < 0)
        throw std::out_of_range("entry sets count from 0");
    if (static_cast<size_t>(d) >= sets_.size())
        sets_.resize(static_cast<size_t>(d) + 1, FreshSet());
    return sets_[static_cast<size_t>(d)];
}

void clsHistory::SetDcount(int32_t n)
{
    dcount_ = std::max(n, 0);
}

OleDate clsHistory::Dates(int32_t d) const
{
    if (d < 0)
        throw std::out_of_range("entry sets count from 0");
    return static_cast<size_t>(d) < sets_.size() ? sets_[static_cast<size_t>(d)].date : FreshSet().date;
}

void clsHistory::SetDates(int32_t d, OleDate date) { Set(d).date = date; }

const HistoryReading& clsHistory::Reading(int g, int32_t d) const
{
    CheckGas(g, d);
    const HistoryEntrySet& s = static_cast<size_t>(d) < sets_.size() ? sets_[static_cast<size_t>(d)] : FreshSet();
    return s.gas[static_cast<size_t>(g)];
}

HistoryReading& clsHistory::Reading(int g, int32_t d)
{
    CheckGas(g, d);
    return Set(d).gas[static_cast<size_t>(g)];
}

void clsHistory::SetJudge(int g, int32_t d, float value) { Reading(g, d).Judge = vb::CInt(value); }

void clsHistory::SetLoFlag(int g, int32_t d, float value) { Reading(g, d).LoFlag = vb::CInt(value); }

// ---- Bags --------------------------------------------------------------------------------

QVariant clsHistory::GasBaseInfo(int index) const
{
    const HistoryHead& h = head_;
    switch (index) {
    case 0: return QVariant(h.Names);
    case 1: return TagLong(h.LogNo);
    case 2: return TagDate(h.Date);
    case 6: return QVariant(modMain::EmptyIdPlaceholder(h.UserID, 0));
    case 7: return QVariant(modMain::EmptyIdPlaceholder(h.StationID, 1));
    case 8: return QVariant(modMain::EmptyIdPlaceholder(h.SerialNo, 2));
    case 9: return QVariant(modMain::EmptyIdPlaceholder(h.QDKSerialNo, 2));
    case 10: return QVariant(h.FolderID);
    case 11: return TagLong(h.Interval);
    case 12: return TagShort(h.Sampling);
    case 13: return TagLong(h.Dcount);
    case 14: return TagShort(h.LunchBreak);
    case 15: return TagShort(h.AH1);
    case 16: case 17: case 18: case 19: case 20: case 21:
        return TagLong(h.Range[static_cast<size_t>(index - 16)]);
    default: return TagNull();
    }
}

void clsHistory::SetGasBaseInfo(int index, const QVariant& value)
{
    HistoryHead& h = head_;
    switch (index) {
    case 0: h.Names = value.toString(); break;
    case 1: SetRounded(h.LogNo, value); break;
    case 2: SetDate(h.Date, value); break;
    case 6: h.UserID = modMain::EmptyIdPlaceholder(value.toString(), 0); break;
    case 7: h.StationID = modMain::EmptyIdPlaceholder(value.toString(), 1); break;
    case 8: h.SerialNo = modMain::EmptyIdPlaceholder(value.toString(), 2); break;
    case 9: h.QDKSerialNo = modMain::EmptyIdPlaceholder(value.toString(), 2); break;
    case 10: h.FolderID = value.toString(); break;
    case 11: SetRounded(h.Interval, value); break;
    case 12: SetRounded(h.Sampling, value); break;
    case 13: SetRounded(h.Dcount, value); break;
    case 14: SetRounded(h.LunchBreak, value); break;
    case 15: SetRounded(h.AH1, value); break;
    case 16: case 17: case 18: case 19: case 20: case 21:
        SetRounded(h.Range[static_cast<size_t>(index - 16)], value);
        break;
    default: break;
    }
}

modGasCommon::GasColumnInfo clsHistory::GasColumn(int16_t gas) const
{
    if (gas < 0 || gas > 1)
        return {};
    const HistoryGas& g = head_.Gas[static_cast<size_t>(gas)];
    return {g.Name, g.Full, g.Point, g.Unit};
}

QVariant clsHistory::GasListInfo(int gas, int index) const
{
    if (gas < 0 || gas > 1)
        return TagEmpty();
    const HistoryGas& g = head_.Gas[static_cast<size_t>(gas)];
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
    default: return TagNull();  // 16 (no third value here) and anything outside 0 to 23
    }
}

void clsHistory::SetGasListInfo(int gas, int index, const QVariant& value)
{
    if (gas < 0 || gas > 1)
        return;
    HistoryGas& g = head_.Gas[static_cast<size_t>(gas)];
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
