// The two database operations of clsInstrument: the latest calibration and bump-test rows of
// the instrument, and the instrument recorded with a stored log.
#include "instrument/clsInstrument.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/modMain.h"
#include "instrument/TextNumbers.h"
#include "platform/db/Sqlite.h"

#include <QFileInfo>

#include <limits>

namespace {

// Width that the station, user and serial IDs are cut to, both for binding and for the lookup key,
// so that a stored ID and the key compare equal.
constexpr int kIdSize = 20;
constexpr int kGasNameSize = 20;
constexpr int kUnitSize = 5;

// Dates bound as the database stores them. The "no value" date -101 is a real day
// (1899-09-20) and is written as such, so that a reader gets -101 back.
QString DateText(OleDate value)
{
    if (value == kNoDate)
        return QStringLiteral("1899-09-20 00:00:00");
    // Any other date goes through OleDateToDbText; when that gives empty text, BindDate writes
    // NULL instead of an empty string.
    return OleDateToDbText(value);
}

void BindDate(db::Statement& st, int index, OleDate value)
{
    const QString text = DateText(value);
    if (text.isEmpty())
        st.BindNull(index);
    else
        st.Bind(index, text);
}

// The identity of one instrument as the latest-results tables key it.
struct InstrumentKey {
    // HistoryUpdate fills each field already cut to kIdSize, so the WHERE in ReplaceLatestRow
    // compares like with like.
    QString station;
    QString user;
    QString serial;
};

// Replaces the instrument's row of a latest-results table: deletes the row found for the
// instrument, numbers the new row after the largest SeqNo and inserts it. bindRow binds the
// columns after SeqNo, UserID, SerialNo, StationID, WriteDates (parameters 6 and on).
template <typename BindRow>
void ReplaceLatestRow(db::Connection& conn, const QString& table, const QString& columns,
                      int valueCount, const InstrumentKey& key, BindRow bindRow)
{
    // The query is stepped once, so if several rows match the key only the first one returned is
    // deleted.
    db::Statement find = conn.Prepare(
        QStringLiteral("SELECT SeqNo FROM %1 WHERE StationID = ? AND UserID = ? AND SerialNo = ?")
            .arg(table));
    find.Bind(1, key.station).Bind(2, key.user).Bind(3, key.serial);
    if (find.Step()) {
        const int64_t found = find.ColumnInt64(0);
        db::Statement del = conn.Prepare(QStringLiteral("DELETE FROM %1 WHERE SeqNo = ?").arg(table));
        del.Bind(1, found);
        del.Run();
    }

    // SeqNo is computed after the delete. For example, with rows 1..5 where 5 is this instrument's
    // row, MAX becomes 4 and the new row gets 5 again. On an empty table MAX is NULL and the row
    // gets 1.
    db::Statement max = conn.Prepare(QStringLiteral("SELECT MAX(SeqNo) FROM %1").arg(table));
    int64_t seqNo = 1;
    if (max.Step() && !max.IsNull(0))
        seqNo = max.ColumnInt64(0) + 1;

    // valueCount must equal the number of names in columns. For example, the calibration table has
    // 5 fixed columns, CalLimit and 2 x (5 + 4) gas columns, which gives 24 marks.
    QString marks = QStringLiteral("?");
    for (int i = 1; i < valueCount; ++i)
        marks += QStringLiteral(",?");
    db::Statement ins = conn.Prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks));
    // Parameters 1 to 5 follow the order of the column list, so the list must start with
    // SeqNo,UserID,SerialNo,StationID,WriteDates.
    ins.Bind(1, seqNo);
    ins.BindText(2, key.user, kIdSize);
    ins.BindText(3, key.serial, kIdSize);
    ins.BindText(4, key.station, kIdSize);
    BindDate(ins, 5, OleNow());
    bindRow(ins);
    ins.Run();
}

// Gas columns shared by both tables: Name, Desit, Point, Unit, Enable.
void BindGasHead(db::Statement& st, int first, const clsInstrument& inst, int gas)
{
    // Fills parameters first to first+4. The name is cut to 20 characters and the unit to 5.
    st.BindText(first, inst.gasName(gas), kGasNameSize);
    st.BindSingle(first + 1, inst.GasDesit(gas));
    st.Bind(first + 2, static_cast<int>(inst.GasPoint(gas)));
    st.BindText(first + 3, inst.GasUnit(gas), kUnitSize);
    st.BindBool(first + 4, inst.GasEnabled(gas));
}

