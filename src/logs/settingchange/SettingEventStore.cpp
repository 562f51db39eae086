// Update and ReLoad of the setting-change record. All setting changes of one instrument hang
// under one Log_Head row of type 14 (its head row), found by the instrument's IDs, the model and
// the type; each change is one Setting_Event row, stored once per change time under that row.
// Every value is bound; IDs are stored in the form IdForStorage and EmptyIdPlaceholder give,
// cut to their columns, and looked up in the same form.
#include "logs/settingchange/clsSettingEvent.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/DatabaseSchema.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "logs/HeadGasColumns.h"
#include "logs/LogStore.h"
#include "logs/StatementCache.h"
#include "logs/TextNumbers.h"
#include "platform/db/Sqlite.h"


#include <utility>

namespace {

// The table name as spelled in the SQL below; it also names the table for the column cuts,
// NextSeqNo and InsertRow.
const QString kHead = QStringLiteral("Log_head");
const QString kRows = QStringLiteral("Setting_Event");
const QString kNames = QStringLiteral("Setting Events");
const QString kFolderId = QStringLiteral("-----");

// The five columns that name an instrument's head row, as they are stored.
struct HeadKey {
    // Each value is already cut to its Log_head column by logs::Text, so binding it matches what
    // InsertHead wrote.
    db::Value user, station, serial, model;
};

// User and station IDs go through IdForStorage and the serial through EmptyIdPlaceholder, the same
// forms InsertHead stores, so FindEventHead and the UPDATE find the row an earlier Update created.
HeadKey KeyOf(const clsInstrument& instrument, const QString& model)
{
    return {logs::Text(kHead, "UserID", modMain::IdForStorage(instrument.UserID(), 0)),
            logs::Text(kHead, "StationID", modMain::IdForStorage(instrument.StationID(), 1)),
            logs::Text(kHead, "SerialNo", modMain::EmptyIdPlaceholder(instrument.SerialNo(), 2)),
            logs::Text(kHead, "Model", model)};
}

// Binds in the order of kKeyWhere (user, station, model, serial), not in the struct's order; first
// is the placeholder index of UserID: 1 for the lookup, and 2 for the UPDATE, whose Dates takes 1.
void BindKey(db::Statement& s, int first, const HeadKey& key)
{
    s.Bind(first, key.user).Bind(first + 1, key.station).Bind(first + 2, key.model).Bind(first + 3, key.serial);
}
// Types = 14 here must stay equal to clsSettingEvent::kTypes, which InsertHead writes.
const QString kKeyWhere = QStringLiteral(
    " WHERE UserID = ? AND StationID = ? AND Model = ? AND SerialNo = ? AND Types = 14");

// A new head row: Dates is the store time, the counters and intervals are 0, and the two gas
// blocks come from h; Model is appended after the gas columns.
void InsertHead(db::Connection& conn, int64_t seqNo, const HeadKey& key, int32_t romNumber, const SettingEventHead& h,
                const QString& now)
{
    logs::ColumnValues v{
        {"SeqNo", seqNo}, {"Names", kNames}, {"Dates", now},
        {"UserID", key.user}, {"StationID", key.station}, {"SerialNo", key.serial},
        {"Types", int64_t{clsSettingEvent::kTypes}}, {"RomNum", int64_t{romNumber}},
        {"Interval", int64_t{0}}, {"Sampling", int64_t{0}}, {"FolderID", kFolderId}, {"Dcount", int64_t{0}},
        {"LunchBreak", int64_t{0}},
    };
    logs::AppendHeadRanges(v, {});  // a setting log has no ranges
    // n runs 1..2 for the Gas1 and Gas2 columns while indexing Gas[0] and Gas[1].
    for (int n = 1; n <= 2; ++n)
        logs::AppendHeadGasBasics(v, n, h.Gas[static_cast<size_t>(n - 1)]);
    v.push_back({"Model", key.model});
    logs::InsertRow(conn, kHead, v);
}

}  // namespace

// With several matching head rows the lowest SeqNo wins; the cached statement is reset after one
// step so it holds no open read.
int64_t clsSettingEvent::FindEventHead(db::Connection& conn) const
{
    StatementCache::Use q = StatementCache::Prepare(conn, QStringLiteral("SELECT SeqNo FROM Log_head") + kKeyWhere
                                                              + QStringLiteral(" ORDER BY SeqNo LIMIT 1"));
    BindKey(*q, 1, KeyOf(*instrument_, modelName_));
    const int64_t head = q->Step() ? q->ColumnInt64(0) : -1;
    q->Reset();
    return head;
}

void clsSettingEvent::Update()
{
    // A record without rows opens no connection.
    if (dataCount_ <= 0)
        return;
    StoreOverOwnConnection([this](db::Connection& conn) { Update(conn); });
}

void clsSettingEvent::Update(db::Connection& conn)
{
    if (dataCount_ > 0)
        StoreInOwnBatch(conn, [this](logs::StoreBatch& batch) { Update(batch); });
}

