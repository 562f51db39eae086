/*
 * Turns an event log's memory image into one record and gives bag-style and per-entry access to
 * it, with the behaviour of each kind taken from a row of kKinds. The constructor and every reset
 * go through ClearDatas, which uses the kind's row to decide what is reset. SetHeader must run
 * before the 2-byte SetData of alarm and trouble blocks, because each entry is dated with the
 * header date. Power records are filled from 16-byte records by the other SetData. Both SetData
 * overloads fill entries in order through NextEntry, where dataCount_ is both the count and the
 * next index.
 */
#include "logs/events/EventRecord.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/RecordBags.h"
#include "logs/TextNumbers.h"

using namespace logs;
using namespace modBinaryDump;

namespace {

// One row per EventKind, indexed by the enum's value, so the rows must stay in the order Alarm,
// Trouble, Power. The types 5, 6 and 7 become Log_head.Types and, with the identity, select the
// head row that events are stored under.
const std::array<EventKindInfo, 3> kKinds{{
    {.types = 5, .names = "Alarm Events", .namesText = logs::kTextAlarmEvents, .table = "Alarm_Event", .namePrefix = "ae", .hasAh1 = true,
     .getsGasExtras = true, .setsGasExtras = true, .writesLogNo = true, .writesThird = false, .reloadsRange = false,
     .reloadsAh1 = true, .reloadsThird = true, .reloadsGasExtras = true, .reloadsGasLimits = false,
     .reloadedGases = 2, .resetClearsError = false, .outsideDateIsNow = true},
    {.types = 6, .names = "Trouble Events", .namesText = logs::kTextTroubleEvents, .table = "Trouble_Event", .namePrefix = "te", .hasAh1 = true,
     .getsGasExtras = true, .setsGasExtras = false, .writesLogNo = false, .writesThird = true, .reloadsRange = false,
     .reloadsAh1 = true, .reloadsThird = false, .reloadsGasExtras = true, .reloadsGasLimits = false,
     .reloadedGases = 2, .resetClearsError = false, .outsideDateIsNow = true},
    {.types = 7, .names = "Power Events", .namesText = logs::kTextPowerEvents, .table = "Power_Event", .namePrefix = "pe", .hasAh1 = false,
     .getsGasExtras = false, .setsGasExtras = false, .writesLogNo = false, .writesThird = false, .reloadsRange = true,
     .reloadsAh1 = false, .reloadsThird = false, .reloadsGasExtras = false, .reloadsGasLimits = true,
     .reloadedGases = 1, .resetClearsError = true, .outsideDateIsNow = false},
}};

}  // namespace

// Indexes by the enum's underlying value, so only the three declared kinds have a row.
const EventKindInfo& KindInfo(EventKind kind) { return kKinds[static_cast<size_t>(kind)]; }

clsEventRecord::clsEventRecord(EventKind kind) : kind_(kind)
{
    // Construction sets every field to its reset state, including the entry fields of this kind.
    ClearDatas();
}

void clsEventRecord::ClearDatas()
{
    // Only power records drop a set error on reset; alarm and trouble records keep Error through
    // ClearDatas.
    if (Info().resetClearsError)
        error_ = false;
    seqNo_ = 0;
    dataCount_ = 0;
    head_.Names.clear();
    head_.Dates = kClearedDate;
    // The three IDs each take modMain's placeholder built from a single space, with its own ID
    // selector (2 serial, 1 station, 0 user), the same selectors Update uses for storage.
    head_.SerialNo = modMain::EmptyIdPlaceholder(QStringLiteral(" "), 2);
    head_.StationID = modMain::EmptyIdPlaceholder(QStringLiteral(" "), 1);
    head_.UserID = modMain::EmptyIdPlaceholder(QStringLiteral(" "), 0);
    head_.FolderID.clear();
    head_.Interval = 0;
    head_.Sampling = 0;
    head_.Dcount = 0;
    head_.LunchBreak = 0;
    head_.Range = {0, 0, 0, 0, 0, 0};
    // Only gases 0 and 1 are reset, and each keeps its LoFlag and Third; gas 2 keeps all its
    // values.
    for (size_t g = 0; g < 2; ++g) {
        LogGas cleared;
        cleared.LoFlag = head_.Gas[g].LoFlag;
        cleared.Third = head_.Gas[g].Third;
        head_.Gas[g] = cleared;
    }
    // The kind is chosen once, not per entry: a power download makes a record per event, so this
    // runs for every one of them.
    const auto addressable = entries_.begin() + kAddressable;
    // Each kind resets only the entry fields it uses, over entries 0..1023; entry 1024, which only
    // SetData can fill, is left as it is.
    switch (kind_) {
    case EventKind::Alarm:
        for (auto e = entries_.begin(); e != addressable; ++e) {
            e->GasNo = 0;
            e->Events = 0;
        }
        break;
    case EventKind::Trouble: {
        // Taken once, so all 1024 trouble entries get the same reset time.
        const OleDate now = OleNow();
        for (auto e = entries_.begin(); e != addressable; ++e) {
            e->Dates = now;
            e->Events = 0;
        }
        break;
    }
    case EventKind::Power:
        for (auto e = entries_.begin(); e != addressable; ++e) {
            e->LogCnt = 0;
            e->Dates = kClearedDate;
            e->Flags = false;
        }
        break;
    }
    // The path is read from modMain again on every reset, so a record picks up the current
    // database path each time it is cleared.
    databasePath_ = modMain::DatabasePath;
    failLine_.clear();
    headerRefusal_.clear();
}

// ---- Bags ----------------------------------------------------------------------------------

