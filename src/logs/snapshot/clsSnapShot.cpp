/*
 * Reads a snapshot, leak-check or benzene reading from an instrument's binary block and stores it,
 * or reloads a stored snapshot log for viewing. SetHeader must accept the header first: it fills
 * the head and the gases and moves the cursor past AH1. SetData then decodes the mode's entries
 * into row 0, and Update stores that row as one log through StoreReading. ReLoad instead reads
 * every SnapShot row of the log's power-on span.
 */
#include "logs/snapshot/clsSnapShot.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "instrument/clsInstrument.h"
#include "logs/LogHeader.h"
#include "logs/LogStore.h"
#include "logs/TaggedValue.h"
#include "logs/TextNumbers.h"


#include <algorithm>

using namespace modBinaryDump;
using namespace snapshot;

namespace {

// The data entries a mode reads, each with the slot it fills; modes 4 and 5 fill the first
// named slot (-1 here).
struct EntryPlan {
    // The index of the 3-byte data entry in the block.
    int entry;
    // The gas slot the entry fills, or -1 for the first named gas.
    int slot;
};
std::vector<EntryPlan> EntriesOf(int mode)
{
    switch (mode) {
    // Modes 0 and 1 read six entries, one per slot. A leak check reads entries 0 and 3 into slots
    // 0 and 3. A benzene reading reads only entry 0.
    case 0: case 1: return {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    case 2: case 3: return {{0, 0}, {3, 3}};
    case 4: case 5: return {{0, -1}};
    default: return {};
    }
}

// Builds the list of kIntervals joined with ", " for the refusal text of a bad interval.
QString IntervalList()
{
    QStringList texts;
    for (int i : clsSnapShot::kIntervals)
        texts << QString::number(i);
    return texts.join(QStringLiteral(", "));
}

}  // namespace

clsSnapShot::clsSnapShot()
{
    ClearDatas();
}

void clsSnapShot::ClearDatas()
{
    ClearCommon(modMain::DatabasePath);
    // With headerValid_ false, Update stores nothing until SetHeader accepts a new header.
    headerValid_ = false;
    snapCount_ = 0;
}

bool clsSnapShot::SetHeader(Bytes block, qint64& cursor)
{
    using L = logs::HeaderLayout;
    // On a refusal the cursor moves kRejectedSkip past the header's start, whatever ReadLogHeader
    // consumed.
    const qint64 c = cursor;
    headerValid_ = false;
    failLine_.clear();
    auto refuse = [&](const QString& why) {
        failLine_ = why;
        cursor = c + L::kRejectedSkip;
        return false;
    };
    // A block too short to reach the gas list is refused as truncated before any header field is
    // read.
    if (!Has(block, c, L::kGasList))
        return refuse(logs::RefusalText(logs::HeaderStatus::Truncated));

    logs::LogHeader h;
    const logs::HeaderStatus status = logs::ReadLogHeader(block, c, h);
    // What the header read before it was refused stays, as the block's identity.
    auto keepIdentity = [&] {
        head_.LogNo = h.logNo;
        head_.UserID = h.userId;
        head_.StationID = h.stationId;
        head_.SerialNo = h.serialNo;
    };
    // A bad serial number is refused before the interval check, but it still keeps the identity
    // read so far.
    if (status == logs::HeaderStatus::BadSerialNo) {
        keepIdentity();
        return refuse(logs::RefusalText(status));
    }
    // The interval is read straight from the block, so its check applies even when the header
    // status reports another fault. Such a refusal keeps the identity and the bad interval.
    const int interval = BE16(block, c + L::kInterval);
    if (std::find(kIntervals.begin(), kIntervals.end(), interval) == kIntervals.end()) {
        keepIdentity();
        head_.Interval = interval;
        return refuse(modMain::LoadReason(logs::kTextSnapshotBadInterval, {interval, IntervalList()}));
    }
    // A refusal for any other status keeps no identity.
    if (status != logs::HeaderStatus::Ok)
        return refuse(logs::RefusalText(status));

    keepIdentity();
    head_.Interval = h.interval;
    // A negative sampling leaves the previous value in place.
    if (h.sampling >= 0)
        head_.Sampling = static_cast<int16_t>(h.sampling);
    for (size_t i = 0; i < gases_.size(); ++i) {
        if (h.gases[i].present)
            logs::TakeHeaderGas(h.gases[i], gases_[i]);
    }
    if (h.hasRange)
        head_.Range = h.range;
    head_.Dates = h.start;
    head_.LunchBreak = h.lunchBreak;
    head_.AH1 = h.ah1;
    // Names and FolderID derive from Dates and SerialNo, so they must come after both are set.
    head_.Names = logs::FileKey(QStringLiteral("iv"), head_.Dates, head_.SerialNo);
    head_.FolderID = logs::FolderIdOf(head_.Dates);

    // The last slot is the instrument's temperature, whatever a gas block put there.
    SnapGas& t = gases_[kTemperatureSlot];
    t.Name = QStringLiteral("TEMP");
    t.Full = 60.0f;
    t.Desit = 0.1f;
    t.Point = 1;
    t.Unit = QString(QChar(0xB0)) + QLatin1Char('C');
    t.Warning = t.Alarm = t.Stel = t.Twa = -121.0f;
    t.Enable = true;

    cursor = h.afterAh1;
    headerValid_ = true;
    return true;
}

bool clsSnapShot::SetData(Bytes block, qint64& cursor, int /*fileNumber: no sample file*/)
{
    const std::vector<EntryPlan> plan = EntriesOf(head_.LunchBreak);
    if (plan.empty())
        return true;  // a mode without readings
    const qint64 c = cursor;
    int last = 0;
    for (const EntryPlan& p : plan)
        last = std::max(last, p.entry);
    // Each entry takes 3 bytes: high, low and status. For example, a leak check's last entry is 3,
    // so it needs 3 × 4 = 12 bytes.
    if (!Has(block, c, 3 * (last + 1))) {
        failLine_ = modMain::LoadReason(logs::kTextReadingsPastBlock);
        return false;
    }
    SnapRow& row = rows_.front();
    for (const EntryPlan& p : plan) {
        int slot = p.slot;
        if (slot < 0) {
            const auto named = std::find_if(gases_.begin(), gases_.end(), [](const SnapGas& g) { return !g.Name.isEmpty(); });
            if (named == gases_.end()) {
                failLine_ = modMain::LoadReason(logs::kTextNoBenzeneGas);
                return false;
            }
            slot = static_cast<int>(named - gases_.begin());
        }
        const qint64 at = c + 3 * p.entry;
        const uint8_t hi = block[static_cast<size_t>(at)], lo = block[static_cast<size_t>(at + 1)];
        const uint8_t status = block[static_cast<size_t>(at + 2)];
        const SnapGas& g = gases_[static_cast<size_t>(slot)];
        float value = 0;
        // A nonzero marker code is stored as the value itself. Otherwise the big-endian 16-bit
        // value is scaled by the gas's decimals; for example, hi 0x01 and lo 0x2C give 300 before
        // scaling.
        if (const int code = MarkerCode(hi, lo)) {
            value = static_cast<float>(code);
        } else {
            // Decimals that no header gave (-101, or a low range no header reads) count as none.
            const int decimals = (status & 0x40) ? g.Point_l : g.Point;
            value = static_cast<float>((hi << 8 | lo) / DecimalScale(decimals));
        }
        row.GasValue[static_cast<size_t>(slot)] = value;
        // The raw status byte is kept as the slot's event.
        row.GasEvent[static_cast<size_t>(slot)] = status;
    }
    // The cursor advances by the fixed data size, not by the number of entries the mode read.
    cursor = c + kDataSize;
    return true;
}

// ---- Storing ---------------------------------------------------------------------------------

void clsSnapShot::Update()
{
    // Each overload checks the same guard, so calling any entry point directly also skips a
    // reading with no accepted header or mode.
    if (!headerValid_ || !TypeOfMode(head_.LunchBreak))
        return;
    StoreOverOwnConnection([this](db::Connection& conn) { Update(conn); });
}

void clsSnapShot::Update(db::Connection& conn)
{
    if (!headerValid_ || !TypeOfMode(head_.LunchBreak))
        return;
    StoreInOwnBatch(conn, [this](logs::StoreBatch& batch) { Update(batch); });
}

void clsSnapShot::Update(logs::StoreBatch& batch)
{
    const std::optional<int> types = TypeOfMode(head_.LunchBreak);
    // No accepted header, a mode that is no reading's, or a failure already: nothing to store.
    if (!headerValid_ || !types || error_)
        return;
    std::optional<int32_t> romNum;
    if (instrument_)
        romNum = instrument_->RomNumber();
    try {
        logs::LogScope log(batch);
        // Row 0 is the single reading that SetData filled.
        StoreReading(log.Connection(), Reading{head_, gases_, rows_.front(), modelName_, romNum}, *types);
        log.Commit();
    } catch (const db::Error& e) {
        // Leaving the scope uncommitted took the reading's rows back: it is absent, not half in.
        error_ = true;
        failLine_ = modMain::LoadReason(logs::kTextSnapshotNotStored, {head_.Names, e.Text()});
    }
}

// ---- Reload ----------------------------------------------------------------------------------

bool clsSnapShot::ReLoad()
{
    return ReLoadOverOwnConnection([this](db::Connection& conn) { return ReLoad(conn); });
}

bool clsSnapShot::ReLoad(db::Connection& conn)
{
    try {
        // HeadColumns{} reads all six gases into slots 0 to 5, with Third and without AH1.
        LoadHead(conn, seqNo_, modelName_, head_, gases_, HeadColumns{});
        FindSpan(conn, modelName_, head_);
        std::vector<SnapRow> rows = LoadSnapRows(conn, head_.SerialNo, head_.PowerOnDate, head_.PowerOffDate);
        // snapCount_ takes the span's count even when it is 0. The rows are replaced only when the
        // span holds readings.
        snapCount_ = static_cast<int>(rows.size());
        if (!rows.empty())
            rows_ = std::move(rows);
    } catch (const db::Error& e) {
        failLine_ = e.Text();
        return false;
    }
    return true;
}

// ---- Rows ------------------------------------------------------------------------------------

int16_t clsSnapShot::LunchBreak(int row) const
{
    const SnapRow* r = RowAt(row);
    return r ? static_cast<int16_t>(r->LunchBreak) : 0;
}

QString clsSnapShot::StationID(int row) const
{
    const SnapRow* r = RowAt(row);
    return r ? r->StationID : QString();
}

QString clsSnapShot::UserID(int row) const
{
    const SnapRow* r = RowAt(row);
    return r ? r->UserID : QString();
}

OleDate clsSnapShot::GasDate(int row) const
{
    const SnapRow* r = RowAt(row);
    return r ? r->GasDate : snapshot::kClearedDate;
}

// The slot comes first and the row second. Outside the rows or slots the value is -101.
float clsSnapShot::GasValue(int slot, int row) const
{
    const SnapRow* r = RowAt(row);
    return r && slot >= 0 && slot < kSlots ? r->GasValue[static_cast<size_t>(slot)] : -101.0f;
}

QVariant clsSnapShot::GasEvent(int slot, int row) const
{
    const SnapRow* r = RowAt(row);
    // The event is returned as a tagged single, with -101 for a row or slot outside.
    return logs::TagSingle(r && slot >= 0 && slot < kSlots ? r->GasEvent[static_cast<size_t>(slot)] : -101.0f);
}

void clsSnapShot::SetGasEvent(int slot, int row, const QVariant& value)
{
    // A value NumberOfTag cannot read as a number, or a row or slot outside, changes nothing.
    const auto n = logs::NumberOfTag(value);
    if (n && row >= 0 && static_cast<size_t>(row) < rows_.size() && slot >= 0 && slot < kSlots)
        rows_[static_cast<size_t>(row)].GasEvent[static_cast<size_t>(slot)] = static_cast<float>(*n);
}
