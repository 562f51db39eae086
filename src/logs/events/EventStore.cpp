// Update and ReLoad of the event records: one Log_head row per identity and type, the new
// events under it, every value bound; and the head row read back for viewing.
#include "logs/events/EventRecord.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/DatabaseSchema.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "instrument/clsInstrument.h"
#include "logs/HeadGasColumns.h"
#include "logs/StoreColumns.h"
#include "logs/LogStore.h"
#include "logs/StatementCache.h"
#include "logs/TextNumbers.h"


#include <utility>
#include <vector>

namespace {

const QString kHead = QStringLiteral("Log_head");

using logs::Date;
using logs::GasColumn;
using logs::NextSeqNo;
using logs::Single;
using logs::Text;
using logs::Whole;

// The identity a head row is found and written by, in its stored form.
struct Identity {
    // Each field is cut to its Log_head column size before use, so the values a head row is found
    // by are the same ones it was written with.
    QString user, station, serial, model;
};

// Binds the five identity values to consecutive placeholders starting at first, in the order
// kIdentityWhere names them; changing one order without the other breaks the match.
void BindIdentity(db::Statement& s, int first, const Identity& id, int types)
{
    s.Bind(first, id.user).Bind(first + 1, id.station).Bind(first + 2, id.serial).Bind(first + 3, id.model)
        .Bind(first + 4, types);
}

const QString kIdentityWhere =
    QStringLiteral(" WHERE UserID = ? AND StationID = ? AND SerialNo = ? AND Model = ? AND Types = ?");

// The SeqNo of the identity's head row of the type, or -1.
int64_t FindEventHead(db::Connection& conn, const Identity& id, int types)
{
    // If more than one head row shares the identity and type, ORDER BY SeqNo LIMIT 1 takes the one
    // with the lowest SeqNo.
    StatementCache::Use q = StatementCache::Prepare(
        conn, QStringLiteral("SELECT SeqNo FROM Log_head") + kIdentityWhere + QStringLiteral(" ORDER BY SeqNo LIMIT 1"));
    BindIdentity(*q, 1, id, types);
    const int64_t seqNo = q->Step() ? q->ColumnInt64(0) : -1;
    // Resetting returns the cached statement ready for its next use.
    q->Reset();
    return seqNo;
}

}  // namespace