// Each name starts with a comma so the result can be appended to the fixed column list. For
// channels 1 and 2 it gives the five head fields and then the tail. For example, a tail of 4 gives
// ",Gas1Name,...,Gas1After,Gas2Name,...", which is 18 names.
QString GasColumns(const char* const* tail, int tailCount)
{
    QString columns;
    for (int n = 1; n <= 2; ++n) {
        for (const char* head : {"Name", "Desit", "Point", "Unit", "Enable"})
            columns += QStringLiteral(",Gas%1%2").arg(n).arg(QLatin1String(head));
        for (int i = 0; i < tailCount; ++i)
            columns += QStringLiteral(",Gas%1%2").arg(n).arg(QLatin1String(tail[i]));
    }
    return columns;
}

}  // namespace

namespace {

// Runs work on a connection that open() makes; false with the reason when either throws.
template <typename Open, typename Work>
bool WithConnection(Open open, Work work, QString* errorText)
{
    // open() runs inside the try, so a failure to open is reported through errorText just like a
    // failure in work. Only db::Error is caught.
    try {
        db::Connection conn = open();
        return work(conn);
    } catch (const db::Error& e) {
        if (errorText)
            *errorText = e.Text();
        return false;
    }
}

bool IsDatabaseFile(const QString& path, QString* errorText)
{
    // An empty path, or a path that is not a regular file, returns false before any connection is
    // attempted.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return true;
    if (errorText)
        *errorText = modMain::LoadReason(kTextDatabaseFileMissing, {path});
    return false;
}

}  // namespace

bool clsInstrument::HistoryUpdate(QString* errorText) const
{
    // Uses the program's default database. The overload below takes an explicit file instead.
    return WithConnection([] { return modMain::OpenDatabase(); },
                          [&](db::Connection& conn) { return HistoryUpdate(conn, errorText); }, errorText);
}

bool clsInstrument::HistoryUpdate(const QString& databasePath, QString* errorText) const
{
    if (!IsDatabaseFile(databasePath, errorText))
        return false;
    return WithConnection([&] { return db::Connection::Open(databasePath); },
                          [&](db::Connection& conn) { return HistoryUpdate(conn, errorText); }, errorText);
}

bool clsInstrument::HistoryUpdate(db::Connection& conn, QString* errorText) const
{
    // The key is looked up as the row stores it, cut to the column's size: an ID compared uncut
    // would never find its own row again and every call would add one more.
    const InstrumentKey key{db::CutText(modMain::IdForStorage(StationID(), 1), kIdSize),
                            db::CutText(modMain::IdForStorage(UserID(), 0), kIdSize),
                            db::CutText(modMain::EmptyIdPlaceholder(SerialNo(), 2), kIdSize)};
    // Commit is reached only after every table write succeeds. On a db::Error it is skipped and
    // the reason is returned with false.
    try {
        db::Transaction tx(conn);

        static const char* const calTail[] = {"AutoCal", "CalDate", "Before", "After"};
        ReplaceLatestRow(conn, QStringLiteral("cLatestHist"),
                         QStringLiteral("SeqNo,UserID,SerialNo,StationID,WriteDates,CalLimit") +
                             GasColumns(calTail, 4),
                         24, key, [this](db::Statement& st) {
                             st.Bind(6, static_cast<int>(CalLimit()));
                             for (int g = 0; g < kGasChannels; ++g) {
                                 // Each channel uses 9 parameters. Channel 0 fills 7 to 15 and
                                 // channel 1 fills 16 to 24, which ends exactly at the 24 values
                                 // declared above.
                                 const int first = 7 + 9 * g;
                                 BindGasHead(st, first, *this, g);
                                 st.BindSingle(first + 5, AutoCalib(g));
                                 BindDate(st, first + 6, CalibDate(g));
                                 st.BindSingle(first + 7, CalibBefore(g));
                                 st.BindSingle(first + 8, CalibAfter(g));
                             }
                         });

        // The bump table is written only when BumpFunction is 1. Otherwise any existing
        // cLatestBumpHist row for the instrument is left as it was.
        if (BumpFunction() == 1) {
            static const char* const bumpTail[] = {"Concentration", "BumpDate", "Result"};
            ReplaceLatestRow(conn, QStringLiteral("cLatestBumpHist"),
                             QStringLiteral("SeqNo,UserID,SerialNo,StationID,WriteDates,BumpLimit") +
                                 GasColumns(bumpTail, 3),
                             22, key, [this](db::Statement& st) {
                                 st.Bind(6, static_cast<int>(BumpLimit()));
                                 for (int g = 0; g < kGasChannels; ++g) {
                                     // Each channel uses 8 parameters here: 7 to 14 and 15 to 22,
                                     // matching the 22 values.
                                     const int first = 7 + 8 * g;
                                     BindGasHead(st, first, *this, g);
                                     st.BindSingle(first + 5, BumpConcentration(g));
                                     BindDate(st, first + 6, BumpDates(g));
                                     st.BindSingle(first + 7, BumpResult(g));
                                 }
                             });
        }
        tx.Commit();
        return true;
    } catch (const db::Error& e) {
        if (errorText)
            *errorText = e.Text();
        return false;
    }
}

