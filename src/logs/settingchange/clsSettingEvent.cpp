#include "logs/settingchange/clsSettingEvent.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "logs/TaggedValue.h"
#include "logs/settingchange/SettingDecoder.h"

#include <algorithm>

using namespace logs;

clsSettingEvent::clsSettingEvent() { ClearDatas(); }

void clsSettingEvent::ClearDatas()
{
    error_ = false;
    failLine_.clear();
    seqNo_ = 0;
    dataCount_ = 0;
    rows_.clear();
    const int32_t logNo = head_.LogNo;  // not the record's to reset
    head_ = SettingEventHead{};
    head_.LogNo = logNo;
    head_.UserID = modMain::EmptyIdPlaceholder(QString(), 0);
    head_.StationID = modMain::EmptyIdPlaceholder(QString(), 1);
    head_.SerialNo = modMain::EmptyIdPlaceholder(QString(), 2);
    databasePath_ = modMain::DatabasePath;
}

void clsSettingEvent::SetDataCount(int count)
{
    dataCount_ = std::clamp(count, 0, kMaxDataCount);
    if (rows_.size() < static_cast<size_t>(dataCount_))
        rows_.resize(static_cast<size_t>(dataCount_));
}

bool clsSettingEvent::SetData(modBinaryDump::Bytes record)
{
    using namespace modBinaryDump;
    if (!Has(record, 0, kRecordSize))
        return false;
    static const char kDigits[] = "0123456789ABCDEF";
    QString image;
    image.reserve(2 * (kRecordSize - kImageAt));
    for (qint64 i = kImageAt; i < kRecordSize; ++i) {
        const uint8_t b = ByteAt(record, i);
        image.append(QLatin1Char(kDigits[b >> 4])).append(QLatin1Char(kDigits[b & 0x0F]));
    }
    SettingChangeRow row;
    row.ChangeDate = BytesToDate(record, 0);
    row.Pno = QString::number(BE16(record, kPnoAt));
    row.SettingData = image;
    if (rows_.size() <= static_cast<size_t>(dataCount_))
        rows_.resize(static_cast<size_t>(dataCount_) + 1);
    rows_[static_cast<size_t>(dataCount_)] = row;
    ++dataCount_;
    return true;
}

QVariant clsSettingEvent::GasBaseInfo(int index) const
{
    const SettingEventHead& h = head_;
    switch (index) {
    case 0: return QVariant(h.Names);
    case 1: return TagLong(h.LogNo);
    case 2: return TagDate(h.Dates);
    case 6: return QVariant(modMain::EmptyIdPlaceholder(h.UserID, 0));
    case 7: return QVariant(modMain::EmptyIdPlaceholder(h.StationID, 1));
    case 8: return QVariant(modMain::EmptyIdPlaceholder(h.SerialNo, 2));
    case 10: return QVariant(h.FolderID);
    case 11: return TagLong(h.Interval);
    case 12: return TagShort(h.Sampling);
    case 13: return TagLong(h.Dcount);
    case 14: return TagShort(h.LunchBreak);
    case 16: case 17: case 18: case 19: case 20: case 21:
        return TagLong(h.Range[static_cast<size_t>(index - 16)]);
    default: return TagNull();
    }
}

void clsSettingEvent::SetGasBaseInfo(int index, const QVariant& value)
{
    SettingEventHead& h = head_;
    switch (index) {
    case 0: h.Names = value.toString(); break;
    case 1: {
        int16_t n = static_cast<int16_t>(h.LogNo);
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
    case 13: SetWholeFromTag(h.Dcount, value); break;
    case 14: SetWholeFromTag(h.LunchBreak, value); break;
    case 16: case 17: case 18: case 19: case 20: case 21:
        // Taken as a single, then rounded to a whole number.
        if (const auto n = NumberOfTag(value))
            SetWholeFromTag(h.Range[static_cast<size_t>(index - 16)], QVariant(double(static_cast<float>(*n))));
        break;
    default: break;
    }
}

QVariant clsSettingEvent::GasListInfo(int gas, int index) const
{
    if (gas < 0 || gas > 1)
        return TagEmpty();
    const SettingEventGas& g = head_.Gas[static_cast<size_t>(gas)];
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
    default: return TagNull();
    }
}

void clsSettingEvent::SetGasListInfo(int gas, int index, const QVariant& value)
{
    if (gas < 0 || gas > 1)
        return;
    SettingEventGas& g = head_.Gas[static_cast<size_t>(gas)];
    switch (index) {
    case 0: g.Name = value.toString(); break;
    case 1: SetSingleFromTag(g.Full, value); break;
    case 2: SetSingleFromTag(g.Desit, value); break;
    case 3: SetWholeFromTag(g.Point, value); break;
    case 4: g.Unit = value.toString(); break;
    case 5: SetSingleFromTag(g.Max, value); break;
    case 6: SetSingleFromTag(g.Min, value); break;
    case 7: SetSingleFromTag(g.Avr, value); break;
    case 8: SetDateFromTag(g.MaxDate, value); break;
    case 9: SetDateFromTag(g.MinDate, value); break;
    case 10: g.Enable = value.toBool(); break;
    case 11: SetSingleFromTag(g.Warning, value); break;
    case 12: SetSingleFromTag(g.Alarm, value); break;
    case 13: SetSingleFromTag(g.Stel, value); break;
    case 14: SetSingleFromTag(g.Twa, value); break;
    case 15: SetSingleFromTag(g.Ratio, value); break;
    case 17: SetWholeFromTag(g.LoFlag, value); break;
    default: break;
    }
}

bool clsSettingEvent::getChangeData(const QString& previous, const QString& current, QStringList& lines,
                                    int16_t& count, QString* error) const
{
    settingchange::DecodeResult result = settingchange::DecodeSettingChange(previous, current);
    if (error)
        *error = result.error;
    count = static_cast<int16_t>(result.lines.size());
    lines = result.lines.isEmpty() ? QStringList{QString()} : std::move(result.lines);
    return result.ok;
}

QString clsSettingEvent::Dec2Bin(int16_t value) { return settingchange::Dec2Bin(value); }

int16_t clsSettingEvent::Bin2Dec(const QString& digits) { return settingchange::Bin2Dec(digits); }