void clsEventRecord::Update(logs::StoreBatch& batch)
{
    const EventKindInfo& info = Info();
    const QString table = QString::fromLatin1(info.table);
    std::vector<const EventEntry*> events;
    // Bounded by kEntries rather than kAddressable, so entry 1024, which only SetData fills, is
    // stored too.
    for (int32_t i = 0; i < dataCount_ && i < kEntries; ++i) {
        const EventEntry& e = entries_[static_cast<size_t>(i)];
        // An unwritten entry (FF FF) of a block is no event.
        if (kind_ != EventKind::Power && e.GasNo == kUnwrittenGas)
            continue;
        events.push_back(&e);
    }
    // With no events, nothing is written, no head row is made or touched, and Error is not set.
    if (events.empty())
        return;
    // Sets Error and builds FailLine from the kind's lower-cased name, key_ and the reason.
    auto fail = [&](const QString& why) {
        error_ = true;
        failLine_ = modMain::LoadReason(logs::kTextEventsNotStored, {modMain::LoadReason(info.namesText).toLower(), key_, why});
    };
    // Without a head row there is nothing to hang the events on.
    if (error_) {
        fail(modMain::LoadReason(logs::kTextEventDateUnreadable));
        return;
    }
    Identity id;
    // Power records take their identity from the connected instrument, while alarm and trouble
    // records take it from their block header.
    if (kind_ == EventKind::Power) {
        if (!instrument_) {
            fail(modMain::LoadReason(logs::kTextEventsNoInstrument));
            return;
        }
        id.user = modMain::IdForStorage(instrument_->UserID(), 0);
        id.station = modMain::IdForStorage(instrument_->StationID(), 1);
        id.serial = modMain::EmptyIdPlaceholder(instrument_->SerialNo(), 2);
    } else {
        id.user = modMain::IdForStorage(head_.UserID, 0);
        id.station = modMain::IdForStorage(head_.StationID, 1);
        id.serial = modMain::EmptyIdPlaceholder(head_.SerialNo, 2);
    }
    // Cutting every part to its column size makes the lookup and the insert use the same text.
    id.user = db::CutText(id.user, logs::ColumnSizeOf(kHead, "UserID"));
    id.station = db::CutText(id.station, logs::ColumnSizeOf(kHead, "StationID"));
    id.serial = db::CutText(id.serial, logs::ColumnSizeOf(kHead, "SerialNo"));
    id.model = db::CutText(modelName_, logs::ColumnSizeOf(kHead, "Model"));

    try {
        // The whole-or-nothing promise of Update rests on this scope: Commit is reached only after
        // every statement has run without throwing.
        logs::LogScope log(batch);
        db::Connection& conn = log.Connection();
        const QString now = OleDateToDbText(OleNow());
        // An existing head row gets only its Dates set to now; its other columns keep the values
        // they were first written with.
        int64_t head = FindEventHead(conn, id, info.types);
        if (head >= 0) {
            StatementCache::Use s =
                StatementCache::Prepare(conn, QStringLiteral("UPDATE Log_head SET Dates = ?") + kIdentityWhere);
            s->Bind(1, now);
            BindIdentity(*s, 2, id, info.types);
            s->Run();
        } else {
            // A new head row takes the next SeqNo of Log_head, and the kind's flags decide which
            // of its columns are written.
            head = NextSeqNo(conn, kHead);
            logs::ColumnValues v{
                {"SeqNo", Whole(head)},
                {"Names", Text(kHead, "Names", QString::fromLatin1(info.names))},
                {"Dates", now},
            };
            if (info.writesLogNo)
                v.push_back({"LogNo", Whole(head_.LogNo)});
            // RomNum is written as null when there is no instrument.
            const std::optional<int32_t> rom =
                instrument_ ? std::optional<int32_t>(instrument_->RomNumber()) : std::nullopt;
            v.insert(v.end(), {
                {"UserID", id.user},
                {"StationID", id.station},
                {"SerialNo", id.serial},
                {"Types", Whole(info.types)},
                {"RomNum", rom ? Whole(*rom) : db::Value{}},
                {"Interval", Whole(head_.Interval)},
                {"Sampling", Whole(head_.Sampling)},
                {"FolderID", QStringLiteral("-----")},
                {"Dcount", Whole(head_.Dcount)},
                {"LunchBreak", Whole(head_.LunchBreak)},
            });
            logs::AppendHeadRanges(v, head_.Range);
            if (info.hasAh1)
                v.push_back({"AH1", Whole(head_.AH1)});
            // Gases 1 and 2 (head_.Gas[0] and [1]) are appended; for a kind that does not write
            // Third, that gas's Third column is removed right after AppendHeadGas adds it.
            for (int n = 1; n <= 2; ++n) {
                const LogGas& g = head_.Gas[static_cast<size_t>(n - 1)];
                logs::AppendHeadGas(v, n, g);
                if (!info.writesThird)
                    std::erase_if(v, [&](const auto& c) { return c.first == GasColumn(n, "Third"); });
            }
            v.push_back({"Model", id.model});
            logs::InsertRow(conn, kHead, v);
        }

        // The next SeqNo of the event table is read once and then counted up for each inserted row
        // within this scope.
        int64_t next = NextSeqNo(conn, table);
        if (kind_ == EventKind::Power) {
            // A power event counts as already stored when a row under the same head has the same
            // date; LogCnt and Power_Type are not compared.
            StatementCache::Use seen = StatementCache::Prepare(
                conn, QStringLiteral("SELECT 1 FROM Power_Event WHERE RelNo = ? AND Dates = ? LIMIT 1"));
            for (const EventEntry* e : events) {
                // Reset before binding, so the values left from the previous event do not carry
                // over.
                seen->Reset();
                seen->Bind(1, head).Bind(2, Date(e->Dates));
                const bool stored = seen->Step();
                seen->Reset();
                if (stored)
                    continue;
                logs::InsertRow(conn, table, {{"SeqNo", Whole(next++)}, {"RelNo", Whole(head)}, {"LogCnt", Whole(e->LogCnt)},
                                     {"Dates", Date(e->Dates)}, {"Power_Type", Whole(e->Flags ? -1 : 0)}});
            }
        } else {
            StatementCache::Use seen = StatementCache::Prepare(
                conn, QStringLiteral("SELECT 1 FROM ") + table
                          + QStringLiteral(" WHERE RelNo = ? AND GasNo = ? AND Dates = ? AND Alarm_Type = ? LIMIT 1"));
            for (const EventEntry* e : events) {
                seen->Reset();
                // Alarm and trouble rows match on head, gas, date and event code, so downloading
                // the same memory again inserts nothing.
                seen->Bind(1, head).Bind(2, e->GasNo).Bind(3, Date(e->Dates)).Bind(4, e->Events);
                const bool stored = seen->Step();
                seen->Reset();
                if (stored)
                    continue;
                QString gasName;
                // GasNo 15 is stored as the body, and 0..2 take their title from that gas of
                // head_; any other GasNo, including kUnwrittenGas, gets an empty name.
                if (e->GasNo == kBodyGas) {
                    gasName = QStringLiteral("Body");
                } else if (e->GasNo >= 0 && e->GasNo <= 2) {
                    const LogGas& g = head_.Gas[static_cast<size_t>(e->GasNo)];
                    gasName = modGasCommon::GasTitle(g.Name, g.Unit, g.Full, g.Point);
                }
                logs::InsertRow(conn, table, {{"SeqNo", Whole(next++)}, {"RelNo", Whole(head)}, {"GasNo", Whole(e->GasNo)},
                                     {"GasName", Text(table, "GasName", gasName)},
                                     {"Alarm_Type", Whole(e->Events)}, {"Dates", Date(e->Dates)}});
            }
        }
        // Nothing of this log is kept until Commit.
        log.Commit();
    } catch (const db::Error& e) {
        // A database error becomes the reason in FailLine, and Error is set.
        fail(e.Text());
    }
}