bool clsInstrument::LoadDatabase(int32_t SeqNo, const QString& Model, QString* errorText)
{
    return WithConnection([] { return modMain::OpenDatabase(); },
                          [&](db::Connection& conn) { return LoadDatabase(conn, SeqNo, Model, errorText); },
                          errorText);
}

bool clsInstrument::LoadDatabase(const QString& databasePath, int32_t SeqNo, const QString& Model,
                                 QString* errorText)
{
    if (!IsDatabaseFile(databasePath, errorText))
        return false;
    return WithConnection([&] { return db::Connection::Open(databasePath); },
                          [&](db::Connection& conn) { return LoadDatabase(conn, SeqNo, Model, errorText); },
                          errorText);
}

bool clsInstrument::LoadDatabase(db::Connection& conn, int32_t SeqNo, const QString& Model, QString* errorText)
{
    // Gas1 to Gas3 go to the three gas records; Gas4 to Gas6 have no record in the model.
    static const char* const gasFields[] = {"Name", "Desit", "Point", "Unit", "Full", "Enable",
                                            "Max", "Min", "Avr", "MaxDate", "MinDate"};
    // Must equal the length of gasFields, because the column of a record is computed from it.
    constexpr int kGasFieldCount = 11;
    QString columns = QStringLiteral("UserID,StationID,SerialNo,Interval");
    for (int n = 1; n <= kGasRecords; ++n)
        for (const char* field : gasFields)
            columns += QStringLiteral(",Gas%1%2").arg(n).arg(QLatin1String(field));

    try {
        db::Statement q = conn.Prepare(
            QStringLiteral("SELECT %1 FROM Log_Head WHERE SeqNo = ? AND Model = ?").arg(columns));
        q.Bind(1, static_cast<int64_t>(SeqNo)).Bind(2, Model);
        // When no log row matches SeqNo and Model, false is returned without setting errorText,
        // and the model is left unchanged.
        if (!q.Step())
            return false;

        auto text = [&q](int c, const QString& ifNull) { return q.IsNull(c) ? ifNull : q.ColumnText(c); };
        auto single = [&q](int c, float ifNull) {
            return q.IsNull(c) ? ifNull : static_cast<float>(q.ColumnDouble(c));
        };
        auto date = [&q](int c) { return q.IsNull(c) ? kNoDate : OleDateFromDbText(q.ColumnText(c)); };
        // A value outside the int16_t range throws db::Error, which the catch below turns into
        // false. Fields written before that column, such as the IDs, keep their new values.
        auto int16 = [&q](int c) -> Int {
            if (q.IsNull(c))
                return 0;
            const int64_t v = q.ColumnInt64(c);
            if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
                throw db::Error(modMain::LoadReason(kTextNotA16BitInteger, {q.ColumnName(c), qlonglong(v)}));
            return static_cast<Int>(v);
        };
        const QString blank = QStringLiteral(" ");

        // Stored directly: loading a log raises no change flag.
        w_.UserID = modMain::EmptyIdPlaceholder(text(0, blank), 0);
        w_.StationID = modMain::EmptyIdPlaceholder(text(1, blank), 1);
        w_.SerialNo = modMain::EmptyIdPlaceholder(text(2, blank), 2);
        // Written to w_ directly, so the OnChange flag check of Intervals does not run.
        w_.Intervals = int16(3);
        for (int g = 0; g < kGasRecords; ++g) {
            // With 11 fields per record, record 0 reads columns 4 to 14, record 1 reads 15 to 25
            // and record 2 reads 26 to 36, after UserID, StationID, SerialNo and Interval.
            const int c = 4 + g * kGasFieldCount;
            GasRecord& record = gas_[static_cast<size_t>(g)];
            record.gasName = modMain::EmptyIdPlaceholder(text(c, blank), 4);
            record.GasDesit = single(c + 1, 0.0f);
            record.GasPoint = int16(c + 2);
            record.GasUnit = text(c + 3, blank);
            record.GasFullScale = single(c + 4, 0.0f);
            // A NULL Enable column loads as true, unlike the table default of false used by
            // ClearDatas.
            record.GasEnabled = q.IsNull(c + 5) ? true : q.ColumnBool(c + 5);
            // NULL log statistics load as -101, and NULL log dates load as kNoDate.
            record.LogMax = single(c + 6, -101.0f);
            record.LogMin = single(c + 7, -101.0f);
            record.LogAvr = single(c + 8, -101.0f);
            record.LogMaxDate = date(c + 9);
            record.LogMinDate = date(c + 10);
        }
        return true;
    } catch (const db::Error& e) {
        if (errorText)
            *errorText = e.Text();
        return false;
    }
}
