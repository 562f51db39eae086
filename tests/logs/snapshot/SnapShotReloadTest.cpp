// Reloading a stored snapshot or leak-check log: its Log_head row, and as rows every reading of
// the instrument inside the power-on span around the log's date that the stored power events
// give, oldest first.
#include "SnapshotFixture.h"

#include "logs/LogStore.h"
#include "logs/TaggedValue.h"
#include "logs/snapshot/PowerOnSpan.h"
#include "logs/snapshot/clsLeak.h"

using namespace imagetest;

namespace {

// Helpers that store readings of one instrument on 2019-05-31 and turn the loaded rows into whole
// seconds, so that rows and span bounds compare exactly.
class SnapShotReload : public SnapshotFixture {
protected:
    // A reading of mode `mode` at 2019-05-31 hh:mm:ss.
    void StoreAt(uint8_t mode, int hour, int minute, int second = 0, const QByteArray& serial = "SN12345",
                 const QString& model = QStringLiteral("ZL-4"))
    {
        SnapshotPlan p;
        p.mode = mode;
        p.serialNo = serial;
        p.date = Parts(5, 31, hour, minute, second);
        // Slot 0 holds hour*100+minute, so each row shows when it was taken. The 10:00 reading
        // stores 1000 and the tests below read it back as 100.0.
        p.entries[0] = {static_cast<uint16_t>(hour * 100 + minute), 0};
        // Slot 3 holds the minute with status 0x08, which the tests read back as event 8.
        p.entries[3] = {static_cast<uint16_t>(minute), 0x08};
        Store(p, model);
    }
    // Finds the key of the log stored at that minute (second 0) with that Types, matching Dates in
    // the database's own text form. 11 is a snapshot, 16 a benzene-select snapshot and 13 a leak
    // check.
    int64_t SeqNoAt(int hour, int minute, int types)
    {
        return Scalar(QString("SELECT SeqNo FROM Log_head WHERE Dates = '%1' AND Types = %2")
                          .arg(OleDateToDbText(At(5, 31, hour, minute)))
                          .arg(types))
            .toLongLong();
    }
    // Gives the row dates in load order, so comparing with an expected vector also checks the
    // order.
    static std::vector<qint64> Dates(const clsSnapShot& r)
    {
        std::vector<qint64> d;
        for (int i = 0; i < r.SnapCount(); ++i)
            d.push_back(OleDateToSeconds(r.GasDate(i)));
        return d;
    }
    static std::vector<qint64> Dates(const clsLeak& r)
    {
        std::vector<qint64> d;
        for (int i = 0; i < r.LeakCount(); ++i)
            d.push_back(OleDateToSeconds(r.GasDate(i)));
        return d;
    }
    static qint64 S(int hour, int minute, int second = 0) { return OleDateToSeconds(At(5, 31, hour, minute, second)); }
};

}  // namespace