void clsEventRecord::Update(db::Connection& conn)
{
    StoreInOwnBatch(conn, [this](logs::StoreBatch& batch) { Update(batch); });
}

void clsEventRecord::Update()
{
    StoreOverOwnConnection([this](db::Connection& conn) { Update(conn); });
}

bool clsEventRecord::ReLoad()
{
    return ReLoadOverOwnConnection([this](db::Connection& conn) { return ReLoad(conn); });
}

bool clsEventRecord::ReLoad(db::Connection& conn)
{
    const EventKindInfo& info = Info();
    try {
        db::Statement q = conn.Prepare(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ? AND Model = ?"));
        // Both SeqNo and Model must match; when no row matches, true is returned and the record
        // stays as it was.
        q.Bind(1, seqNo_).Bind(2, modelName_);
        if (!q.Step())
            return true;
        const logs::ColumnReader r{q};
        logs::ReadHeadIdentity(r, head_);
        // The kind's row decides what is read back: power reads the ranges and Gas1's limits;
        // alarm reads AH1, Third and the low range of two gases; trouble reads the same as alarm
        // but without Third.
        if (info.reloadsRange) {
            head_.Sampling = static_cast<int16_t>(r.Whole("Sampling", 0));
            head_.Dcount = static_cast<int32_t>(r.Whole("Dcount", 0));
            head_.LunchBreak = static_cast<int16_t>(r.Whole("LunchBreak", 0));
            logs::ReadHeadRanges(r, head_.Range);
        }
        if (info.reloadsAh1)
            head_.AH1 = static_cast<int16_t>(r.Whole("AH1", 0));
        for (int n = 1; n <= info.reloadedGases; ++n) {
            LogGas& g = head_.Gas[static_cast<size_t>(n - 1)];
            logs::ReadHeadGasBasics(r, n, g);
            // -101 is the default given to the reader for this column.
            if (info.reloadsThird)
                g.Third = r.Single(GasColumn(n, "Third"), -101);
            if (info.reloadsGasLimits)
                logs::ReadHeadGasLimits(r, n, g);
            if (info.reloadsGasExtras)
                logs::ReadHeadGasLowRange(r, n, g);
        }
    } catch (const db::Error& e) {
        // The error text is kept in FailLine, and whatever was read before the throw stays in
        // head_.
        failLine_ = e.Text();
        return false;
    }
    return true;
}