QVariant clsEventRecord::GasBaseInfo(int index) const
{
    // Index 15 reads as null for a kind without AH1 (power events); every other index goes to the
    // shared head bag.
    if (index == 15 && !Info().hasAh1)
        return TagNull();
    return HeadBag(head_, index);
}

void clsEventRecord::SetGasBaseInfo(int index, const QVariant& value)
{
    // A write to index 15 is dropped for a kind without AH1; every other index goes to the shared
    // head bag.
    if (index != 15 || Info().hasAh1)
        SetHeadBag(head_, index, value);
}

QVariant clsEventRecord::GasListInfo(int gas, int index) const
{
    // Only gases 0 and 1 are reachable; gas 2 and negative numbers give an empty tag rather than
    // null.
    if (gas < 0 || gas >= 2)
        return TagEmpty();
    // Third is kept, but no index reaches it; an event record has no upper limit.
    if (index == 16 || index == 24 || (index >= 18 && index <= 23 && !Info().getsGasExtras))
        return TagNull();
    return GasBag(head_.Gas[static_cast<size_t>(gas)], index);
}

void clsEventRecord::SetGasListInfo(int gas, int index, const QVariant& value)
{
    // Index 16 is always dropped, and 18..23 are dropped for a kind that does not set them; the
    // gas number and count 2 are passed on to SetGasListBag without a check here.
    if (index == 16 || (index >= 18 && index <= 23 && !Info().setsGasExtras))
        return;
    SetGasListBag(head_.Gas, 2, gas, index, value);
}

// ---- Entries -------------------------------------------------------------------------------

OleDate clsEventRecord::Dates(int i) const
{
    if (InRange(i))
        return entries_[static_cast<size_t>(i)].Dates;
    // Alarm and trouble give the current time for an index outside 0..1023, power gives the zero
    // date (0.0).
    return Info().outsideDateIsNow ? OleNow() : 0.0;
}

void clsEventRecord::SetDates(int i, OleDate value)
{
    if (InRange(i))
        entries_[static_cast<size_t>(i)].Dates = value;
}

OleDate clsEventRecord::DateTimes(int i) const
{
    // Unlike Dates, this always gives 0.0 outside 0..1023, whatever the kind.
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
    // Stored as a bool and returned in the -1/0 convention; on a set, any nonzero value counts as
    // on.
    return InRange(i) && entries_[static_cast<size_t>(i)].Flags ? -1 : 0;
}
void clsEventRecord::SetFlags(int i, int16_t value)
{
    if (InRange(i))
        entries_[static_cast<size_t>(i)].Flags = value != 0;
}

EventEntry* clsEventRecord::NextEntry()
{
    // Since the bound is kEntries, entry 1024 can still be filled even though no accessor reaches
    // it; a negative count, which SetDataCount allows, gives nullptr.
    return dataCount_ >= 0 && dataCount_ < kEntries ? &entries_[static_cast<size_t>(dataCount_)] : nullptr;
}

void clsEventRecord::SetRecordDate(OleDate date)
{
    head_.Dates = date;
    // Every event of a block happened at the block's date.
    for (int32_t i = 0; i < dataCount_ && i < kEntries; ++i)
        entries_[static_cast<size_t>(i)].Dates = date;
}

// ---- Memory image --------------------------------------------------------------------------

bool clsEventRecord::SetHeader(Bytes bytes, qint64& cursor)
{
    LogHeader h;
    // The shared reader checks the header; for any status other than Ok, the refusal text is kept
    // and head_ stays as it was.
    const HeaderStatus status = ReadLogHeader(bytes, cursor, h);
    if (status != HeaderStatus::Ok) {
        headerRefusal_ = RefusalText(status);
        return false;
    }
    // A present gas at index 3 or above is refused, since an event record keeps only three gases;
    // the first such index goes into the refusal text.
    for (size_t g = 3; g < h.gases.size(); ++g) {
        if (h.gases[g].present) {
            headerRefusal_ = modMain::LoadReason(logs::kTextEventBadGas, {qulonglong(g)});
            return false;
        }
    }
    headerRefusal_.clear();
    // Only an accepted header is copied in. Names is then built from the date and serial with the
    // prefix "al" for every kind, and FolderID is built from the date.
    TakeHeader(head_, h);
    head_.Names = FileKey(QStringLiteral("al"), head_.Dates, head_.SerialNo);
    head_.FolderID = FolderIdOf(head_.Dates);
    // The cursor jumps to the position after AH1 that the reader reported, so the first 2-byte
    // entry is read from there.
    cursor = h.afterAh1;
    return true;
}

bool clsEventRecord::SetData(Bytes bytes, qint64& cursor)
{
    EventEntry* e = NextEntry();
    if (!e)
        return false;
    // The first byte holds the gas number plus 0x70: 0x71 gives 1, and FF gives kUnwrittenGas
    // (143), which Update skips.
    e->GasNo = static_cast<int16_t>(ByteAt(bytes, cursor) - 0x70);
    // The second byte is turned into decimal text and mapped to an event code by modGasCommon.
    e->Events = modGasCommon::StatusNumberToCode(QString::number(ByteAt(bytes, cursor + 1)));
    e->Dates = head_.Dates;
    ++dataCount_;
    // The cursor moves only when an entry was filled; on a full record it stays put and false is
    // returned.
    cursor += 2;
    return true;
}

bool clsEventRecord::SetData(Bytes record)
{
    EventEntry* e = NextEntry();
    if (!e)
        return false;
    // A big-endian count at offset 0 and a date from offset 2; only byte 8 equal to 1 means power
    // on, and any other value is off.
    e->LogCnt = BE16(record, 0);
    e->Dates = BytesToDate(record, 2);
    e->Flags = ByteAt(record, 8) == 1;
    ++dataCount_;
    return true;
}
