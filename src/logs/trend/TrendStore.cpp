#include "logs/trend/TrendStore.h"

#include "core/DatabaseQuery.h"
#include "core/DatabaseSchema.h"
#include "core/modMainText.h"
#include "logs/StatementCache.h"
#include "logs/modTrendFile.h"
#include "logs/HeadGasColumns.h"
#include "logs/StoreColumns.h"
#include "logs/trend/clsInterval.h"

#include <cmath>
#include <utility>

namespace TrendStore {

namespace {

const QString kHead = QStringLiteral("Log_head");

using logs::BlankIfEmpty;
using logs::Date;
using logs::GasColumn;
using logs::InsertText;
using logs::NextSeqNo;
using logs::Single;
using logs::Text;
using logs::Whole;

// The key columns of a stored log, in the form they are stored.
using logs::StoredSerial;
using logs::StoredStation;
using logs::StoredUser;

logs::ColumnValues HeadValues(const TrendHead& h, const QString& names, const LogRows& rows, int64_t seqNo)
{
    logs::ColumnValues v{
        {"SeqNo", Whole(seqNo)},
        {"Names", BlankIfEmpty(kHead, "Names", names)},
        {"Dates", Date(h.Dates)},
    };
    if (rows.withLast)
        v.push_back({"Last", Date(h.Last)});
    v.insert(v.end(), {
        {"LogNo", Whole(h.LogNo)},
        {"UserID", Text(kHead, "UserID", StoredUser(h))},
        {"StationID", Text(kHead, "StationID", StoredStation(h))},
        {"SerialNo", Text(kHead, "SerialNo", StoredSerial(h))},
        {"Types", Whole(rows.types)},
        {"RomNum", rows.romNum ? Whole(*rows.romNum) : db::Value{}},
        {"Interval", Whole(h.Interval)},
        {"Sampling", Whole(h.Sampling)},
        {"FolderID", BlankIfEmpty(kHead, "FolderID", h.FolderID)},
        {"Dcount", Whole(rows.dcount)},
        {"LunchBreak", Whole(h.LunchBreak)},
    });
    logs::AppendHeadRanges(v, h.Range);
    v.push_back({"AH1", Whole(h.AH1)});
    for (int n = 1; n <= 3; ++n) {
        const TrendGas& g = h.Gas[static_cast<size_t>(n - 1)];
        logs::AppendHeadGas(v, n, g);
        v.push_back({GasColumn(n, "UpperLimit"), Single(g.UpperLimit)});
    }
    v.push_back({"Model", Text(kHead, "Model", rows.model)});
    return v;
}

}  // namespace

bool IsStored(db::Connection& conn, const TrendHead& h, int types, const QString& model)
{
    QString sql = QStringLiteral(
        "SELECT 1 FROM Log_head WHERE Dates = ? AND UserID = ? AND SerialNo = ? AND StationID = ? AND Types = ?");
    if (!model.isEmpty())
        sql += QStringLiteral(" AND Model = ?");
    StatementCache::Use use = StatementCache::Prepare(conn, sql + QStringLiteral(" LIMIT 1"));
    db::Statement& q = *use;
    q.Bind(1, OleDateToDbText(h.Dates))
        .Bind(2, db::CutText(StoredUser(h), logs::ColumnSizeOf(kHead, "UserID")))
        .Bind(3, db::CutText(StoredSerial(h), logs::ColumnSizeOf(kHead, "SerialNo")))
        .Bind(4, db::CutText(StoredStation(h), logs::ColumnSizeOf(kHead, "StationID")))
        .Bind(5, types);
    if (!model.isEmpty())
        q.Bind(6, db::CutText(model, logs::ColumnSizeOf(kHead, "Model")));
    const bool found = q.Step();
    q.Reset();
    return found;
}

namespace {

// A LIKE pattern for the names whose sample file name is `safe` in any ASCII letter case (as the
// column compares): each place the file name holds "_" may be any character there (the characters
// a file name cannot hold all become "_"); every other character stands for itself, "%" escaped by
// a backslash, which no file name holds.
QString SameFileNamePattern(const QString& safe)
{
    QString pattern;
    for (const QChar c : safe) {
        if (c == QLatin1Char('%'))
            pattern += QStringLiteral("\\%");
        else
            pattern += c;
    }
    return pattern;
}

}  // namespace

QString FreeName(db::Connection& conn, const TrendHead& h)
{
    if (h.Names.isEmpty())
        return h.Names;  // no sample file to keep apart
    // The sample file lies in the folder of the month (yy/mm) under the name made safe for a file
    // name, which two names may share ("A/B" and "A:B" are both "A_B"); a stored folder ID may
    // carry another date separator, so only its month and year are compared.
    // A name taken in another letter case is taken too: on a case-insensitive data folder its
    // file is the same file ("ABC" and "abc").
    // The names looked at start as the file name does up to its first "_" (the range the names'
    // index gives, without case as the column compares); the pattern and the comparison below
    // pick those of the same file name.
    StatementCache::Use use = StatementCache::Prepare(conn, QStringLiteral(
        "SELECT Names FROM Log_head WHERE Names >= ? AND Names < ? AND Names LIKE ? ESCAPE '\\'"
        " AND substr(FolderID, 1, 2) = ? AND substr(FolderID, -2) = ?"));
    db::Statement& q = *use;
    const int size = logs::ColumnSizeOf(kHead, "Names");
    auto taken = [&](const QString& name) {
        const QString safe = modTrendFile::SafeFileName(db::CutText(name, size));
        const QString prefix = safe.left(safe.indexOf(QLatin1Char('_')));
        q.Reset();
        q.Bind(1, prefix)
            .Bind(2, prefix + QString::fromUcs4(U"\U0010FFFF"))
            .Bind(3, SameFileNamePattern(safe))
            .Bind(4, h.FolderID.left(2))
            .Bind(5, h.FolderID.right(2));
        bool found = false;
        while (!found && q.Step())
            found = modTrendFile::SameFileName(modTrendFile::SafeFileName(q.ColumnText(0)), safe);
        q.Reset();
        return found;
    };
    if (!taken(h.Names))
        return db::CutText(h.Names, size);  // as the row holds it, so that readers find the file
    for (int n = 2;; ++n) {
        // The suffix must survive the column's size, or every candidate would be the same.
        const QString suffix = QStringLiteral("_%1").arg(n);
        const QString name = (size > 0 ? h.Names.left(size - suffix.size()) : h.Names) + suffix;
        if (!taken(name))
            return name;
    }
}

Outcome StoreLog(db::Connection& conn, const TrendHead& h, const LogRows& rows, StoredAs* stored)
{
    if (IsStored(conn, h, rows.types, rows.model))
        return Outcome::Duplicate;
    const QString names = FreeName(conn, h);
    const int64_t seqNo = NextSeqNo(conn, kHead);
    logs::InsertRow(conn, kHead, HeadValues(h, names, rows, seqNo));

    if (rows.samples && rows.sampleCount > 0) {
        int64_t next = NextSeqNo(conn, QStringLiteral("Interval_Data"));
        StatementCache::Use use = StatementCache::Prepare(conn, InsertText(
            "Interval_Data", {"SeqNo", "RelNo", "Datetimes", "EvtTime", "Gas1Value", "Gas2Value", "Gas3Value", "Gas4Value"}));
        db::Statement& s = *use;
        for (int32_t i = 0; i < rows.sampleCount && i < static_cast<int32_t>(rows.samples->size()); ++i) {
            const IntervalSampleRow& r = (*rows.samples)[static_cast<size_t>(i)];
            s.Reset();
            s.Bind(1, next++).Bind(2, seqNo).Bind(3, Date(r.time)).Bind(4, Date(r.eventTime));
            for (int c = 0; c < 4; ++c)
                s.Bind(5 + c, Single(r.values[static_cast<size_t>(c)]));
            s.Run();
        }
    }
    if (rows.events && rows.eventCount > 0) {
        int64_t next = NextSeqNo(conn, QStringLiteral("Interval_Event"));
        StatementCache::Use use = StatementCache::Prepare(conn, InsertText(
            "Interval_Event", {"SeqNo", "RelNo", "Datetimes", "BaseDate", "Gas1Event", "Gas2Event", "Gas3Event", "CommonData"}));
        db::Statement& s = *use;
        for (int32_t i = 0; i < rows.eventCount && i < static_cast<int32_t>(rows.events->size()); ++i) {
            const IntervalEventRow& e = (*rows.events)[static_cast<size_t>(i)];
            s.Reset();
            s.Bind(1, next++).Bind(2, seqNo).Bind(3, Date(e.time)).Bind(4, Date(e.baseDate));
            for (int c = 0; c < 3; ++c)
                s.Bind(5 + c, static_cast<int64_t>(std::lround(e.codes[static_cast<size_t>(c)])));
            s.Bind(8, Text(QStringLiteral("Interval_Event"), QStringLiteral("CommonData"), e.text));
            s.Run();
        }
    }
    if (stored)
        *stored = StoredAs{seqNo, names};
    return Outcome::Stored;
}

namespace {

void BlankGas(TrendGas& g)
{
    g.Name.clear();
    g.Unit.clear();
    g.Full = g.Desit = g.Avr = g.Max = g.Min = g.Warning = g.Alarm = g.Stel = g.Twa = g.Third = -101;
    g.Point = -101;
    g.MaxDate = g.MinDate = kNoDate;
    g.Enable = false;
}

}  // namespace

bool LoadHead(db::Connection& conn, int64_t seqNo, const QString& model, TrendHead& h, const HeadLoadOptions& o)
{
    QString sql = QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ?");
    if (!model.isEmpty())
        sql += QStringLiteral(" AND Model = ?");
    db::Statement q = conn.Prepare(sql);
    q.Bind(1, seqNo);
    if (!model.isEmpty())
        q.Bind(2, model);
    if (!q.Step())
        return false;
    const logs::ColumnReader r{q};
    logs::ReadHeadIdentity(r, h);
    h.Sampling = static_cast<int16_t>(r.Whole("Sampling", 0));
    h.AH1 = static_cast<int16_t>(r.Whole("AH1", 0));
    if (o.intervalRules) {
        h.Last = r.Date("Last", 2.0);
        h.Dcount = static_cast<int32_t>(r.Whole("Dcount", 0));
        h.LunchBreak = static_cast<int16_t>(r.Whole("LunchBreak", 0));
        logs::ReadHeadRanges(r, h.Range);
    }
    for (int n = 1; n <= 3; ++n) {
        TrendGas& g = h.Gas[static_cast<size_t>(n - 1)];
        logs::ReadHeadGas(r, n, g, true);
        g.UpperLimit = r.Single(GasColumn(n, "UpperLimit"), -101);
        if (n == 2 && g.Name == QLatin1String("H2_CO-H2") && !o.serviceMode)
            BlankGas(g);
        if (n == 3 && o.intervalRules) {
            g.Avr = g.Max = g.Min = -121;
            g.MaxDate = g.MinDate = 2.0;
        }
    }
    return true;
}

std::vector<IntervalEventRow> LoadEvents(db::Connection& conn, int64_t relNo, int maxRows)
{
    std::vector<IntervalEventRow> events;
    db::Statement q = conn.Prepare(QStringLiteral(
        "SELECT SeqNo, Datetimes, Gas1Event, Gas2Event, Gas3Event, CommonData FROM Interval_Event "
        "WHERE RelNo = ? ORDER BY SeqNo"));
    q.Bind(1, relNo);
    while (q.Step() && static_cast<int>(events.size()) < maxRows) {
        IntervalEventRow e;
        e.storedSeqNo = q.ColumnInt64(0);
        const OleDate t = q.IsNull(1) ? kNoDate : OleDateFromDbText(q.ColumnText(1));
        e.time = t == kNoDate ? OleNow() : t;
        for (int c = 0; c < 3; ++c)
            e.codes[static_cast<size_t>(c)] = q.IsNull(2 + c) ? -101.0f : static_cast<float>(q.ColumnInt64(2 + c));
        e.text = q.IsNull(5) ? QString() : q.ColumnText(5);
        events.push_back(e);
    }
    return events;
}

int64_t StoredSampleCount(db::Connection& conn, int64_t seqNo)
{
    db::Statement q = conn.Prepare(QStringLiteral(
        "SELECT COALESCE(Dcount, 0) - (SELECT count(*) FROM Interval_Event WHERE RelNo = ?) FROM Log_head "
        "WHERE SeqNo = ?"));
    q.Bind(1, seqNo);
    q.Bind(2, seqNo);
    return q.Step() ? std::max<int64_t>(0, q.ColumnInt64(0)) : 0;
}

}  // namespace TrendStore
