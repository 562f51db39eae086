/*
 * Keeps one instrument's change rows and header in memory. SetData turns one 160-byte image record
 * into the next change row, growing rows_ as needed; SetDataCount and ClearDatas set how many of
 * those rows count, and Update and ReLoad work from the same rows_ and dataCount_. The bag
 * accessors read and write header and gas fields by index, and getChangeData hands two setting
 * images to the decoder.
 */
#include "logs/settingchange/clsSettingEvent.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "logs/RecordBags.h"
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
    // For example, 600 becomes 512 and rows_ grows to 512 default rows; a smaller count never
    // shrinks rows_.
    dataCount_ = std::clamp(count, 0, kMaxDataCount);
    if (rows_.size() < static_cast<size_t>(dataCount_))
        rows_.resize(static_cast<size_t>(dataCount_));
}

bool clsSettingEvent::SetData(modBinaryDump::Bytes record)
{
    using namespace modBinaryDump;
    if (!Has(record, 0, kRecordSize))
        return false;
    // Upper-case digits, two per byte: the 152 bytes from kImageAt give a 304-character image.
    static const char kDigits[] = "0123456789ABCDEF";
    QString image;
    image.reserve(2 * (kRecordSize - kImageAt));
    for (qint64 i = kImageAt; i < kRecordSize; ++i) {
        const uint8_t b = ByteAt(record, i);
        image.append(QLatin1Char(kDigits[b >> 4])).append(QLatin1Char(kDigits[b & 0x0F]));
    }
    SettingChangeRow row;
    // The change time is read from byte 0 on, and Pno from the 16-bit value at kPnoAt, kept as
    // decimal text.
    row.ChangeDate = BytesToDate(record, 0);
    row.Pno = QString::number(BE16(record, kPnoAt));
    row.SettingData = image;
    // rows_ grows only when it cannot hold index dataCount_; a row kept beyond the count is
    // overwritten.
    if (rows_.size() <= static_cast<size_t>(dataCount_))
        rows_.resize(static_cast<size_t>(dataCount_) + 1);
    rows_[static_cast<size_t>(dataCount_)] = row;
    ++dataCount_;
    return true;
}

QVariant clsSettingEvent::GasBaseInfo(int index) const { return HeadBag(head_, index); }

void clsSettingEvent::SetGasBaseInfo(int index, const QVariant& value) { SetHeadBag(head_, index, value); }

// Gas entries 0 and 1 (gas 1 and gas 2).
QVariant clsSettingEvent::GasListInfo(int gas, int index) const { return GasListBag(head_.Gas, 2, gas, index); }

void clsSettingEvent::SetGasListInfo(int gas, int index, const QVariant& value)
{
    SetGasListBag(head_.Gas, 2, gas, index, value);
}

bool clsSettingEvent::getChangeData(const QString& previous, const QString& current, QStringList& lines,
                                    int16_t& count, QString* error) const
{
    settingchange::DecodeResult result = settingchange::DecodeSettingChange(previous, current);
    // *error receives the decoder's text also on success.
    if (error)
        *error = result.error;
    count = static_cast<int16_t>(result.lines.size());
    lines = result.lines.isEmpty() ? QStringList{QString()} : std::move(result.lines);
    return result.ok;
}

QString clsSettingEvent::Dec2Bin(int16_t value) { return settingchange::Dec2Bin(value); }

int16_t clsSettingEvent::Bin2Dec(const QString& digits) { return settingchange::Bin2Dec(digits); }
