/*
 * Stores one snapshot or leak-check reading as a Log_head row plus one SnapShot or Leak row, and
 * reads such logs back. StoreReading first asks FindSnapHead whether an identical head is stored.
 * It then takes the next Log_head SeqNo, inserts the head built by HeadValues, and inserts the
 * detail row built by DetailValues, which points to that SeqNo through RelNo. A reload runs
 * LoadHead for the chosen SeqNo, then FindSpan to set the head's power-on dates, then LoadSnapRows
 * or LoadLeakRows over that span. The positional readers turn Null columns into the reload's
 * defaults.
 */
#include "logs/snapshot/SnapShotStore.h"

#include "core/DatabaseQuery.h"
#include "core/DatabaseSchema.h"
#include "core/modMainText.h"
#include "logs/StatementCache.h"
#include "logs/HeadGasColumns.h"
#include "logs/StoreColumns.h"
#include "logs/snapshot/PowerOnSpan.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace snapshot {

namespace {

const QString kHead = QStringLiteral("Log_head");

using logs::BlankIfEmpty;
using logs::Date;
using logs::GasColumn;
using logs::NextSeqNo;
using logs::Single;
using logs::Text;
using logs::Whole;
using Values = logs::ColumnValues;

// Yes/No columns store true as -1 and false as 0.
db::Value YesNo(bool v) { return int64_t{v ? -1 : 0}; }
// A status byte kept as a single; a value that is no whole number is stored rounded.
db::Value Status(float v) { return std::isfinite(v) ? db::Value{static_cast<int64_t>(std::lround(v))} : db::Value{}; }

// The key columns of a stored reading, in the form they are stored.
using logs::StoredSerial;
using logs::StoredStation;
using logs::StoredUser;

// Dcount is always 1 because each reading is a log of its own. RomNum is Null when the reading
// carries no instrument number. Gas n of the head comes from slot n - 1.
Values HeadValues(const Reading& r, int types, int64_t seqNo)
{
    const SnapHead& h = r.head;
    Values v{
        {"SeqNo", Whole(seqNo)},
        {"Names", BlankIfEmpty(kHead, "Names", h.Names)},
        {"Dates", Date(h.Dates)},
        {"Last", Date(h.Last)},
        {"LogNo", Whole(h.LogNo)},
        {"UserID", Text(kHead, "UserID", StoredUser(h))},
        {"StationID", Text(kHead, "StationID", StoredStation(h))},
        {"SerialNo", Text(kHead, "SerialNo", StoredSerial(h))},
        {"Types", Whole(types)},
        {"RomNum", r.romNum ? Whole(*r.romNum) : db::Value{}},
        {"Interval", Whole(h.Interval)},
        {"Sampling", Whole(h.Sampling)},
        {"FolderID", BlankIfEmpty(kHead, "FolderID", h.FolderID)},
        {"Dcount", Whole(1)},
        {"LunchBreak", Whole(h.LunchBreak)},
    };
    logs::AppendHeadRanges(v, h.Range);
    v.push_back({"AH1", Whole(h.AH1)});
    // Each of the six gases is written, so slots a mode did not read are stored with the defaults
    // they hold.
    for (int n = 1; n <= 6; ++n)
        logs::AppendHeadGas(v, n, r.gases[static_cast<size_t>(n - 1)]);
    v.push_back({"Model", Text(kHead, "Model", r.model)});
    return v;
}

// The SnapShot or Leak row of a reading.
Values DetailValues(const QString& table, const Reading& r, int64_t seqNo, int64_t relNo, bool leak)
{
    const SnapHead& h = r.head;
    Values v{
        {"SeqNo", Whole(seqNo)},
        {"RelNo", Whole(relNo)},
        {"UserID", Text(table, "UserID", StoredUser(h))},
        {"StationID", Text(table, "StationID", StoredStation(h))},
        {"SerialNo", Text(table, "SerialNo", StoredSerial(h))},
    };
    // FolderID and Mode are added only to the Leak row.
    if (leak)
        v.push_back({"FolderID", BlankIfEmpty(table, "FolderID", h.FolderID)});
    // WriteDates is the moment of storing. Dates is the reading's own date, the one FindSnapHead
    // and the span queries compare.
    v.push_back({"WriteDates", Date(OleNow())});
    v.push_back({"Dates", Date(h.Dates)});
    // Mode 2 is stored as PEAK. Mode 3, or any other value, is stored as BASE.
    if (leak)
        v.push_back({"Mode", Text(table, "Mode", h.LunchBreak == 2 ? QStringLiteral("PEAK") : QStringLiteral("BASE"))});
    // Gas n writes its header fields together with the reading's value and status from slot n - 1.
    // An unread slot gives the -101 defaults of SnapRow.
    for (int n = 1; n <= 6; ++n) {
        const size_t s = static_cast<size_t>(n - 1);
        const SnapGas& g = r.gases[s];
        v.insert(v.end(), {
            {GasColumn(n, "Name"), BlankIfEmpty(table, GasColumn(n, "Name"), g.Name)},
            {GasColumn(n, "Full"), Single(g.Full)},
            {GasColumn(n, "Desit"), Single(g.Desit)},
            {GasColumn(n, "Point"), Whole(g.Point)},
            {GasColumn(n, "Unit"), BlankIfEmpty(table, GasColumn(n, "Unit"), g.Unit)},
            {GasColumn(n, "Enable"), YesNo(g.Enable)},
            {GasColumn(n, "val"), Single(r.row.GasValue[s])},
            {GasColumn(n, "sts"), Status(r.row.GasEvent[s])},
        });
    }
    return v;
}

// Readers by position for the rows of a span, which may be many.
float SingleAt(const db::Statement& q, int i, float dflt) { return q.IsNull(i) ? dflt : static_cast<float>(q.ColumnDouble(i)); }
// A Null column gives the caller's default.
int64_t WholeAt(const db::Statement& q, int i, int64_t dflt) { return q.IsNull(i) ? dflt : q.ColumnInt64(i); }
// A Null column gives an empty text.
QString TextAt(const db::Statement& q, int i) { return q.IsNull(i) ? QString() : q.ColumnText(i); }
OleDate DateAt(const db::Statement& q, int i)
{
    // A Null column, or text that converts to kNoDate, reads as the cleared date, so a loaded row
    // never carries kNoDate.
    const OleDate d = q.IsNull(i) ? kNoDate : OleDateFromDbText(q.ColumnText(i));
    return d == kNoDate ? kClearedDate : d;
}
// Clamps instead of wrapping: 70000 reads 32767 and -70000 reads -32768.
int16_t ShortOf(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// The serial number is bound in stored form, with the placeholder for an empty one and cut to the
// table's SerialNo size, because the WHERE compares it with the stored text.
QString SerialKey(const QString& serialNo, const QString& table)
{
    return db::CutText(modMain::EmptyIdPlaceholder(serialNo, 2), logs::ColumnSizeOf(table, QStringLiteral("SerialNo")));
}

}  // namespace

// Uses a cached statement. Each text is cut to Log_head's column size so that an over-long ID
// still compares equal to its stored, cut form.
bool FindSnapHead(db::Connection& conn, const SnapHead& h, int types, const QString& model)
{
    StatementCache::Use use = StatementCache::Prepare(conn, QStringLiteral(
        "SELECT 1 FROM Log_head WHERE Dates = ? AND UserID = ? AND SerialNo = ? AND StationID = ? AND Types = ? "
        "AND Model = ? LIMIT 1"));
    db::Statement& q = *use;
    q.Bind(1, OleDateToDbText(h.Dates))
        .Bind(2, db::CutText(StoredUser(h), logs::ColumnSizeOf(kHead, "UserID")))
        .Bind(3, db::CutText(StoredSerial(h), logs::ColumnSizeOf(kHead, "SerialNo")))
        .Bind(4, db::CutText(StoredStation(h), logs::ColumnSizeOf(kHead, "StationID")))
        .Bind(5, types)
        .Bind(6, db::CutText(model, logs::ColumnSizeOf(kHead, "Model")));
    const bool found = q.Step();
    // Resetting returns the cached statement to a fresh state for its next use.
    q.Reset();
    return found;
}

Outcome StoreReading(db::Connection& conn, const Reading& r, int types)
{
    // A duplicate stores nothing and takes no SeqNo.
    if (FindSnapHead(conn, r.head, types, r.model))
        return Outcome::Duplicate;
    // This SeqNo of the head also becomes the detail row's RelNo, which LoadSnapRows later joins
    // on.
    const int64_t seqNo = NextSeqNo(conn, kHead);
    logs::InsertRow(conn, kHead, HeadValues(r, types, seqNo));
    // Type 13 goes to the Leak table; types 11 and 16 go to SnapShot.
    const bool leak = types == kTypeLeak;
    const QString table = leak ? QStringLiteral("Leak") : QStringLiteral("SnapShot");
    logs::InsertRow(conn, table, DetailValues(table, r, NextSeqNo(conn, table), seqNo, leak));
    return Outcome::Stored;
}

// Reads only what columns asks for. Gas n lands in slot slotOfGas[n - 1], and a negative or too
// large slot skips that gas. AH1 is read only when columns.ah1 is set. A field with no read column
// keeps what head held.
bool LoadHead(db::Connection& conn, int64_t seqNo, const QString& model, SnapHead& h, std::span<SnapGas> gases,
              const HeadColumns& columns)
{
    db::Statement q = conn.Prepare(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ? AND Model = ?"));
    q.Bind(1, seqNo).Bind(2, model);
    // Without a matching row the function returns before head or gases change.
    if (!q.Step())
        return false;
    const logs::ColumnReader r{q};
    logs::ReadHeadIdentity(r, h);
    h.Last = r.Date("Last", kClearedDate);
    h.Sampling = ShortOf(r.Whole("Sampling", 0));
    h.LunchBreak = ShortOf(r.Whole("LunchBreak", 0));
    if (columns.ah1)
        h.AH1 = ShortOf(r.Whole("AH1", 0));
    logs::ReadHeadRanges(r, h.Range);
    for (int n = 1; n <= 6; ++n) {
        const int slot = columns.slotOfGas[static_cast<size_t>(n - 1)];
        if (slot < 0 || static_cast<size_t>(slot) >= gases.size())
            continue;
        logs::ReadHeadGas(r, n, gases[static_cast<size_t>(slot)], columns.third);
    }
    return true;
}

// Each SnapShot row is joined to its Log_head row through RelNo to get the row's mode. Rows with
// equal Dates come in SeqNo order.
std::vector<SnapRow> LoadSnapRows(db::Connection& conn, const QString& serialNo, OleDate from, OleDate to)
{
    QString columns = QStringLiteral("s.SeqNo, s.Dates, s.UserID, s.StationID, h.LunchBreak");
    for (int n = 1; n <= 6; ++n)
        columns += QStringLiteral(", s.Gas%1val, s.Gas%1sts").arg(n);
    db::Statement q = conn.Prepare(QStringLiteral(
        "SELECT %1 FROM SnapShot s JOIN Log_head h ON s.RelNo = h.SeqNo "
        "WHERE s.SerialNo = ? AND s.Dates >= ? AND s.Dates <= ? ORDER BY s.Dates, s.SeqNo").arg(columns));
    q.Bind(1, SerialKey(serialNo, QStringLiteral("SnapShot"))).Bind(2, OleDateToDbText(from)).Bind(3, OleDateToDbText(to));
    std::vector<SnapRow> rows;
    while (q.Step()) {
        SnapRow row;
        row.SeqNo = WholeAt(q, 0, 0);
        row.GasDate = DateAt(q, 1);
        row.UserID = TextAt(q, 2);
        row.StationID = TextAt(q, 3);
        row.LunchBreak = static_cast<int32_t>(WholeAt(q, 4, 0));
        for (size_t s = 0; s < 6; ++s) {
            // Five fixed columns come first, then a val/sts pair per gas. For example, slot 2 (gas
            // 3) reads val at 9 and sts at 10.
            const int at = 5 + 2 * static_cast<int>(s);
            row.GasValue[s] = SingleAt(q, at, -101);
            row.GasEvent[s] = SingleAt(q, at + 1, -101);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Reads only gases 1 and 4. Each has six columns, which go into Slots[0] and Slots[3]. The other
// two slots keep the defaults of LeakSlot.
std::vector<LeakRow> LoadLeakRows(db::Connection& conn, const QString& serialNo, OleDate from, OleDate to)
{
    QString columns = QStringLiteral("SeqNo, Dates, UserID, StationID, Mode");
    for (int n : {1, 4})
        columns += QStringLiteral(", Gas%1Full, Gas%1Desit, Gas%1Point, Gas%1Unit, Gas%1val, Gas%1sts").arg(n);
    db::Statement q = conn.Prepare(QStringLiteral(
        "SELECT %1 FROM Leak WHERE SerialNo = ? AND Dates >= ? AND Dates <= ? ORDER BY Dates, SeqNo").arg(columns));
    q.Bind(1, SerialKey(serialNo, QStringLiteral("Leak"))).Bind(2, OleDateToDbText(from)).Bind(3, OleDateToDbText(to));
    std::vector<LeakRow> rows;
    while (q.Step()) {
        LeakRow row;
        row.SeqNo = WholeAt(q, 0, 0);
        row.GasDate = DateAt(q, 1);
        row.UserID = TextAt(q, 2);
        row.StationID = TextAt(q, 3);
        row.GasMode = TextAt(q, 4);
        for (size_t k = 0; k < 2; ++k) {
            LeakSlot& s = row.Slots[k == 0 ? 0 : 3];
            // Gas 1 reads columns 5 to 10 and gas 4 reads columns 11 to 16. For example, gas 4's
            // Full is at 5 + 6 = 11 and its sts is at 16.
            const int at = 5 + 6 * static_cast<int>(k);
            s.FullScale = SingleAt(q, at, -101);
            s.Desit = SingleAt(q, at + 1, -101);
            s.Point = ShortOf(WholeAt(q, at + 2, -101));
            s.Unit = TextAt(q, at + 3);
            s.Value = SingleAt(q, at + 4, -101);
            s.Event = ShortOf(WholeAt(q, at + 5, -101));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Uses the head's own serial number and Dates, so the head must be loaded before this runs.
void FindSpan(db::Connection& conn, const QString& model, SnapHead& h)
{
    const PowerOnSpan span = FindPowerOnSpan(conn, model, h.SerialNo, h.Dates);
    h.PowerOnDate = span.start;
    h.PowerOffDate = span.end;
}

}  // namespace snapshot
