/*
 * Tests how clsInstrument writes its latest calibration and bump-test results into cLatestHist and
 * cLatestBumpHist, and how it loads a logged header back from Log_Head. Each test gets a fresh
 * file from CreateDatabaseFile in a temporary folder, and Count opens its own connection for every
 * query. Calibrated builds an instrument with one gas channel filled and an apostrophe in both its
 * station ID and its gas name. The last test covers the overloads without a path, which work on
 * the database opened by OpenDatabaseAndLock and stop working once CloseDatabase has run.
 */
#include "instrument/clsInstrument.h"

#include "core/Database.h"
#include "platform/db/Sqlite.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Inst = clsInstrument;

class InstrumentStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("ZL4.mdb"));
        ASSERT_EQ(modMain::CreateDatabaseFile(path_), QString());
    }

    // The table and the where text go into the SQL as they are, and the first column of the first
    // row is returned.
    int64_t Count(const QString& table, const QString& where = {})
    {
        db::Connection conn = db::Connection::Open(path_);
        db::Statement q = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(table, where));
        q.Step();
        return q.ColumnInt64(0);
    }

    static Inst Calibrated(const QString& serial)
    {
        Inst inst;
        inst.SetSerialNo(serial);
        inst.SetStationID(QStringLiteral("O'Hara"));  // an apostrophe must match as itself
        inst.SetUserID(QStringLiteral("USER1"));
        inst.SetCalLimit(30);
        inst.SetBumpLimit(7);
        inst.SetgasName(0, QStringLiteral("CH4'x"));
        inst.SetGasDesit(0, 0.5f);
        inst.SetGasPoint(0, 1);
        inst.SetGasUnit(0, QStringLiteral("%LEL"));
        inst.SetGasEnabled(0, true);
        inst.SetAutoCalib(0, 50.0f);
        // OleDateFromParts builds the date values that the tables later return as text.
        inst.SetCalibDate(0, OleDateFromParts(2020, 1, 30, 10, 0, 0));
        inst.SetCalibBefore(0, 0.0f);
        inst.SetCalibAfter(0, 50.2f);
        inst.SetBumpDates(0, OleDateFromParts(2020, 2, 1, 9, 30, 0));
        inst.SetBumpResult(0, 48.5f);
        inst.SetBumpConcentration(0, 50.0f);
        return inst;
    }

    QTemporaryDir dir_;
    QString path_;
};

}  // namespace

