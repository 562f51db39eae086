#include "logs/snapshot/SnapShotStore.h"

#include "core/DatabaseQuery.h"
#include "core/DatabaseSchema.h"
#include "core/modMainText.h"
#include "logs/StatementCache.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace snapshot {

namespace {

const QString kHead = QStringLiteral("Log_head");

QString GasColumn(int n, const char* field) { return QStringLiteral("Gas%1%2").arg(n).arg(QLatin1String(field)); }

using Values = std::vector<std::pair<QString, db::Value>>;

// The INSERT text of a table's column list, built and checked against the schema once.
QString InsertText(const QString& table, const Values& values)
{
    QStringList columns;
    for (const auto& v : values)
        columns << v.first;
    static QHash<QString, QString> texts;
    const QString key = table + QLatin1Char(':') + columns.join(QLatin1Char(','));
    auto it = texts.constFind(key);
    if (it == texts.constEnd())
        it = texts.insert(key, modMain::InsertSql(table, columns));
    return it.value();
}

void Insert(db::Connection& conn, const QString& table, const Values& values)
{
    StatementCache::Use s = StatementCache::Prepare(conn, InsertText(table, values));
    for (size_t i = 0; i < values.size(); ++i)
        s->Bind(static_cast<int>(i + 1), values[i].second);
    s->Run();
}

int64_t NextSeqNo(db::Connection& conn, const QString& table)
{
    StatementCache::Use q = StatementCache::Prepare(conn, QStringLiteral("SELECT MAX(SeqNo) FROM ") + table);
    const int64_t next = q->Step() && !q->IsNull(0) ? q->ColumnInt64(0) + 1 : 1;
    q->Reset();
    return next;
}

// Values as the columns hold them: texts cut to the column's size, an empty text as one blank
// where the log's texts are concerned, singles as their shortest decimal, dates as date text.
db::Value Text(const QString& table, const QString& column, const QString& text)
{
    return db::CutText(text, modMain::ColumnSize(table, column));
}
db::Value BlankIfEmpty(const QString& table, const QString& column, const QString& text)
{
    return Text(table, column, text.isEmpty() ? QStringLiteral(" ") : text);
}
db::Value Single(float v) { return db::SingleToStored(v); }
db::Value Whole(int64_t v) { return v; }
db::Value YesNo(bool v) { return int64_t{v ? -1 : 0}; }
db::Value Date(OleDate d)
{
    const QString text = OleDateToDbText(d);
    return text.isEmpty() ? db::Value{} : db::Value{text};
}
// A status byte kept as a single; a value that is no whole number is stored rounded.
db::Value Status(float v) { return std::isfinite(v) ? db::Value{static_cast<int64_t>(std::lround(v))} : db::Value{}; }

// The key columns of a stored reading, in the form they are stored.
QString StoredUser(const SnapHead& h) { return modMain::IdForStorage(h.UserID, 0); }
QString StoredStation(const SnapHead& h) { return modMain::IdForStorage(h.StationID, 1); }
QString StoredSerial(const SnapHead& h) { return modMain::EmptyIdPlaceholder(h.SerialNo, 2); }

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
    static const char* const kRanges[] = {"LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi"};
    for (size_t i = 0; i < 6; ++i)
        v.push_back({kRanges[i], Whole(h.Range[i])});
    v.push_back({"AH1", Whole(h.AH1)});
    for (int n = 1; n <= 6; ++n) {
        const SnapGas& g = r.gases[static_cast<size_t>(n - 1)];
        v.insert(v.end(), {
            {GasColumn(n, "Name"), BlankIfEmpty(kHead, GasColumn(n, "Name"), g.Name)},
            {GasColumn(n, "Full"), Single(g.Full)},
            {GasColumn(n, "Desit"), Single(g.Desit)},
            {GasColumn(n, "Enable"), YesNo(g.Enable)},
            {GasColumn(n, "Point"), Whole(g.Point)},
            {GasColumn(n, "Unit"), BlankIfEmpty(kHead, GasColumn(n, "Unit"), g.Unit)},
            {GasColumn(n, "Max"), Single(g.Max)},
            {GasColumn(n, "Avr"), Single(g.Avr)},
            {GasColumn(n, "Min"), Single(g.Min)},
            {GasColumn(n, "MaxDate"), Date(g.MaxDate)},
            {GasColumn(n, "MinDate"), Date(g.MinDate)},
            {GasColumn(n, "Warning"), Single(g.Warning)},
            {GasColumn(n, "Alarm"), Single(g.Alarm)},
            {GasColumn(n, "Stel"), Single(g.Stel)},
            {GasColumn(n, "Twa"), Single(g.Twa)},
            {GasColumn(n, "Ratio"), Single(g.Ratio)},
            {GasColumn(n, "Full_l"), Single(g.Full_l)},
            {GasColumn(n, "Desit_l"), Single(g.Desit_l)},
            {GasColumn(n, "Point_l"), Whole(g.Point_l)},
            {GasColumn(n, "Unit_l"), BlankIfEmpty(kHead, GasColumn(n, "Unit_l"), g.Unit_l)},
            {GasColumn(n, "Change"), Single(g.Change)},
            {GasColumn(n, "Factor"), Single(g.Factor)},
            {GasColumn(n, "LoFlag"), Whole(g.LoFlag)},
            {GasColumn(n, "Third"), Single(g.Third)},
        });
    }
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
    if (leak)
        v.push_back({"FolderID", BlankIfEmpty(table, "FolderID", h.FolderID)});
    v.push_back({"WriteDates", Date(OleNow())});
    v.push_back({"Dates", Date(h.Dates)});
    if (leak)
        v.push_back({"Mode", Text(table, "Mode", h.LunchBreak == 2 ? QStringLiteral("PEAK") : QStringLiteral("BASE"))});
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

// Column readers with the defaults of a reload: a Null column (or one an older database lacks)
// gives the default.
struct Row {
    db::Statement& q;
    int Index(const QString& name) const
    {
        try {
            return q.ColumnIndex(name);
        } catch (const db::Error&) {
            return -1;
        }
    }
    bool Null(int i) const { return i < 0 || q.IsNull(i); }
    QString Text(const QString& name, const QString& dflt) const
    {
        const int i = Index(name);
        return Null(i) ? dflt : q.ColumnText(i);
    }
    float Single(const QString& name, float dflt) const
    {
        const int i = Index(name);
        return Null(i) ? dflt : static_cast<float>(q.ColumnDouble(i));
    }
    int64_t Whole(const QString& name, int64_t dflt) const
    {
        const int i = Index(name);
        return Null(i) ? dflt : q.ColumnInt64(i);
    }
    bool Flag(const QString& name, bool dflt) const
    {
        const int i = Index(name);
        return Null(i) ? dflt : q.ColumnInt64(i) != 0;
    }
    OleDate Date(const QString& name, OleDate dflt) const
    {
        const int i = Index(name);
        if (Null(i))
            return dflt;
        const OleDate d = OleDateFromDbText(q.ColumnText(i));
        return d == kNoDate ? dflt : d;
    }
};

// Readers by position for the rows of a span, which may be many.
float SingleAt(const db::Statement& q, int i, float dflt) { return q.IsNull(i) ? dflt : static_cast<float>(q.ColumnDouble(i)); }
int64_t WholeAt(const db::Statement& q, int i, int64_t dflt) { return q.IsNull(i) ? dflt : q.ColumnInt64(i); }
QString TextAt(const db::Statement& q, int i) { return q.IsNull(i) ? QString() : q.ColumnText(i); }
OleDate DateAt(const db::Statement& q, int i)
{
    const OleDate d = q.IsNull(i) ? kNoDate : OleDateFromDbText(q.ColumnText(i));
    return d == kNoDate ? kClearedDate : d;
}
int16_t ShortOf(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

QString SerialKey(const QString& serialNo, const QString& table)
{
    return db::CutText(modMain::EmptyIdPlaceholder(serialNo, 2), modMain::ColumnSize(table, QStringLiteral("SerialNo")));
}

}  // namespace

bool FindSnapHead(db::Connection& conn, const SnapHead& h, int types, const QString& model)
{
    StatementCache::Use use = StatementCache::Prepare(conn, QStringLiteral(
        "SELECT 1 FROM Log_head WHERE Dates = ? AND UserID = ? AND SerialNo = ? AND StationID = ? AND Types = ? "
        "AND Model = ? LIMIT 1"));
    db::Statement& q = *use;
    q.Bind(1, OleDateToDbText(h.Dates))
        .Bind(2, db::CutText(StoredUser(h), modMain::ColumnSize(kHead, "UserID")))
        .Bind(3, db::CutText(StoredSerial(h), modMain::ColumnSize(kHead, "SerialNo")))
        .Bind(4, db::CutText(StoredStation(h), modMain::ColumnSize(kHead, "StationID")))
        .Bind(5, types)
        .Bind(6, db::CutText(model, modMain::ColumnSize(kHead, "Model")));
    const bool found = q.Step();
    q.Reset();
    return found;
}

Outcome StoreReading(db::Connection& conn, const Reading& r, int types)
{
    if (FindSnapHead(conn, r.head, types, r.model))
        return Outcome::Duplicate;
    const int64_t seqNo = NextSeqNo(conn, kHead);
    Insert(conn, kHead, HeadValues(r, types, seqNo));
    const bool leak = types == kTypeLeak;
    const QString table = leak ? QStringLiteral("Leak") : QStringLiteral("SnapShot");
    Insert(conn, table, DetailValues(table, r, NextSeqNo(conn, table), seqNo, leak));
    return Outcome::Stored;
}

bool LoadHead(db::Connection& conn, int64_t seqNo, const QString& model, SnapHead& h, std::span<SnapGas> gases,
              const HeadColumns& columns)
{
    db::Statement q = conn.Prepare(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ? AND Model = ?"));
    q.Bind(1, seqNo).Bind(2, model);
    if (!q.Step())
        return false;
    const Row r{q};
    h.Names = r.Text("Names", QStringLiteral("Name None"));
    h.Dates = r.Date("Dates", OleNow());
    h.Last = r.Date("Last", kClearedDate);
    h.UserID = modMain::EmptyIdPlaceholder(r.Text("UserID", " "), 0);
    h.StationID = modMain::EmptyIdPlaceholder(r.Text("StationID", " "), 1);
    h.SerialNo = modMain::EmptyIdPlaceholder(r.Text("SerialNo", " "), 2);
    h.Interval = static_cast<int32_t>(r.Whole("Interval", 0));
    h.Sampling = ShortOf(r.Whole("Sampling", 0));
    h.FolderID = r.Text("FolderID", QStringLiteral("00/00"));
    h.LunchBreak = ShortOf(r.Whole("LunchBreak", 0));
    if (columns.ah1)
        h.AH1 = ShortOf(r.Whole("AH1", 0));
    static const char* const kRanges[] = {"LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi"};
    for (size_t i = 0; i < 6; ++i)
        h.Range[i] = static_cast<int32_t>(r.Whole(kRanges[i], -101));
    for (int n = 1; n <= 6; ++n) {
        const int slot = columns.slotOfGas[static_cast<size_t>(n - 1)];
        if (slot < 0 || static_cast<size_t>(slot) >= gases.size())
            continue;
        SnapGas& g = gases[static_cast<size_t>(slot)];
        g.Name = r.Text(GasColumn(n, "Name"), QString());
        g.Full = r.Single(GasColumn(n, "Full"), -101);
        g.Desit = r.Single(GasColumn(n, "Desit"), -101);
        g.Point = ShortOf(r.Whole(GasColumn(n, "Point"), -101));
        g.Unit = r.Text(GasColumn(n, "Unit"), QString());
        g.Avr = r.Single(GasColumn(n, "Avr"), -101);
        g.Max = r.Single(GasColumn(n, "Max"), -101);
        g.Min = r.Single(GasColumn(n, "Min"), -101);
        g.MaxDate = r.Date(GasColumn(n, "MaxDate"), kNullGasDate);
        g.MinDate = r.Date(GasColumn(n, "MinDate"), kNullGasDate);
        g.Enable = r.Flag(GasColumn(n, "Enable"), true);
        g.Warning = r.Single(GasColumn(n, "Warning"), -101);
        g.Alarm = r.Single(GasColumn(n, "Alarm"), -101);
        g.Stel = r.Single(GasColumn(n, "Stel"), -101);
        g.Twa = r.Single(GasColumn(n, "Twa"), -101);
        g.Ratio = r.Single(GasColumn(n, "Ratio"), -101);
        if (columns.third)
            g.Third = r.Single(GasColumn(n, "Third"), -101);
        g.Change = r.Single(GasColumn(n, "Change"), -101);
        g.Factor = r.Single(GasColumn(n, "Factor"), -101);
        g.Full_l = r.Single(GasColumn(n, "Full_l"), -101);
        g.Desit_l = r.Single(GasColumn(n, "Desit_l"), -101);
        g.Point_l = ShortOf(r.Whole(GasColumn(n, "Point_l"), -101));
        g.Unit_l = r.Text(GasColumn(n, "Unit_l"), QStringLiteral("-101"));
        g.LoFlag = ShortOf(r.Whole(GasColumn(n, "LoFlag"), -101));
        try {
            g.Factor = modMain::RescaleValue(g.Factor, g.Point, g.Point_l);
        } catch (const std::exception&) {
            g.Factor = -101;  // a factor that cannot be brought to the low range's decimals
        }
    }
    return true;
}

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
            const int at = 5 + 2 * static_cast<int>(s);
            row.GasValue[s] = SingleAt(q, at, -101);
            row.GasEvent[s] = SingleAt(q, at + 1, -101);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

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

void FindSpan(db::Connection& conn, const QString& model, SnapHead& h)
{
    modMain::FindPowerEventDates(conn, model, h.SerialNo, h.Dates, h.PowerOnDate, h.PowerOffDate);
}

}  // namespace snapshot
