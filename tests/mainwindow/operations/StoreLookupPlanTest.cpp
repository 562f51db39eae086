// A download's store on a database that holds many logs already: every statement it runs finds
// its rows through an index (or the table's key), so storing a few logs does not read every stored
// one.
#include "Fakes.h"
#include "support/QueryPlan.h"
#include "support/TrendFixture.h"

#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/StoreSequence.h"

#include <QRegularExpression>
#include <QSet>

using namespace operations;

namespace {

class StoreLookupPlan : public TrendFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TrendFixture::SetUp());
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        // Logs of other instruments of the same model, of every kind a download stores.
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Transaction tx(conn);
        db::Statement head = conn.Prepare(QStringLiteral(
            "INSERT INTO Log_Head (SeqNo, Names, Dates, UserID, StationID, SerialNo, Types, Model, FolderID) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 'ZL-4', '01/19')"));
        int64_t seqNo = 1;
        for (int instrument = 0; instrument < 20; ++instrument)
            for (int types : {1, 2, 5, 6, 7, 8, 9, 10, 11, 13, 14})
                for (int n = 0; n < 5; ++n) {
                    head.Reset();
                    head.Bind(1, seqNo).Bind(2, QStringLiteral("Other%1").arg(seqNo))
                        .Bind(3, QStringLiteral("2019-01-%1 08:00:00").arg(1 + n, 2, 10, QLatin1Char('0')))
                        .Bind(4, QStringLiteral("U%1").arg(instrument)).Bind(5, QStringLiteral("S%1").arg(instrument))
                        .Bind(6, QStringLiteral("OTHER%1").arg(instrument)).Bind(7, int64_t(types));
                    head.Run();
                    ++seqNo;
                }
        tx.Commit();
    }
    void TearDown() override
    {
        modMain::SetMessageLanguageOverride(QString());
        TrendFixture::TearDown();
    }

    fakes::FakeLink link;
    fakes::FakeHost host;
    clsInstrument instrument;
};

TEST_F(StoreLookupPlan, EveryStatementOfTheStoreFindsItsRowsThroughAnIndex)
{
    const QString standard = dir_.filePath(QStringLiteral("ZL4.DAT"));
    const QString snapshots = dir_.filePath(QStringLiteral("Snap.DAT"));
    ASSERT_TRUE(imagetest::WriteImageFile(standard, imagetest::StandardImage().image));
    ASSERT_TRUE(imagetest::WriteImageFile(snapshots, imagetest::SnapshotImage().image));
    QStringList statements;
    {
        StatementLog log;
        for (int pass = 0; pass < 2; ++pass) {  // the second pass finds every log stored
            StoreSequence stores(link, host);
            const StoreReport report = stores.Run(standard, instrument);
            EXPECT_FALSE(report.AnyFailed()) << pass;
            EXPECT_EQ(StoreSnapShots(snapshots, link, host, instrument), StoreOutcome::Stored) << pass;
        }
        statements = log.Statements();
    }
    QSet<QString> seen;
    int lookups = 0;
    int detailChecks = 0;
    int storedChecks = 0;
    db::Connection conn = db::Connection::Open(dbPath_);
    for (const QString& sql : statements) {
        if (seen.contains(sql))
            continue;
        seen.insert(sql);
        // The schema, read once as a connection opens, is no table of the store.
        if (sql.contains(QStringLiteral("sqlite_master")))
            continue;
        // Nor is the database's identity (a table of two rows), read once a batch for the file
        // journal that names it.
        if (sql.contains(QStringLiteral("FROM M_RIGHTUSE")))
            continue;
        const QString plan = QueryPlan(conn, sql);
        EXPECT_FALSE(plan.contains(QStringLiteral("SCAN"))) << sql.toStdString() << " -> " << plan.toStdString();
        // Whether an event, history entry or setting change is stored already: among its head's
        // rows, not among every row of the table.
        if (sql.contains(QStringLiteral("WHERE RelNo = ?"))) {
            ++detailChecks;
            // ...and among those, by its date: an instrument's head gathers the rows of years.
            static const QRegularExpression byHeadAndDate(QStringLiteral(R"(\(RelNo=\? AND \w*Dates?=\?\))"));
            EXPECT_TRUE(plan.contains(byHeadAndDate))
                << sql.toStdString() << " -> " << plan.toStdString();
        }
        // An instrument's head row of its events, histories or setting changes, and whether a
        // log is stored: found among the instrument's rows, not among every head of the type.
        if (sql.contains(QStringLiteral("SerialNo = ?"))) {
            ++lookups;
            EXPECT_TRUE(plan.contains(QStringLiteral("SerialNo=?")))
                << sql.toStdString() << " -> " << plan.toStdString();
        }
        // ...and whether a log is stored, among those by its start too: an instrument downloaded
        // daily gathers a trend log a day.
        if (sql.contains(QStringLiteral("WHERE Dates = ?")) && sql.contains(QStringLiteral("SerialNo = ?"))) {
            ++storedChecks;
            static const QRegularExpression byInstrumentAndStart(
                QStringLiteral(R"(\([^)]*SerialNo=\?[^)]*Dates=\?[^)]*\))"));
            EXPECT_TRUE(plan.contains(byInstrumentAndStart)) << sql.toStdString() << " -> " << plan.toStdString();
        }
    }
    EXPECT_EQ(lookups, 6);  // three head look-ups, two head updates, the stored-log check
    EXPECT_EQ(storedChecks, 1);  // trend and snapshot logs alike
    EXPECT_EQ(detailChecks, 6);  // alarm, trouble and power events, calibrations, bump tests, setting changes
}

}  // namespace