TEST_F(SnapShotReload, TheSpanOfTheStoredPowerEventsChoosesTheRows)
{
    // on and off are the span bounds that the reloaded record reports in GasBaseInfo 4 and 5.
    struct Case {
        const char* name;
        std::vector<PowerEvent> events;
        std::vector<qint64> rows;  // of the log at 10:00
        qint64 on, off;
    };
    // In the fourth case the power-ons before 10:00 are 8:00 and 9:30, and the latest, 9:30, wins.
    // The power-offs after it are 10:30 and 10:50, and the earliest, 10:30, wins. So the rows run
    // 9:30, 10:00, 10:30.
    const Case cases[] = {
        {"no power-on before: only the log's own second", {{At(5, 31, 10, 30), false}}, {S(10, 0)}, S(10, 0), S(10, 0)},
        {"power-on, no power-off: up to the log's date",
         {{At(5, 31, 9, 0), true}}, {S(9, 0), S(9, 30), S(10, 0)}, S(9, 0), S(10, 0)},
        {"on and off: the rows at both ends included, oldest first",
         {{At(5, 31, 9, 0), true}, {At(5, 31, 10, 30), false}},
         {S(9, 0), S(9, 30), S(10, 0), S(10, 30)}, S(9, 0), S(10, 30)},
        {"the latest power-on before and the earliest power-off after",
         {{At(5, 31, 8, 0), true}, {At(5, 31, 8, 59), false}, {At(5, 31, 9, 30), true}, {At(5, 31, 10, 30), false},
          {At(5, 31, 10, 50), false}},
         {S(9, 30), S(10, 0), S(10, 30)}, S(9, 30), S(10, 30)},
        {"an event at the log's very date is no end",
         {{At(5, 31, 10, 0), true}, {At(5, 31, 10, 0), false}}, {S(10, 0)}, S(10, 0), S(10, 0)},
        {"another instrument's power events do not count", {}, {S(10, 0)}, S(10, 0), S(10, 0)},
    };
    // Every case stores the same five readings, at 9:00, 9:30, 10:00, 10:30 and 11:00. Only the
    // power events change, so the chosen rows depend on the span alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int minute : {0, 30})
            StoreAt(0, 9, minute);
        StoreAt(0, 10, 0);
        StoreAt(0, 10, 30);
        StoreAt(0, 11, 0);
        StorePowerEvents("SN12345", "ZL-4", c.events);
        // A second instrument gets a span from 8:00 to 12:00 that would cover every row. The last
        // case, with no events for SN12345, shows that this span is not used.
        StorePowerEvents("SN99999", "ZL-4", {{At(5, 31, 8, 0), true}, {At(5, 31, 12, 0), false}});

        clsSnapShot r;
        r.SetSeqNo(SeqNoAt(10, 0, 11));
        r.SetModelName("ZL-4");
        ASSERT_TRUE(r.ReLoad()) << r.FailLine().toStdString();
        EXPECT_EQ(Dates(r), c.rows);
        // Both bounds come back as DateValue entries of the head information.
        EXPECT_EQ(OleDateToSeconds(r.GasBaseInfo(4).value<logs::DateValue>().value), c.on);
        EXPECT_EQ(OleDateToSeconds(r.GasBaseInfo(5).value<logs::DateValue>().value), c.off);
        EXPECT_EQ(r.GasBaseInfo(8).toString(), "SN12345");
        // All three tables are emptied so the next case starts with no logs, rows or events.
        Execute("DELETE FROM Log_head");
        Execute("DELETE FROM SnapShot");
        Execute("DELETE FROM Power_Event");
    }
}

TEST_F(SnapShotReload, ASpanLoadsSnapshotsOfEveryModeAndModelOfTheSerialNumber)
{
    // A span from 9:00 to 12:00 covers all six readings. Only the four snapshot rows of SN12345
    // load, whatever their mode or model.
    StorePowerEvents("SN12345", "ZL-4", {{At(5, 31, 9, 0), true}, {At(5, 31, 12, 0), false}});
    StoreAt(0, 10, 0);
    StoreAt(4, 10, 10);
    StoreAt(5, 10, 20);
    StoreAt(1, 10, 30, 0, "SN12345", "ZL-4X");  // another model
    StoreAt(0, 10, 40, 0, "SN55555");           // another instrument
    StoreAt(2, 10, 50);                         // a leak check: not a snapshot row
    // Reloading from the 10:00 snapshot log (type 11) or from the 10:10 benzene-select log (type
    // 16) gives the same rows. GasBaseInfo(14) gives the mode of the log that was named.
    for (const int types : {11, 16}) {
        SCOPED_TRACE(types);
        clsSnapShot r;
        r.SetSeqNo(SeqNoAt(10, types == 11 ? 0 : 10, types));
        r.SetModelName("ZL-4");
        ASSERT_TRUE(r.ReLoad()) << r.FailLine().toStdString();
        ASSERT_EQ(r.SnapCount(), 4);
        // LunchBreak gives each row's mode in date order: 10:00 mode 0, 10:10 mode 4, 10:20 mode 5
        // and 10:30 mode 1.
        EXPECT_EQ(r.LunchBreak(0), 0);
        EXPECT_EQ(r.LunchBreak(1), 4);
        EXPECT_EQ(r.LunchBreak(2), 5);
        EXPECT_EQ(r.LunchBreak(3), 1);
        EXPECT_FLOAT_EQ(r.GasValue(0, 0), 100.0f);   // 1000 / 10
        EXPECT_FLOAT_EQ(r.GasValue(3, 0), 0.0f);     // slot 3 of 10:00 is minute 0
        EXPECT_FLOAT_EQ(r.GasEvent(3, 0).toFloat(), 8.0f);
        // Row 1 is the 10:10 reading, 1010 in slot 0, which reads as 101.0. Its slot 3 reads as
        // -101.
        EXPECT_FLOAT_EQ(r.GasValue(0, 1), 101.0f);   // benzene: the first named slot
        EXPECT_FLOAT_EQ(r.GasValue(3, 1), -101.0f);
        EXPECT_EQ(r.UserID(0), "USER1");
        EXPECT_EQ(r.StationID(0), "STATION1");
        EXPECT_EQ(r.GasListInfo(0, 0).toString(), "CH4");
        EXPECT_EQ(r.GasListInfo(5, 0).toString(), "TEMP");
        EXPECT_EQ(r.GasBaseInfo(14).toInt(), types == 11 ? 0 : 4);
    }
}

