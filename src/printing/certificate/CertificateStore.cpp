/*
 * Reads and writes the stored reports of T_CERTIFICATE and gives out their running numbers.
 * LoadDraft looks for the calibration's own row through FindOwn. When there is none, it starts
 * from the newest report's texts, the database's identity and the number NextNumber would give
 * now. StoreReport repeats that search inside one transaction, then either replaces the found
 * row's texts and key fields, or writes the counter in M_RIGHTUSE and inserts a new row under a
 * number computed again. A db::Error thrown in StoreReport becomes its error text, with nothing
 * else of the result kept.
 */
#include "printing/certificate/CertificateStore.h"

#include "core/DatabaseSchema.h"
#include "core/modMain.h"
#include "platform/db/Sqlite.h"
#include "printing/certificate/TextNumbers.h"

namespace certificate {

namespace {

const QString kCounter = QStringLiteral("CERTIFICATE_COUNT");
// Texts in TextBox order. kSelect lists them right after C_NUMBER and CERTIFICATE, so text i is
// result column 2 + i, and the UPDATE and INSERT bind them in this same order.
const char* const kTextColumns[kTypedTextCount] = {"LABO_NAME",     "LABO_ADDRESS", "STANDARD", "TRACEABILITY",
                                              "ENVIRONMENTAL", "OBSERVATIONS", "EXECUTOR"};
const QString kSelect = QStringLiteral(
    "SELECT C_NUMBER, CERTIFICATE, LABO_NAME, LABO_ADDRESS, STANDARD, TRACEABILITY, ENVIRONMENTAL, "
    "OBSERVATIONS, EXECUTOR FROM T_CERTIFICATE ");

// Expects a row of kSelect: text i is read from column 2 + i, past C_NUMBER and CERTIFICATE.
void ReadTexts(db::Statement& q, ReportTexts& texts)
{
    for (int i = 0; i < kTypedTextCount; ++i)
        texts[size_t(i)] = q.ColumnText(2 + i);  // a Null text reads as the empty text
}

// The next running number: past the counter and past every stored report, so neither a counter
// left behind nor one that is missing or unreadable can give out a number twice.
int64_t NextNumber(db::Connection& conn)
{
    int64_t counter = 0;
    db::Statement c = conn.Prepare(QStringLiteral("SELECT ADMIN FROM M_RIGHTUSE WHERE OBJECT = ?"));
    c.Bind(1, kCounter);
    if (c.Step()) {
        bool ok = false;
        // The counter is kept as text in ADMIN; a missing row or a text that is not a number
        // leaves it at 0, so only the highest C_NUMBER counts. Example: counter "41" and highest
        // stored number 57 give 58.
        const int64_t value = c.ColumnText(0).trimmed().toLongLong(&ok);
        if (ok)
            counter = value;
    }
    db::Statement m = conn.Prepare(QStringLiteral("SELECT MAX(C_NUMBER) FROM T_CERTIFICATE"));
    m.Step();
    return std::max(counter, m.ColumnInt64(0)) + 1;
}

// Reads the calibration's own stored report into `draft`, if there is one.
bool FindOwn(db::Connection& conn, const ReportKey& key, Draft& draft)
{
    // "SerialNo IS NULL" sorts a full four-field match (0) before an older row matched by RelNo
    // and SeqNo alone (1); among equals the highest C_NUMBER comes first, and LIMIT 1 keeps that
    // one.
    db::Statement q = conn.Prepare(
        kSelect + QStringLiteral("WHERE RelNo = ? AND SeqNo = ? AND ((SerialNo = ? AND CalDate = ?) OR "
                                 "(SerialNo IS NULL AND CalDate IS NULL)) "
                                 "ORDER BY SerialNo IS NULL, C_NUMBER DESC LIMIT 1"));
    q.Bind(1, key.relNo).Bind(2, key.seqNo).Bind(3, key.serial).Bind(4, key.calDate);
    if (!q.Step())
        return false;
    // existing tells StoreReport to update this row rather than insert a new one.
    draft.existing = true;
    draft.number = q.ColumnInt64(0);
    draft.identity = q.ColumnText(1);
    ReadTexts(q, draft.texts);
    return true;
}

}  // namespace

QString ReportNumber(const QString& identity, int64_t number)
{
    return identity + QLatin1Char('-') + QString::number(number);
}

Draft LoadDraft(db::Connection& conn, const ReportKey& key, const QString& databaseGuid)
{
    Draft draft;
    if (FindOwn(conn, key, draft))
        return draft;
    // No own report: the newest report lends its texts so the editor starts from the last typed
    // ones. The number is only what a new report would take now; StoreReport computes it again
    // when storing.
    db::Statement newest = conn.Prepare(kSelect + QStringLiteral("ORDER BY C_NUMBER DESC LIMIT 1"));
    if (newest.Step())
        ReadTexts(newest, draft.texts);
    draft.identity = databaseGuid;
    draft.number = NextNumber(conn);
    return draft;
}

StoreResult StoreReport(db::Connection& conn, const ReportKey& key, const Draft& draft, const ReportTexts& texts,
                        const QString& databaseGuid)
{
    StoreResult result;
    const int executorSize = modMain::ColumnSize(QStringLiteral("T_CERTIFICATE"), QStringLiteral("EXECUTOR"));
    try {
        conn.SetBusyTimeout(2000);
        db::Transaction tx(conn);
        // Another connection may have stored this calibration's report since the draft was read
        // (its writer decided "none yet" as well): that report is the one, not a second number.
        Draft own = draft;
        // A copy, so the caller's draft stays as read; the search runs again inside the
        // transaction to see a report stored meanwhile.
        if (!own.existing)
            FindOwn(conn, key, own);
        if (own.existing) {
            QString sql = QStringLiteral("UPDATE T_CERTIFICATE SET ");
            for (int i = 0; i < kTypedTextCount; ++i)
                sql += QString::fromLatin1(kTextColumns[i]) + QStringLiteral(" = ?, ");
            // Writing SerialNo and CalDate gives a row matched by RelNo and SeqNo alone its two
            // key fields. The WHERE also demands RelNo and SeqNo, so Changes() is 1 only while
            // this calibration's row still exists.
            sql += QStringLiteral("SerialNo = ?, CalDate = ? WHERE C_NUMBER = ? AND RelNo = ? AND SeqNo = ?");
            db::Statement u = conn.Prepare(sql);
            for (int i = 0; i < kTypedTextCount; ++i)
                u.BindText(i + 1, texts[size_t(i)], i == Executor ? executorSize : 0);
            u.Bind(8, key.serial).Bind(9, key.calDate).Bind(10, own.number).Bind(11, key.relNo).Bind(12, key.seqNo);
            u.Run();
            if (conn.Changes() != 1) {
                result.error = modMain::LoadReason(kTextReportGone, {ReportNumber(own.identity, own.number)});
                return result;
            }
            result.number = own.number;
            result.identity = own.identity;
        } else {
            // A new report's number is "identity-number", so without the database's identity no
            // number is given out.
            if (databaseGuid.isEmpty()) {
                result.error = modMain::LoadReason(kTextNoIdentity);
                return result;
            }
            // Computed inside the transaction rather than taken from the draft, so a number stored
            // by another connection since the draft was read is passed over.
            const int64_t n = NextNumber(conn);
            db::Statement counter = conn.Prepare(QStringLiteral("UPDATE M_RIGHTUSE SET ADMIN = ? WHERE OBJECT = ?"));
            counter.Bind(1, QString::number(n)).Bind(2, kCounter).Run();
            // No row changed means there is no counter row yet, so it is inserted with the same
            // value.
            if (conn.Changes() == 0) {
                conn.Prepare(QStringLiteral("INSERT INTO M_RIGHTUSE (OBJECT, ADMIN) VALUES (?, ?)"))
                    .Bind(1, kCounter)
                    .Bind(2, QString::number(n))
                    .Run();
            }
            QStringList columns{QStringLiteral("RelNo"), QStringLiteral("SeqNo"), QStringLiteral("C_NUMBER"),
                                QStringLiteral("CERTIFICATE")};
            for (const char* c : kTextColumns)
                columns << QString::fromLatin1(c);
            columns << QStringLiteral("SerialNo") << QStringLiteral("CalDate");
            db::Statement ins = conn.Prepare(modMain::InsertSql(QStringLiteral("T_CERTIFICATE"), columns));
            // Placeholders follow columns: the four key-like columns at 1 to 4, the seven texts at
            // 5 to 11, SerialNo and CalDate at 12 and 13.
            ins.Bind(1, key.relNo).Bind(2, key.seqNo).Bind(3, n).Bind(4, databaseGuid);
            for (int i = 0; i < kTypedTextCount; ++i)
                ins.BindText(5 + i, texts[size_t(i)], i == Executor ? executorSize : 0);
            ins.Bind(12, key.serial).Bind(13, key.calDate);
            ins.Run();
            result.number = n;
            result.identity = databaseGuid;
        }
        // Reached only when every statement ran; each earlier return or throw leaves before
        // Commit.
        tx.Commit();
        result.ok = true;
    } catch (const db::Error& e) {
        // Cleared so that a number or identity set before the throw is not returned alongside the
        // error; ok stays false.
        result = StoreResult{};
        result.error = e.Text();
    }
    return result;
}

}  // namespace certificate
