/*
 * Holds one calibration or bump-test history record and fills it from a history block's bytes or
 * from text lines. SetHeader checks and takes the block header and leaves p behind the station
 * serial number. The caller then sets minusbit_ and calls SetData once per 6-byte entry. Each
 * entry decodes into the entry set that carries the header's date. Entry sets live in sets_, which
 * grows on write with copies of one shared fresh set; reads beyond it return that fresh set
 * instead. The bag accessors map indexed values onto head_, and GasColumn and GasListInfo expose
 * only gases 0 and 1.
 */
#include "logs/history/clsHistory.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/Vb.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "logs/LogHeader.h"
#include "logs/RecordBags.h"
#include "logs/TaggedValue.h"
#include "logs/TextNumbers.h"

#include <stdexcept>

using namespace modBinaryDump;
using namespace logs;

namespace {

// The history block: the header, the station serial number, two bytes not read, the entries and
// the minus-bit byte, all within 160 bytes.
constexpr int kStationSerialLength = 20;
constexpr int kSkippedAfterSerial = 2;
constexpr int kEntrySize = 6;

// One template for new and unfilled sets, built once on first use; gases 0 and 1 keep
// HistoryReading's defaults of RealSeqNo -1 and Before/After -101.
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

// Both Reading overloads call this before indexing, so a bad gas or a negative set throws before
// sets_ can grow.
void CheckGas(int g, int32_t d)
{
    if (g < 0 || g > 2 || d < 0)
        throw std::out_of_range("a history holds gases 0 to 2 and entry sets from 0 on");
}

}  // namespace

clsHistory::clsHistory()
{
    // The third gas slot is never cleared: until a header describes gas 3 it has 0 decimals and
    // no name, and an entry for it is kept so.
    head_.Gas[2] = HistoryGas{};
    head_.Gas[2].Point = 0;
    head_.Gas[2].Unit_l.clear();
    ClearDatas();
}