TEST_F(SnapShotReload, EveryRowOfALongSpanIsHeld)
{
    // A span from 00:00 to 23:00 covers readings at every minute from 01:00 to 05:59. For i = 299
    // that is 1 + 299/60 = 5 hours and 299 % 60 = 59 minutes.
    StorePowerEvents("SN12345", "ZL-4", {{At(5, 31, 0, 0), true}, {At(5, 31, 23, 0), false}});
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        logs::StoreBatch batch(conn);
        // All 300 readings go through one connection and one batch, written at Commit.
        for (int i = 0; i < 300; ++i) {
            SnapshotPlan p;
            p.date = Parts(5, 31, 1 + i / 60, i % 60);
            p.entries[0] = {static_cast<uint16_t>(i), 0};
            clsSnapShot record;
            record.SetModelName("ZL-4");
            ASSERT_NO_FATAL_FAILURE(Parse(record, p));
            record.Update(batch);
            ASSERT_FALSE(record.Error()) << record.FailLine().toStdString();
        }
        batch.Commit();
    }
    clsSnapShot r;
    // SeqNo 300 names one of the stored logs. Every reading lies in the span, so all 300 rows
    // load, and row i reads slot 0 as i / 10.
    r.SetSeqNo(300);
    r.SetModelName("ZL-4");
    ASSERT_TRUE(r.ReLoad());
    ASSERT_EQ(r.SnapCount(), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_FLOAT_EQ(r.GasValue(0, i), i / 10.0f) << i;
    EXPECT_FLOAT_EQ(r.GasValue(0, 300), -101.0f) << "past the rows: the cleared value";
}

TEST_F(SnapShotReload, NullColumnsTakeTheDefaults)
{
    StoreAt(0, 10, 0);
    Execute("UPDATE SnapShot SET Gas2val = NULL, Gas2sts = NULL");
    // Besides the NULLs, factor 5 is stored with 2 decimals and read with 1. The test expects 5 *
    // 10^(2-1) = 50.
    Execute("UPDATE Log_head SET Names = NULL, Gas1Name = NULL, Gas1Enable = NULL, Gas1MaxDate = NULL, "
            "Gas1Unit_l = NULL, FolderID = NULL, LEL_lo = NULL, Gas1Factor = 5, Gas1Point = 2, Gas1Point_l = 1");
    clsSnapShot r;
    r.SetSeqNo(1);
    r.SetModelName("ZL-4");
    ASSERT_TRUE(r.ReLoad());
    ASSERT_EQ(r.SnapCount(), 1);
    EXPECT_FLOAT_EQ(r.GasValue(1, 0), -101.0f);
    EXPECT_FLOAT_EQ(r.GasEvent(1, 0).toFloat(), -101.0f);
    // Each NULL column reads back as a fixed default: the text "Name None", "00/00", -101, an
    // empty name, an enabled gas, or -101 as a date or text.
    EXPECT_EQ(r.GasBaseInfo(0).toString(), "Name None");
    EXPECT_EQ(r.GasBaseInfo(10).toString(), "00/00");
    EXPECT_EQ(r.GasBaseInfo(16).toInt(), -101);
    EXPECT_EQ(r.GasListInfo(0, 0).toString(), "");
    EXPECT_TRUE(r.GasListInfo(0, 10).toBool());
    EXPECT_EQ(r.GasListInfo(0, 8).value<logs::DateValue>().value, -101.0);
    EXPECT_EQ(r.GasListInfo(0, 23).toString(), "-101");
    EXPECT_FLOAT_EQ(r.GasListInfo(0, 19).toFloat(), 50.0f) << "the factor brought from 2 to 1 decimals";
}