// Each overload repeats the row check, since any of them may be called directly.
void clsSettingEvent::Update(logs::StoreBatch& batch)
{
    if (dataCount_ <= 0)
        return;
    // Without an instrument there is no key: the failure is reported with key_ and nothing is
    // written.
    if (!instrument_) {
        error_ = true;
        failLine_ = modMain::LoadReason(logs::kTextSettingsNoInstrument, {key_});
        return;
    }
    try {
        // Only log.Commit() after the loop ends the scope with success; the early return after a
        // failed head lookup and any db::Error thrown below skip it.
        logs::LogScope log(batch);
        db::Connection& conn = log.Connection();
        int64_t head = -1;
        try {
            head = FindEventHead(conn);
        } catch (const db::Error& e) {
            // Without the head row the changes would hang under no instrument: none are stored.
            error_ = true;
            failLine_ = modMain::LoadReason(logs::kTextSettingsNoHeadRow, {key_, e.Text()});
            return;
        }
        const HeadKey key = KeyOf(*instrument_, modelName_);
        // One timestamp serves the head row's Dates and the Dates of every inserted row.
        const QString now = OleDateToDbText(OleNow());
        // An existing head only gets its Dates refreshed; the UPDATE matches by key, so every
        // duplicate head row is refreshed, not just the one found.
        if (head >= 0) {
            StatementCache::Use s = StatementCache::Prepare(conn, QStringLiteral("UPDATE Log_head SET Dates = ?")
                                                                      + kKeyWhere);
            s->Bind(1, now);
            BindKey(*s, 2, key);
            s->Run();
        } else {
            // A new head takes the next free SeqNo; its gas columns come from head_, which SetData
            // never fills, so they hold whatever head_ holds at this time.
            head = logs::NextSeqNo(conn, kHead);
            InsertHead(conn, head, key, instrument_->RomNumber(), head_, now);
        }

        // SeqNos for new rows count up from one NextSeqNo call, so the rows inserted by one Update
        // are consecutive.
        int64_t next = logs::NextSeqNo(conn, kRows);
        // A change is known by its head and change time alone; Pno and SettingData are not
        // compared, so a second change with the same time is never stored.
        StatementCache::Use stored = StatementCache::Prepare(conn, QStringLiteral(
            "SELECT 1 FROM Setting_Event WHERE RelNo = ? AND ChangeDate = ? LIMIT 1"));
        StatementCache::Use insert = StatementCache::Prepare(conn, modMain::InsertSql(
            kRows, {"SeqNo", "RelNo", "Dates", "ChangeDate", "Pno", "SettingData"}));
        for (int i = 0; i < dataCount_; ++i) {
            const SettingChangeRow& row = rows_[static_cast<size_t>(i)];
            const db::Value changeDate = logs::Date(row.ChangeDate);
            // Reset before binding and again after stepping, since the same statement serves every
            // row.
            stored->Reset();
            stored->Bind(1, head).Bind(2, changeDate);
            const bool known = stored->Step();
            stored->Reset();
            if (known)
                continue;  // stored by an earlier download (or an earlier record of this one)
            insert->Reset();
            // Pno is cut to its column; SettingData is bound as the full hexadecimal text.
            insert->Bind(1, next).Bind(2, head).Bind(3, now).Bind(4, changeDate)
                .Bind(5, logs::Text(kRows, "Pno", row.Pno)).Bind(6, row.SettingData);
            insert->Run();
            // next advances only when a row is inserted, so skipped rows leave no gap in SeqNo.
            ++next;
        }
        log.Commit();
    } catch (const db::Error& e) {
        // Any database failure after the head lookup lands here: error_ and the raw error text are
        // set, and Commit is skipped.
        error_ = true;
        failLine_ = e.Text();
    }
}

bool clsSettingEvent::ReLoad()
{
    // An empty path reloads from the program's database.
    return ReLoadOverOwnConnection([this](db::Connection& conn) { return ReLoad(conn); }, EmptyPath::ProgramDatabase);
}

