// The store's numbering on its own: a read-only database, a missing counter row, an older
// database that gets the two added columns, and a report stored before them.
#include "CertificateFixture.h"

#include "printing/certificate/CertificateStore.h"
#include "support/ReasonTexts.h"

using namespace certificate;

namespace {

const ReportKey kKey{7, 11, QStringLiteral("SN-1"), QStringLiteral("2026-03-02 09:15:00")};
const ReportTexts kTexts{QStringLiteral("Lab"), {}, {}, {}, {}, {}, QStringLiteral("Exec")};

}  // namespace

TEST_F(CertificateFixture, AReadOnlyDatabaseNumbersNothing)
{
    db::Connection conn = Open();
    const Draft draft = LoadDraft(conn, kKey, guid);
    ASSERT_EQ(draft.number, 1);
    conn.Execute(QStringLiteral("PRAGMA query_only = ON"));
    const StoreResult r = StoreReport(conn, kKey, draft, kTexts, guid);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T_CERTIFICATE"), "0");
    EXPECT_EQ(Scalar("SELECT ADMIN FROM M_RIGHTUSE WHERE OBJECT = 'CERTIFICATE_COUNT'"), "0");
}

TEST_F(CertificateFixture, AMissingCounterRowIsMadeAgainWithoutGivingANumberTwice)
{
    db::Connection conn = Open();
    ASSERT_TRUE(StoreReport(conn, kKey, LoadDraft(conn, kKey, guid), kTexts, guid).ok);
    conn.Execute(QStringLiteral("DELETE FROM M_RIGHTUSE WHERE OBJECT = 'CERTIFICATE_COUNT'"));
    const ReportKey other{7, 12, kKey.serial, kKey.calDate};
    const Draft draft = LoadDraft(conn, other, guid);
    EXPECT_FALSE(draft.existing);
    EXPECT_EQ(draft.number, 2);
    EXPECT_EQ(draft.texts, kTexts);  // the newest report's texts
    const StoreResult r = StoreReport(conn, other, draft, kTexts, guid);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(Scalar("SELECT ADMIN FROM M_RIGHTUSE WHERE OBJECT = 'CERTIFICATE_COUNT'"), "2");
}

TEST_F(CertificateFixture, NumbersGoPastThirtyTwoThousand)
{
    db::Connection conn = Open();
    conn.Execute(QStringLiteral("UPDATE M_RIGHTUSE SET ADMIN = '32767' WHERE OBJECT = 'CERTIFICATE_COUNT'"));
    const StoreResult r = StoreReport(conn, kKey, LoadDraft(conn, kKey, guid), kTexts, guid);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.number, 32768);
    EXPECT_EQ(ReportNumber(r.identity, r.number), guid + QStringLiteral("-32768"));
}