TEST_F(SnapShotReload, NoLogOfThatModelLeavesTheRecordEmpty)
{
    StoreAt(0, 10, 0);
    clsSnapShot r;
    r.SetSeqNo(1);
    // No log of that model matches. ReLoad still succeeds and leaves no rows, with both span
    // bounds at 2.0.
    r.SetModelName("OTHER");
    ASSERT_TRUE(r.ReLoad());
    EXPECT_EQ(r.SnapCount(), 0);
    EXPECT_EQ(r.GasBaseInfo(4).value<logs::DateValue>().value, 2.0);
    EXPECT_EQ(r.GasBaseInfo(5).value<logs::DateValue>().value, 2.0);

    // A database file that does not exist also reloads successfully and gives no rows.
    clsSnapShot noDatabase;
    noDatabase.SetDatabasePath(dir_.filePath("none.mdb"));
    noDatabase.SetSeqNo(1);
    EXPECT_TRUE(noDatabase.ReLoad());
    EXPECT_EQ(noDatabase.SnapCount(), 0);
}

TEST_F(SnapShotReload, LeakChecksOfASpanLoadTogetherFromEitherLog)
{
    // The span runs from 8:59 to 11:00. It takes the BASE and PEAK checks and the ZL-4X check at
    // 10:00. It leaves out the 9:40 snapshot and the 11:30 check.
    StorePowerEvents("SN12345", "ZL-4", {{At(5, 31, 8, 59), true}, {At(5, 31, 11, 0), false}});
    StoreAt(3, 9, 0);    // BASE
    StoreAt(2, 9, 30);   // PEAK
    StoreAt(0, 9, 40);   // a snapshot: not a leak row
    StoreAt(2, 10, 0, 0, "SN12345", "ZL-4X");  // another model, same instrument
    StoreAt(3, 11, 30);  // after the span
    // Only the leak logs (type 13) lose Gas4Enable, which then reads as true.
    Execute("UPDATE Log_head SET Gas4Enable = NULL WHERE Types = 13");
    std::vector<std::vector<qint64>> loaded;
    for (const int minute : {0, 30}) {
        clsLeak r;
        r.SetSeqNo(SeqNoAt(9, minute, 13));
        r.SetModelName("ZL-4");
        // The text passed to ReLoad still yields exactly the three rows of the span.
        ASSERT_TRUE(r.ReLoad(QStringLiteral("1=1) OR (1=1"))) << r.FailLine().toStdString();
        ASSERT_EQ(r.LeakCount(), 3);
        EXPECT_EQ(r.GasMode(0), "BASE");
        EXPECT_EQ(r.GasMode(1), "PEAK");
        // The log at 9:00 is mode 3 and the log at 9:30 is mode 2.
        EXPECT_EQ(r.GasBaseInfo(14).toInt(), minute == 0 ? 3 : 2) << "the log chosen by SeqNo";
        // Row 1 is the 9:30 reading: 930 in slot 0 reads as 93.0, and minute 30 in slot 3 reads as
        // 3.0 with event 8.
        EXPECT_FLOAT_EQ(r.GasValue(1, 0), 93.0f);   // 930 / 10 in slot 0
        EXPECT_FLOAT_EQ(r.GasValue(1, 3), 3.0f);    // minute 30 / 10 in slot 3
        EXPECT_EQ(r.GasEvent(1, 3), 8);
        EXPECT_EQ(r.GasUnit(1, 3), "ppm");
        EXPECT_EQ(r.GasPoint(1, 0), 1);
        EXPECT_FLOAT_EQ(r.GasFullScale(1, 0), 10.0f);
        EXPECT_FLOAT_EQ(r.GasDesit(1, 0), 0.1f);
        EXPECT_EQ(r.GasListInfo(0, 0).toString(), "CH4");
        EXPECT_EQ(r.GasListInfo(3, 0).toString(), "H2S");
        EXPECT_TRUE(r.GasListInfo(3, 10).toBool()) << "a Null Gas4Enable reads as true";
        EXPECT_EQ(r.GasListInfo(1, 0).toString(), "");
        EXPECT_FLOAT_EQ(r.GasListInfo(2, 1).toFloat(), -101.0f);
        EXPECT_FALSE(r.GasListInfo(1, 10).toBool());
        EXPECT_TRUE(logs::IsEmptyTag(r.GasListInfo(4, 0)));
        // A slot with no gas name gets dashes. H2S gets its full scale 10.0 with one decimal, and
        // its unit.
        EXPECT_EQ(modGasCommon::GasColumnTitle(&r, 1), "----(---)");
        EXPECT_EQ(modGasCommon::GasColumnTitle(&r, 3), "H2S(10.0ppm)");
        loaded.push_back(Dates(r));
    }
    // Both logs lie in the same span, so they load the same rows.
    EXPECT_EQ(loaded[0], loaded[1]);
    EXPECT_EQ(loaded[0], (std::vector<qint64>{S(9, 0), S(9, 30), S(10, 0)}));
}

