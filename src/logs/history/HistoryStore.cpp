// HistoryUpdate and ReLoad: the database side of clsHistory. One head row in Log_Head per
// instrument identity, model and kind, rewritten by every store under the same SeqNo; detail
// rows in cHistory (calibrations) or Bump (bump tests) carry it as RelNo, one per entry set, and
// a date already stored under the head is not stored again. Every value is bound.
#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/Vb.h"
#include "core/modGasCommon.h"
#include "core/modMainText.h"
#include "instrument/clsInstrument.h"
#include "logs/HeadGasColumns.h"
#include "logs/LogStore.h"
#include "logs/StatementCache.h"
#include "logs/StoreColumns.h"
#include "logs/history/clsHistory.h"


using namespace logs;

namespace {

const QString kHead = QStringLiteral("Log_Head");

// Only kTypeCalibration selects cHistory; every other type value selects Bump.
QString DetailTable(int types) { return types == clsHistory::kTypeCalibration ? QStringLiteral("cHistory") : QStringLiteral("Bump"); }

// The identity as the head and detail rows store it.
using logs::StoredSerial;
using logs::StoredStation;
using logs::StoredUser;

// Builds the full Log_Head row under seqNo. Dates is the store time, Names depends on whether the
// record is a bump test, and RomNum is null without an instrument.
ColumnValues HeadValues(const clsHistory& r, int64_t seqNo)
{
    const HistoryHead& h = r.Head();
    const bool bump = r.Types() == clsHistory::kTypeBump;
    db::Value romNum;
    if (r.Instrument())
        romNum = int64_t(r.Instrument()->RomNumber());
    ColumnValues v{
        {"SeqNo", seqNo},
        {"Names", Text(kHead, "Names", bump ? QStringLiteral("Bump Test") : QStringLiteral("Calibration Histories"))},
        {"Dates", Date(OleNow())},
        {"LogNo", Whole(h.LogNo)},
        {"UserID", Text(kHead, "UserID", StoredUser(h))},
        {"StationID", Text(kHead, "StationID", StoredStation(h))},
        {"SerialNo", Text(kHead, "SerialNo", StoredSerial(h))},
        {"Types", Whole(r.Types())},
        {"RomNum", romNum},
        {"Interval", Whole(h.Interval)},
        {"Sampling", Whole(h.Sampling)},
        {"FolderID", Text(kHead, "FolderID", QStringLiteral("-----"))},
        {"Dcount", Whole(h.Dcount)},
        {"LunchBreak", Whole(h.LunchBreak)},
    };
    logs::AppendHeadRanges(v, h.Range);
    // Unlike event heads, where the kind decides, AH1 and both gases' Third are always written
    // here.
    v.push_back({"AH1", Whole(h.AH1)});
    for (int n = 1; n <= 2; ++n) {
        const HistoryGas& g = h.Gas[static_cast<size_t>(n - 1)];
        logs::AppendHeadGasBasics(v, n, g);
        v.push_back({logs::GasColumn(n, "Third"), Single(g.Third)});
    }
    v.push_back({"Model", Text(kHead, "Model", r.ModelName())});
    return v;
}

// One detail row for entry set d: the identity and head fields repeat on every row, Dates is the
// set's own date, and WriteDates is the store time shared by the whole call.
ColumnValues DetailValues(const clsHistory& r, const QString& table, int64_t seqNo, int64_t relNo, int32_t d,
                          OleDate now)
{
    const HistoryHead& h = r.Head();
    ColumnValues v{
        {"SeqNo", seqNo},
        {"RelNo", relNo},
        {"UserID", Text(table, "UserID", StoredUser(h))},
        {"StationID", Text(table, "StationID", StoredStation(h))},
        {"SerialNo", Text(table, "SerialNo", StoredSerial(h))},
        {"WriteDates", Date(now)},
        {"Dates", Date(r.Dates(d))},
        {"LunchBreak", Whole(h.LunchBreak)},
        {"QDKSerialNo", Text(table, "QDKSerialNo", h.QDKSerialNo)},
    };
    // Judge columns exist only in Bump, so each gas's Judge goes between After and the low-range
    // columns; all other columns are the same for both tables.
    const bool bump = table == QLatin1String("Bump");
    for (int n = 1; n <= 2; ++n) {
        const HistoryGas& g = h.Gas[static_cast<size_t>(n - 1)];
        const HistoryReading& e = r.Reading(n - 1, d);
        v.insert(v.end(), {
            {logs::GasColumn(n, "Name"), Text(table, logs::GasColumn(n, "Name"), g.Name)},
            {logs::GasColumn(n, "Full"), Single(g.Full)},
            {logs::GasColumn(n, "Desit"), Single(g.Desit)},
            {logs::GasColumn(n, "Point"), Whole(g.Point)},
            {logs::GasColumn(n, "Unit"), Text(table, logs::GasColumn(n, "Unit"), g.Unit)},
            {logs::GasColumn(n, "Enable"), Whole(g.Enable ? -1 : 0)},
            {logs::GasColumn(n, "Before"), Single(e.Before)},
            {logs::GasColumn(n, "After"), Single(e.After)},
        });
        if (bump)
            v.push_back({logs::GasColumn(n, "Judge"), Whole(e.Judge)});
        v.insert(v.end(), {
            {logs::GasColumn(n, "Full_l"), Single(g.Full_l)},
            {logs::GasColumn(n, "Desit_l"), Single(g.Desit_l)},
            {logs::GasColumn(n, "Point_l"), Whole(g.Point_l)},
            {logs::GasColumn(n, "Unit_l"), Text(table, logs::GasColumn(n, "Unit_l"), g.Unit_l)},
            {logs::GasColumn(n, "Change"), Single(g.Change)},
            {logs::GasColumn(n, "Factor"), Single(g.Factor)},
            {logs::GasColumn(n, "LoFlag"), Whole(e.LoFlag)},
        });
    }
    return v;
}

// Duplicates are recognised by date alone under the head, so of two sets with the same date, only
// the first inserted is kept.
bool DateStored(db::Connection& conn, const QString& table, int64_t relNo, OleDate date)
{
    StatementCache::Use q = StatementCache::Prepare(
        conn, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE RelNo = ? AND Dates = ? LIMIT 1"));
    q->Bind(1, relNo).Bind(2, Date(date));
    const bool found = q->Step();
    q->Reset();
    return found;
}

// The composed gas name of a reloaded entry set: "CH4(100%LEL)", "---(---)" without a name.
QString ComposedGasName(const ColumnReader& row, int n)
{
    const QString name = row.Text(logs::GasColumn(n, "Name"), QString());
    // A reloaded set without a gas name always gets the fixed text; otherwise the full scale is
    // formatted with the decimals given by Point, and the unit follows inside the parentheses.
    if (name.isEmpty())
        return QStringLiteral("---(---)");
    const float full = row.Single(logs::GasColumn(n, "Full"), -101);
    const auto point = static_cast<int16_t>(row.Whole(logs::GasColumn(n, "Point"), -101));
    return name + QLatin1Char('(') + vb::FormatSingle(full, modGasCommon::DecimalsFormat(point)) +
           row.Text(logs::GasColumn(n, "Unit"), QString()) + QLatin1Char(')');
}

}  // namespace

std::optional<int64_t> clsHistory::FindHistoryHead(db::Connection& conn) const
{
    // Finds the head row with the lowest SeqNo for this identity, model and type, or none.
    StatementCache::Use q = StatementCache::Prepare(conn, QStringLiteral(
        "SELECT SeqNo FROM Log_Head WHERE UserID = ? AND StationID = ? AND SerialNo = ? AND Model = ? AND Types = ? "
        "ORDER BY SeqNo LIMIT 1"));
    // Each value is prepared the same way HeadValues stores it, so a head written by an earlier
    // store is found again.
    q->Bind(1, Text(kHead, "UserID", StoredUser(head_)))
        .Bind(2, Text(kHead, "StationID", StoredStation(head_)))
        .Bind(3, Text(kHead, "SerialNo", StoredSerial(head_)))
        .Bind(4, Text(kHead, "Model", modelName_))
        .Bind(5, int64_t(Types()));
    std::optional<int64_t> seqNo;
    if (q->Step())
        seqNo = q->ColumnInt64(0);
    q->Reset();
    return seqNo;
}

void clsHistory::HistoryUpdate()
{
    StoreOverOwnConnection([this](db::Connection& conn) { HistoryUpdate(conn); });
}

void clsHistory::HistoryUpdate(db::Connection& conn)
{
    StoreInOwnBatch(conn, [this](StoreBatch& batch) { HistoryUpdate(batch); });
}

void clsHistory::HistoryUpdate(StoreBatch& batch)
{
    // Error and FailLine are cleared at the start of each store, so they report only this call.
    error_ = false;
    failLine_.clear();
    try {
        // The head row and the new entry sets go in together or not at all: a head that could
        // not be found or written takes nothing with it.
        LogScope log(batch);
        db::Connection& conn = log.Connection();
        const std::optional<int64_t> found = FindHistoryHead(conn);
        // A found head keeps its SeqNo; otherwise a new SeqNo is taken from Log_Head.
        const int64_t head = found ? *found : NextSeqNo(conn, kHead);
        // The old head row is deleted and written again under the same SeqNo, so detail rows that
        // carry it as RelNo stay attached while the head gets the latest values.
        if (found) {
            StatementCache::Use del =
                StatementCache::Prepare(conn, QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = ? AND Model = ?"));
            del->Bind(1, head).Bind(2, Text(kHead, "Model", modelName_));
            del->Run();
        }
        InsertRow(conn, kHead, HeadValues(*this, head));
        // With no entry sets, only the head row is written.
        if (dcount_ > 0) {
            const QString table = DetailTable(Types());
            int64_t next = NextSeqNo(conn, table);
            // One time shared by every detail row of this call, stored as WriteDates.
            const OleDate now = OleNow();
            for (int32_t d = 0; d < dcount_; ++d) {
                if (DateStored(conn, table, head, Dates(d)))
                    continue;  // stored before: the stored row stays as it is
                InsertRow(conn, table, DetailValues(*this, table, next++, head, d, now));
            }
        }
        // The head and the new detail rows are kept only when this is reached.
        log.Commit();
    } catch (const db::Error& e) {
        // The database error is recorded through Fail, and Commit is never reached.
        Fail(e.Text());
    }
}

bool clsHistory::ReLoad()
{
    return ReLoadOverOwnConnection([this](db::Connection& conn) { return ReLoad(conn); });
}

bool clsHistory::ReLoad(db::Connection& conn)
{
    try {
        // Stays 0 when no head row is read, and the details are then read from the table
        // DetailTable gives for 0.
        int types = 0;
        {
            db::Statement q = conn.Prepare(QStringLiteral("SELECT * FROM Log_Head WHERE SeqNo = ? AND Model = ?"));
            q.Bind(1, seqNo_).Bind(2, modelName_);
            if (q.Step()) {
                const ColumnReader row{q};
                types = static_cast<int>(row.Whole("Types", 0));
                head_.UserID = modMain::EmptyIdPlaceholder(row.Text("UserID", QString()), 0);
                head_.StationID = modMain::EmptyIdPlaceholder(row.Text("StationID", QString()), 1);
                head_.SerialNo = modMain::EmptyIdPlaceholder(row.Text("SerialNo", QString()), 2);
                // A missing FolderID reads as "00/00", and a missing AH1 reads as 0.
                head_.FolderID = row.Text("FolderID", QStringLiteral("00/00"));
                // A head row without a date keeps the record's (no date: 1900-01-01).
                head_.Dates = row.Date("Dates", head_.Dates);
                head_.AH1 = static_cast<int16_t>(row.Whole("AH1", 0));
            }
        }
        const QString table = DetailTable(types);
        const bool bump = table == QLatin1String("Bump");
        // Newest first, with ties broken by the higher SeqNo, so entry set 0 is the latest one
        // stored.
        db::Statement q = conn.Prepare(QStringLiteral("SELECT * FROM ") + table +
                                       QStringLiteral(" WHERE RelNo = ? ORDER BY Dates DESC, SeqNo DESC"));
        q.Bind(1, seqNo_);
        // The reader is made once; it reads whatever row q has stepped to.
        const ColumnReader row{q};
        int32_t d = 0;
        while (q.Step()) {
            SetDates(d, row.Date("Dates", OleNow()));
            // The detail row's SeqNo is put into the readings of both gases.
            const auto seqNo = static_cast<int32_t>(row.Whole("SeqNo", -1));
            for (int n = 1; n <= 2; ++n) {
                HistoryReading& e = Reading(n - 1, d);
                e.RealSeqNo = seqNo;
                e.LunchBreak = static_cast<int16_t>(row.Whole("LunchBreak", 0));
                e.FullScale = row.Single(logs::GasColumn(n, "Full"), -101);
                e.Digit = row.Single(logs::GasColumn(n, "Desit"), -101);
                e.Points = static_cast<int16_t>(row.Whole(logs::GasColumn(n, "Point"), -101));
                e.unit = row.Text(logs::GasColumn(n, "Unit"), QStringLiteral("True"));
                e.Ratio = row.Single(logs::GasColumn(n, "Ratio"), -1);
                e.Change_l = row.Single(logs::GasColumn(n, "Change"), -101);
                e.FullScale_l = row.Single(logs::GasColumn(n, "Full_l"), -101);
                e.Degit_l = row.Single(logs::GasColumn(n, "Desit_l"), -101);
                e.Point_l = static_cast<int16_t>(row.Whole(logs::GasColumn(n, "Point_l"), -101));
                e.unit_l = row.Text(logs::GasColumn(n, "Unit_l"), QStringLiteral("-101"));
                try {
                    // Factor is rescaled from the high range's decimals (Points) to the low
                    // range's (Point_l); if the rescale throws, the factor is set to -101.
                    e.Factor_l = modMain::RescaleValue(row.Single(logs::GasColumn(n, "Factor"), -101), e.Points, e.Point_l);
                } catch (const std::exception&) {
                    e.Factor_l = -101;  // a factor that cannot be brought to the low range's decimals
                }
                e.Before = row.Single(logs::GasColumn(n, "Before"), -101);
                e.After = row.Single(logs::GasColumn(n, "After"), -101);
                if (bump)
                    e.Judge = static_cast<int16_t>(row.Whole(logs::GasColumn(n, "Judge"), -101));
                e.LoFlag = static_cast<int16_t>(row.Whole(logs::GasColumn(n, "LoFlag"), -101));
                e.gasName = ComposedGasName(row, n);
            }
            ++d;
        }
        // Every row read, and only those: a history without rows reads as none.
        dataCount_ = d;
        // sets_ is sized to the larger of the rows read and dcount_.
        sets_.resize(static_cast<size_t>(std::max(d, dcount_)));
        return true;
    } catch (const db::Error& e) {
        // The error text is kept in FailLine; sets read before the throw stay in the record.
        failLine_ = e.Text();
        return false;
    }
}