TEST_F(CertificateFixture, AnOlderDatabaseGetsTheAddedColumnsAndItsReportsKeepTheirNumbers)
{
    {
        db::Connection conn = Open();
        conn.Execute(QStringLiteral("DROP TABLE T_CERTIFICATE"));
        conn.Execute(QStringLiteral("CREATE TABLE T_CERTIFICATE (C_NUMBER INTEGER PRIMARY KEY, CERTIFICATE TEXT, "
                                    "SeqNo INTEGER, RelNo INTEGER, LABO_NAME TEXT, LABO_ADDRESS TEXT, STANDARD TEXT, "
                                    "TRACEABILITY TEXT, ENVIRONMENTAL TEXT, OBSERVATIONS TEXT, EXECUTOR TEXT)"));
        conn.Execute(QStringLiteral("INSERT INTO T_CERTIFICATE (C_NUMBER, CERTIFICATE, SeqNo, RelNo, LABO_NAME) "
                                    "VALUES (5, 'old-identity', 11, 7, 'Old lab')"));
        EXPECT_TRUE(modMain::UpgradeDatabase(conn).isEmpty());
        EXPECT_TRUE(conn.HasColumn(QStringLiteral("T_CERTIFICATE"), QStringLiteral("SerialNo")));
        EXPECT_TRUE(conn.HasColumn(QStringLiteral("T_CERTIFICATE"), QStringLiteral("CalDate")));
    }
    db::Connection conn = Open();
    // A report stored before the columns matches by its RelNo and SeqNo and keeps its number...
    const Draft old = LoadDraft(conn, kKey, guid);
    EXPECT_TRUE(old.existing);
    EXPECT_EQ(ReportNumber(old.identity, old.number), QStringLiteral("old-identity-5"));
    EXPECT_EQ(old.texts[LaboName], QStringLiteral("Old lab"));
    ASSERT_TRUE(StoreReport(conn, kKey, old, kTexts, guid).ok);
    // ...and from its next storing on it belongs to that calibration only.
    const ReportKey later{kKey.relNo, kKey.seqNo, kKey.serial, QStringLiteral("2026-09-09 10:00:00")};
    const Draft fresh = LoadDraft(conn, later, guid);
    EXPECT_FALSE(fresh.existing);
    EXPECT_EQ(fresh.number, 6);
    EXPECT_EQ(Scalar("SELECT SerialNo || ' ' || CalDate FROM T_CERTIFICATE WHERE C_NUMBER = 5"),
              QStringLiteral("SN-1 2026-03-02 09:15:00"));
}

// Two writers, each on its own connection to the one file, read the draft before either stored:
// both saw no report of the calibration. The one that stores second stores the same report, under
// the first one's number, with its own texts; it numbers no second report.
TEST_F(CertificateFixture, TwoWritersOfOneCalibrationGetOneNumber)
{
    db::Connection first = Open();
    db::Connection second = Open();
    const Draft firstDraft = LoadDraft(first, kKey, guid);
    const Draft secondDraft = LoadDraft(second, kKey, guid);
    ASSERT_FALSE(secondDraft.existing);

    const StoreResult a = StoreReport(first, kKey, firstDraft, kTexts, guid);
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    const ReportTexts otherTexts{QStringLiteral("Other lab"), {}, {}, {}, {}, {}, QStringLiteral("Other")};
    const StoreResult b = StoreReport(second, kKey, secondDraft, otherTexts, guid);
    ASSERT_TRUE(b.ok) << b.error.toStdString();

    EXPECT_EQ(ReportNumber(b.identity, b.number).toStdString(), ReportNumber(a.identity, a.number).toStdString());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T_CERTIFICATE").toStdString(), "1");
    EXPECT_EQ(Scalar("SELECT LABO_NAME FROM T_CERTIFICATE").toStdString(), "Other lab");
    EXPECT_EQ(Scalar("SELECT ADMIN FROM M_RIGHTUSE WHERE OBJECT = 'CERTIFICATE_COUNT'").toStdString(), "1");
    // The next calibration still takes the next number.
    const ReportKey next{kKey.relNo, kKey.seqNo + 1, kKey.serial, kKey.calDate};
    const StoreResult c = StoreReport(second, next, LoadDraft(second, next, guid), kTexts, guid);
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    EXPECT_EQ(c.number, a.number + 1);
}

// A database without an identity numbers no report, and says why in the user's language.
TEST_F(CertificateFixture, ADatabaseWithoutIdentityNumbersNothingAndSaysWhyInEachLanguage)
{
    const struct {
        const char* language;
        QString told;
    } cases[] = {
        {"JP", QStringLiteral("データベースに識別子がないため、成績書番号を発行できません。")},
        {"EN", QStringLiteral("The database has no identity, so no report number can be issued.")},
    };
    for (const auto& c : cases) {
        const testsupport::InLanguage language(c.language);
        db::Connection conn = Open();
        const StoreResult r = StoreReport(conn, kKey, LoadDraft(conn, kKey, QString()), kTexts, QString());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.toStdString(), c.told.toStdString()) << c.language;
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T_CERTIFICATE"), "0");
}