TEST_F(SnapShotReload, ALeakLogWithoutItsRowKeepsWhatTheRecordHeld)
{
    StoreAt(2, 10, 0);
    clsLeak r;
    r.SetSeqNo(1);
    r.SetModelName("ZL-4");
    ASSERT_TRUE(r.ReLoad());
    ASSERT_EQ(r.LeakCount(), 1);
    // The stored leak row is removed while the log head stays.
    Execute("DELETE FROM Leak");
    ASSERT_TRUE(r.ReLoad());
    EXPECT_EQ(r.LeakCount(), 1) << "a span without rows leaves the rows loaded before";
    // ClearDatas empties the record. After it the same reload gives no rows, and reading a value
    // gives -101.
    r.ClearDatas();
    r.SetSeqNo(1);
    r.SetModelName("ZL-4");
    ASSERT_TRUE(r.ReLoad());
    EXPECT_EQ(r.LeakCount(), 0);
    EXPECT_FLOAT_EQ(r.GasValue(0, 0), -101.0f);
}

TEST_F(SnapShotReload, TheSpanRunsFromTheLatestSwitchOnBeforeToTheFirstSwitchOffAfter)
{
    const std::vector<snapshot::PowerEvent> events{
        {At(3, 1, 8, 0), true}, {At(3, 1, 9, 0), false}, {At(3, 1, 10, 0), true}, {At(3, 1, 12, 0), false}};
    struct Case {
        OleDate moment, start, end;
    };
    // At 11:00 the latest switch-on is 10:00 and the first switch-off is 12:00. With no switch-on
    // before 7:00, or no switch-off after 13:00, the moment itself is the bound. At 10:00 the
    // events of that same instant are skipped, which gives 8:00 to 12:00.
    const Case cases[] = {
        {At(3, 1, 11, 0), At(3, 1, 10, 0), At(3, 1, 12, 0)},
        {At(3, 1, 8, 30), At(3, 1, 8, 0), At(3, 1, 9, 0)},
        {At(3, 1, 7, 0), At(3, 1, 7, 0), At(3, 1, 7, 0)},     // no switch-on before it
        {At(3, 1, 13, 0), At(3, 1, 10, 0), At(3, 1, 13, 0)},  // no switch-off after it
        {At(3, 1, 10, 0), At(3, 1, 8, 0), At(3, 1, 12, 0)},   // strictly before and after
    };
    for (const Case& c : cases) {
        const snapshot::PowerOnSpan span = snapshot::SpanAround(events, c.moment);
        EXPECT_EQ(OleDateToSeconds(span.start), OleDateToSeconds(c.start));
        EXPECT_EQ(OleDateToSeconds(span.end), OleDateToSeconds(c.end));
    }
}