// The head row is found by SeqNo and Model, not by the instrument key; the change rows are found
// by RelNo alone, so they load even when no head row matches.
bool clsSettingEvent::ReLoad(db::Connection& conn)
{
    try {
        db::Statement q = conn.Prepare(QStringLiteral("SELECT * FROM Log_head WHERE SeqNo = ? AND Model = ?"));
        q.Bind(1, seqNo_).Bind(2, modelName_);
        if (q.Step()) {
            // Columns are read by name; each reader returns its default when the column is NULL.
            auto col = [&q](const QString& name) { return q.ColumnIndex(name); };
            auto null = [&](const QString& name) { return q.IsNull(col(name)); };
            auto text = [&](const QString& name, const QString& dflt) { return null(name) ? dflt : q.ColumnText(col(name)); };
            auto whole = [&](const QString& name, int64_t dflt) { return null(name) ? dflt : q.ColumnInt64(col(name)); };
            auto single = [&](const QString& name) {
                // NULL floats read as -101, the same mark the struct defaults use.
                return null(name) ? -101.0f : static_cast<float>(q.ColumnDouble(col(name)));
            };
            // A NULL or unreadable date text gives dflt: OleNow() for Dates, kNoDate for the gas
            // extremes.
            auto date = [&](const QString& name, OleDate dflt) {
                const OleDate d = null(name) ? kNoDate : OleDateFromDbText(q.ColumnText(col(name)));
                return d == kNoDate ? dflt : d;
            };
            SettingEventHead& h = head_;
            h.Names = text("Names", QStringLiteral("Name None"));
            h.Dates = date("Dates", OleNow());
            // NULL IDs read as a single space before passing through EmptyIdPlaceholder.
            h.UserID = modMain::EmptyIdPlaceholder(text("UserID", " "), 0);
            h.StationID = modMain::EmptyIdPlaceholder(text("StationID", " "), 1);
            h.SerialNo = modMain::EmptyIdPlaceholder(text("SerialNo", " "), 2);
            h.Interval = static_cast<int32_t>(whole("Interval", 0));
            h.Sampling = static_cast<int16_t>(whole("Sampling", 0));
            h.Dcount = static_cast<int32_t>(whole("Dcount", 0));
            h.LunchBreak = static_cast<int16_t>(whole("LunchBreak", 0));
            h.FolderID = text("FolderID", QStringLiteral("00/00"));
            // The six range columns map to Range[0..5] in this order; NULL gives -101.
            static const char* const kRanges[] = {"LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi"};
            for (size_t i = 0; i < 6; ++i)
                h.Range[i] = static_cast<int32_t>(whole(kRanges[i], -101));
            for (int n = 1; n <= 2; ++n) {
                SettingEventGas& g = h.Gas[static_cast<size_t>(n - 1)];
                // Builds column names such as Gas1Name or Gas2LoFlag.
                auto c = [n](const char* field) { return QStringLiteral("Gas%1%2").arg(n).arg(QLatin1String(field)); };
                g.Name = text(c("Name"), QString());
                g.Unit = text(c("Unit"), QString());
                g.Full = single(c("Full"));
                g.Desit = single(c("Desit"));
                g.Point = static_cast<int16_t>(whole(c("Point"), -101));
                g.Avr = single(c("Avr"));
                g.Max = single(c("Max"));
                g.Min = single(c("Min"));
                g.MaxDate = date(c("MaxDate"), kNoDate);
                g.MinDate = date(c("MinDate"), kNoDate);
                // A NULL Enable counts as enabled; otherwise any nonzero value does.
                g.Enable = null(c("Enable")) || q.ColumnInt64(col(c("Enable"))) != 0;
                g.Warning = single(c("Warning"));
                g.Alarm = single(c("Alarm"));
                g.Stel = single(c("Stel"));
                g.Twa = single(c("Twa"));
                g.Ratio = single(c("Ratio"));
                // NULL gives -101 here, not the struct's default of 0.
                g.LoFlag = static_cast<int16_t>(whole(c("LoFlag"), -101));
            }
        }

        // The change rows of the log, also when its head row is gone; all of them.
        db::Statement r = conn.Prepare(QStringLiteral(
            "SELECT SeqNo, Pno, ChangeDate, SettingData FROM Setting_Event WHERE RelNo = ? ORDER BY SeqNo"));
        r.Bind(1, seqNo_);
        std::vector<SettingChangeRow> rows;
        while (r.Step()) {
            SettingChangeRow row;
            row.SeqNo = r.ColumnInt64(0);
            row.Pno = r.ColumnText(1);  // Null reads as empty text
            const OleDate changed = r.IsNull(2) ? kNoDate : OleDateFromDbText(r.ColumnText(2));
            // A missing or unreadable change date becomes kClearedDate, as in a freshly made row.
            row.ChangeDate = changed == kNoDate ? modBinaryDump::kClearedDate : changed;
            row.SettingData = r.ColumnText(3);
            rows.push_back(std::move(row));
        }
        // With no stored rows, rows_ and dataCount_ stay as they were. For example, with 5 rows
        // held and 3 stored, dataCount_ becomes 3 and rows_ keeps 5 rows, the old fourth and fifth
        // at the end.
        if (!rows.empty()) {
            // Rows beyond the new count keep what they held.
            dataCount_ = static_cast<int>(rows.size());
            if (rows_.size() > rows.size())
                std::move(rows_.begin() + static_cast<std::ptrdiff_t>(rows.size()), rows_.end(), std::back_inserter(rows));
            rows_ = std::move(rows);
        }
        // True also when neither a head row nor any change rows were found.
        return true;
    } catch (const db::Error& e) {
        // Only failLine_ is set; error_ stays as it was.
        failLine_ = e.Text();
        return false;
    }
}