// Only gases 0 and 1 are reset here, and they keep their LoFlag and Third; gas 2 keeps what the
// constructor gave it.
void clsHistory::ClearDatas()
{
    databasePath_ = modMain::DatabasePath;
    instrument_ = nullptr;
    error_ = false;
    failLine_.clear();
    HistoryHead& h = head_;
    h.Names.clear();
    h.FolderID.clear();
    h.Dates = kClearedDate;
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
        gas = HistoryGas{};  // blank names and units, -101 values, 1900-01-01 dates, not in use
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
        // Index 3 and above means gas 4 and above, and any present one refuses the header with its
        // 1-based number (index 3 reports gas 4).
        for (size_t g = 3; g < hd.gases.size(); ++g) {
            if (hd.gases[g].present)
                why = modMain::LoadReason(logs::kTextHistoryBadGas, {qulonglong(g + 1)});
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
    TakeHeader(h, hd);
    h.QDKSerialNo = modMain::EmptyIdPlaceholder(BytesToText(block, hd.afterAh1, kStationSerialLength), 2);
    h.Names = FileKey(QStringLiteral("al"), h.Dates, h.SerialNo);
    h.FolderID = FolderIdOf(h.Dates);
    // The two unread bytes after the serial are left for the caller to skip.
    p = hd.afterAh1 + kStationSerialLength;
    return true;
}

clsHistory::Entry clsHistory::SetData(Bytes block, qint64& p)
{
    const qint64 at = p;
    // p moves on before any check, so a skipped or refused entry still advances the caller's loop
    // by 6 bytes.
    p += kEntrySize;
    const uint8_t code = ByteAt(block, at);
    // Example: code 0x72 is a bump test of gas 2, and 0x61 is a calibration of gas 1; a code below
    // 0x60 gives a negative g and is Skipped.
    const int kind = code >= 0x70 ? 1 : 0;
    const int g = code - (kind == 1 ? 0x70 : 0x60);
    // Sampling follows the last code read, even when that entry is then skipped.
    head_.Sampling = static_cast<int16_t>(kind);
    if (g < 0 || g > 5)
        return Entry::Skipped;
    if (g > 2)
        return Entry::GasNotHeld;
    if (!Has(block, at, kEntrySize))
        return Entry::PastTheBlock;
    const int16_t dec = head_.Gas[static_cast<size_t>(g)].Point;
    // -101 is the point value of a gas that no header has described, so entries for such a gas are
    // dropped.
    if (dec == -101)
        return Entry::Skipped;

    // Entries of one block share head_.Dates, so the newest set is reused when it has that date;
    // this gathers every gas of a block (or of a run of blocks) into one set.
    if (dcount_ > 0 && Dates(dcount_ - 1) == head_.Dates)
        --dcount_;
    const int32_t d = dcount_;
    SetDates(d, head_.Dates);
    HistoryReading& r = Reading(g, d);
    const uint8_t judgement = block[static_cast<size_t>(at + 5)];
    const double scale = DecimalScale(dec);
    // Example: with 1 decimal, bytes 0x01 0x2C give 300 / 10 = 30.0, while the pair 0xFF 0xFF
    // gives the marker -101.
    if (const int marker = MarkerCode(block[static_cast<size_t>(at + 1)], block[static_cast<size_t>(at + 2)])) {
        r.Before = static_cast<float>(marker);
    } else {
        r.Before = static_cast<float>(BE16(block, at + 1) / scale);
        // Bit g of minusbit_ negates Before, so minusbit_ 2 negates gas 1. For a calibration this
        // happens only when the judgement byte is 0, and After is never negated.
        if ((minusbit_ >> g & 1) != 0 && (kind == 1 || judgement == 0))
            r.Before = -r.Before;
    }
    if (const int marker = MarkerCode(block[static_cast<size_t>(at + 3)], block[static_cast<size_t>(at + 4)]))
        r.After = static_cast<float>(marker);
    else
        r.After = static_cast<float>(BE16(block, at + 3) / scale);
    r.gasName = head_.Gas[static_cast<size_t>(g)].Name;
    // The stored judgement is the byte plus 1, so a byte of 0 reads back as 1.
    r.Judge = static_cast<int16_t>(judgement + 1);
    dcount_ = d + 1;
    return Entry::Taken;
}

void clsHistory::AddHistory(int gas, OleDate date, float before, float after, const QString& text, int)
{
    int32_t d = -1;
    // The search runs from newest to oldest, and the trailing decimals argument is not used.
    for (int32_t i = dcount_ - 1; i >= 0; --i) {
        if (Dates(i) == date) {
            d = i;
            break;
        }
    }
    if (d < 0) {
        // A new set goes at dcount_ even when a reload has left sets_ longer, so the set's old
        // readings are overwritten only gas by gas.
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
    // Writing past the end pads every skipped index with fresh copies too.
    if (static_cast<size_t>(d) >= sets_.size())
        sets_.resize(static_cast<size_t>(d) + 1, FreshSet());
    return sets_[static_cast<size_t>(d)];
}

void clsHistory::SetDcount(int32_t n)
{
    // A negative count clamps to 0, and sets_ itself is left as it is.
    dcount_ = std::max(n, 0);
}

OleDate clsHistory::Dates(int32_t d) const
{
    if (d < 0)
        throw std::out_of_range("entry sets count from 0");
    // Reads never grow sets_; a set beyond it reports the fresh date 0.
    return static_cast<size_t>(d) < sets_.size() ? sets_[static_cast<size_t>(d)].date : FreshSet().date;
}

void clsHistory::SetDates(int32_t d, OleDate date) { Set(d).date = date; }

const HistoryReading& clsHistory::Reading(int g, int32_t d) const
{
    CheckGas(g, d);
    // Unlike the non-const overload, this read does not grow sets_.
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
    // Index 9 is answered here rather than by HeadBag, through the same placeholder rule SetHeader
    // applies.
    if (index == 9)
        return QVariant(modMain::EmptyIdPlaceholder(head_.QDKSerialNo, 2));
    return HeadBag(head_, index);
}

void clsHistory::SetGasBaseInfo(int index, const QVariant& value)
{
    if (index == 1)
        SetWholeFromTag(head_.LogNo, value);  // a history's log number is 32-bit
    else if (index == 9)
        head_.QDKSerialNo = modMain::EmptyIdPlaceholder(value.toString(), 2);
    else
        SetHeadBag(head_, index, value);
}

modGasCommon::GasColumnInfo clsHistory::GasColumn(int16_t gas) const
{
    // Gas 2 and any other number yield an empty GasColumnInfo.
    if (gas < 0 || gas > 1)
        return {};
    const HistoryGas& g = head_.Gas[static_cast<size_t>(gas)];
    return {g.Name, g.Full, g.Point, g.Unit};
}

QVariant clsHistory::GasListInfo(int gas, int index) const
{
    if (gas < 0 || gas > 1)
        return TagEmpty();
    // A history keeps no third value and no upper limit of its gases.
    if (index == 16 || index == 24)
        return TagNull();
    return GasBag(head_.Gas[static_cast<size_t>(gas)], index);
}

void clsHistory::SetGasListInfo(int gas, int index, const QVariant& value)
{
    // Writes to indexes 16 and 24 are dropped, matching the null values GasListInfo returns for
    // them.
    if (index != 16 && index != 24)
        SetGasListBag(head_.Gas, 2, gas, index, value);
}