TEST_F(InstrumentStorage, HistoryUpdateWithoutDatabaseFileCreatesNothing)
{
    const QString missing = dir_.filePath(QStringLiteral("none.mdb"));
    QString error;
    // A missing file makes HistoryUpdate fail with an error text, and it does not create the file.
    EXPECT_FALSE(Inst().HistoryUpdate(missing, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(InstrumentStorage, HistoryUpdateTwiceKeepsOneRowPerInstrument)
{
    Inst a = Calibrated(QStringLiteral("SN-A"));
    ASSERT_TRUE(a.HistoryUpdate(path_));
    ASSERT_TRUE(a.HistoryUpdate(path_));
    // The second call replaces this serial's row instead of adding one, in both tables.
    EXPECT_EQ(Count(QStringLiteral("cLatestHist")), 1);
    EXPECT_EQ(Count(QStringLiteral("cLatestBumpHist")), 1);

    db::Connection conn = db::Connection::Open(path_);
    db::Statement q = conn.Prepare(QStringLiteral(
        "SELECT SeqNo, StationID, SerialNo, CalLimit, Gas1Name, Gas1Desit, Gas1Point, Gas1Unit, "
        "Gas1Enable, Gas1AutoCal, Gas1CalDate, Gas1Before, Gas1After, Gas2Enable, Gas2CalDate, "
        "Gas2Before, Gas3Name FROM cLatestHist"));
    ASSERT_TRUE(q.Step());
    // After two calls by one instrument SeqNo is 1, whereas SN-A gets 3 after the calls a, b, a
    // below, so the number depends on the rows of other instruments.
    EXPECT_EQ(q.ColumnInt64(0), 1);
    EXPECT_EQ(q.ColumnText(1), QStringLiteral("O'Hara"));
    EXPECT_EQ(q.ColumnText(2), QStringLiteral("SN-A"));
    EXPECT_EQ(q.ColumnInt64(3), 30);
    EXPECT_EQ(q.ColumnText(4), QStringLiteral("CH4'x"));
    EXPECT_DOUBLE_EQ(q.ColumnDouble(5), 0.5);
    EXPECT_EQ(q.ColumnInt64(6), 1);
    EXPECT_EQ(q.ColumnText(7), QStringLiteral("%LEL"));
    // An enabled channel is stored as -1.
    EXPECT_EQ(q.ColumnInt64(8), -1);
    EXPECT_DOUBLE_EQ(q.ColumnDouble(9), 50.0);
    EXPECT_EQ(q.ColumnText(10), QStringLiteral("2020-01-30 10:00:00"));
    EXPECT_DOUBLE_EQ(q.ColumnDouble(11), 0.0);
    EXPECT_DOUBLE_EQ(q.ColumnDouble(12), 50.2);  // stored as the instrument showed it
    EXPECT_EQ(q.ColumnInt64(13), 0);             // a channel not fitted is written all the same
    // The second channel is written with the values a fresh instrument gives it, and Gas3Name is
    // left NULL.
    EXPECT_EQ(q.ColumnText(14), QStringLiteral("1899-09-20 00:00:00"));
    EXPECT_DOUBLE_EQ(q.ColumnDouble(15), -101.0);
    EXPECT_TRUE(q.IsNull(16));

    db::Statement b = conn.Prepare(QStringLiteral(
        "SELECT BumpLimit, Gas1Concentration, Gas1BumpDate, Gas1Result FROM cLatestBumpHist"));
    ASSERT_TRUE(b.Step());
    // The bump row carries BumpLimit, concentration, date and result of the first channel.
    EXPECT_EQ(b.ColumnInt64(0), 7);
    EXPECT_DOUBLE_EQ(b.ColumnDouble(1), 50.0);
    EXPECT_EQ(b.ColumnText(2), QStringLiteral("2020-02-01 09:30:00"));
    EXPECT_DOUBLE_EQ(b.ColumnDouble(3), 48.5);
}

TEST_F(InstrumentStorage, HistoryUpdateFindsItsRowAgainWhenAnIdIsLongerThanItsColumn)
{
    // The columns hold 20 characters; the model limits no length.
    Inst a = Calibrated(QStringLiteral("SERIAL-NUMBER-OF-24-CHS"));
    a.SetStationID(QStringLiteral("A STATION ID OF 22 CH"));
    ASSERT_TRUE(a.HistoryUpdate(path_));
    ASSERT_TRUE(a.HistoryUpdate(path_));
    EXPECT_EQ(Count(QStringLiteral("cLatestHist")), 1);
    EXPECT_EQ(Count(QStringLiteral("cLatestBumpHist")), 1);
    // The stored serial is its first 20 characters, and the second call still finds that row and
    // replaces it.
    EXPECT_EQ(Count(QStringLiteral("cLatestHist"), QStringLiteral("WHERE SerialNo='SERIAL-NUMBER-OF-24-' AND SeqNo=1")), 1);
}

TEST_F(InstrumentStorage, HistoryUpdateLeavesOtherInstrumentsAlone)
{
    Inst a = Calibrated(QStringLiteral("SN-A"));
    Inst b = Calibrated(QStringLiteral("SN-B"));
    ASSERT_TRUE(a.HistoryUpdate(path_));
    ASSERT_TRUE(b.HistoryUpdate(path_));
    ASSERT_TRUE(a.HistoryUpdate(path_));
    EXPECT_EQ(Count(QStringLiteral("cLatestHist")), 2);
    // A call for SN-A replaces only SN-A's row, and SN-B keeps its SeqNo 2.
    EXPECT_EQ(Count(QStringLiteral("cLatestHist"), QStringLiteral("WHERE SerialNo='SN-B' AND SeqNo=2")), 1);
    EXPECT_EQ(Count(QStringLiteral("cLatestHist"), QStringLiteral("WHERE SerialNo='SN-A' AND SeqNo=3")), 1);
}

TEST_F(InstrumentStorage, HistoryUpdateWithoutBumpFunctionTouchesOnlyCalibrations)
{
    Inst a = Calibrated(QStringLiteral("SN-A"));
    a.SetBumpFunction(0);
    ASSERT_TRUE(a.HistoryUpdate(path_));
    EXPECT_EQ(Count(QStringLiteral("cLatestHist")), 1);
    // With BumpFunction 0, cLatestBumpHist gets no row at all.
    EXPECT_EQ(Count(QStringLiteral("cLatestBumpHist")), 0);
}

TEST_F(InstrumentStorage, HistoryUpdateFailureRollsBackTheDeletion)
{
    Inst a = Calibrated(QStringLiteral("SN-A"));
    ASSERT_TRUE(a.HistoryUpdate(path_));
    {
        // The bump-test insert fails: the calibration row of this call must not be lost either.
        db::Connection conn = db::Connection::Open(path_);
        // The trigger aborts every insert into cLatestBumpHist.
        conn.Execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON cLatestBumpHist BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    QString error;
    EXPECT_FALSE(a.HistoryUpdate(path_, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("refused"))) << error.toStdString();
    // Both tables still hold the rows of the first call, so the deletion done before the failing
    // insert was undone too.
    EXPECT_EQ(Count(QStringLiteral("cLatestHist")), 1);
    EXPECT_EQ(Count(QStringLiteral("cLatestBumpHist")), 1);
}

TEST_F(InstrumentStorage, LoadDatabaseReadsNullColumnsAsTheirDefaults)
{
    {
        db::Connection conn = db::Connection::Open(path_);
        conn.Execute(QStringLiteral(
            "INSERT INTO Log_Head (SeqNo, Model, UserID, StationID, SerialNo, Interval, Gas1Name, "
            "Gas1Desit, Gas1Point, Gas1Unit, Gas1Full, Gas1Enable, Gas1Max, Gas1Min, Gas1Avr, "
            "Gas1MaxDate, Gas1MinDate, Gas2Name, Gas2Enable) VALUES (5, 'ZL-4', '  U 1 ', 'ST', "
            "'SN1', 60, 'CH4', 0.5, 1, '%LEL', 100, -1, 12.5, 0.5, 3.25, '2021-03-04 05:06:07', "
            "'2021-03-04 01:02:03', '  ', 0)"));
        // This row holds only SeqNo and Model, so every other column is NULL.
        conn.Execute(QStringLiteral("INSERT INTO Log_Head (SeqNo, Model) VALUES (6, 'ZL-4')"));
    }
    Inst inst;
    inst.SetWarning(0, 9.0f);
    // Warning 9 with its flag lowered shows that a load from Log_Head neither sets Warning nor
    // raises its flag.
    inst.SetChange_Warn(0, false);
    ASSERT_TRUE(inst.LoadDatabase(path_, 5, QStringLiteral("ZL-4")));
    // UserID is trimmed at both ends, and a Gas2Name made only of blanks reads as *.
    EXPECT_EQ(inst.UserID(), QStringLiteral("U 1"));
    EXPECT_EQ(inst.StationID(), QStringLiteral("ST"));
    EXPECT_EQ(inst.SerialNo(), QStringLiteral("SN1"));
    EXPECT_EQ(inst.Intervals(), 60);
    EXPECT_EQ(inst.gasName(0), QStringLiteral("CH4"));
    EXPECT_EQ(inst.GasDesit(0), 0.5f);
    EXPECT_EQ(inst.GasPoint(0), 1);
    EXPECT_EQ(inst.GasUnit(0), QStringLiteral("%LEL"));
    EXPECT_EQ(inst.GasFullScale(0), 100.0f);
    EXPECT_TRUE(inst.GasEnabled(0));
    EXPECT_EQ(inst.LogMax(0), 12.5f);
    EXPECT_EQ(inst.LogAvr(0), 3.25f);
    EXPECT_EQ(inst.LogMaxDate(0), OleDateFromParts(2021, 3, 4, 5, 6, 7));
    EXPECT_EQ(inst.gasName(1), QStringLiteral("*"));
    EXPECT_FALSE(inst.GasEnabled(1));
    EXPECT_EQ(inst.Warning(0), 9.0f);  // not restored from a log

    // Every column Null.
    ASSERT_TRUE(inst.LoadDatabase(path_, 6, QStringLiteral("zl-4")));
    // NULL texts read as the dash defaults of their width, numbers as 0 or -101, the unit as one
    // blank and the enable column as enabled.
    EXPECT_EQ(inst.UserID(), QString(16, QLatin1Char('-')));
    EXPECT_EQ(inst.StationID(), QString(16, QLatin1Char('-')));
    EXPECT_EQ(inst.SerialNo(), QString(20, QLatin1Char('-')));
    EXPECT_EQ(inst.Intervals(), 0);
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(inst.gasName(g), QStringLiteral("*"));
        EXPECT_EQ(inst.LogMax(g), -101.0f);
        EXPECT_EQ(inst.LogMin(g), -101.0f);
        EXPECT_EQ(inst.LogMinDate(g), -101.0);
    }
    EXPECT_EQ(inst.GasUnit(0), QStringLiteral(" "));
    EXPECT_EQ(inst.GasFullScale(1), 0.0f);
    EXPECT_TRUE(inst.GasEnabled(0));
    EXPECT_TRUE(inst.GasEnabled(1));

    // No flag was raised by either load.
    EXPECT_FALSE(inst.Change_UserID());
    EXPECT_FALSE(inst.Change_Interval());
    EXPECT_FALSE(inst.Change_GasEnable(0));
    EXPECT_FALSE(inst.Change_GasPoint(0));
}

TEST_F(InstrumentStorage, LoadDatabaseOfAnotherModelLoadsNothing)
{
    {
        db::Connection conn = db::Connection::Open(path_);
        conn.Execute(QStringLiteral("INSERT INTO Log_Head (SeqNo, Model, SerialNo) VALUES (5, 'OTHER', 'X')"));
    }
    Inst inst;
    // A row of another model loads nothing and leaves the instrument as it was; a missing file
    // also returns false.
    EXPECT_FALSE(inst.LoadDatabase(path_, 5, QStringLiteral("ZL-4")));
    EXPECT_EQ(inst.SerialNo(), QString(20, QLatin1Char('-')));
    EXPECT_FALSE(inst.LoadDatabase(dir_.filePath(QStringLiteral("none.mdb")), 5, QStringLiteral("OTHER")));
}

TEST_F(InstrumentStorage, CurrentDatabaseIsUsedWhenNoPathIsGiven)
{
    // With no database open, the overloads without a path fail instead of opening one.
    modMain::CloseDatabase();
    QString error;
    Inst a = Calibrated(QStringLiteral("SN-A"));
    EXPECT_FALSE(a.HistoryUpdate(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(a.LoadDatabase(1, QStringLiteral("ZL-4")));

    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // After OpenDatabaseAndLock opens a database under the empty folder, the same calls write
    // there. CloseDatabase at the end leaves no database open for later tests.
    const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(base.path());
    ASSERT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::Opened) << opening.problems.join(' ').toStdString();
    EXPECT_TRUE(a.HistoryUpdate(&error)) << error.toStdString();
    {
        db::Connection conn = modMain::OpenDatabase();
        db::Statement q = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM cLatestHist"));
        ASSERT_TRUE(q.Step());
        EXPECT_EQ(q.ColumnInt64(0), 1);
    }
    modMain::CloseDatabase();
}
