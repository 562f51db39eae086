// Storing parsed readings: snapshots and benzene-select snapshots in SnapShot, leak checks in
// Leak, each under a Log_head row of its own, once, whole or not at all, with every value bound.
#include "SnapshotFixture.h"

#include "instrument/clsInstrument.h"
#include "logs/snapshot/clsSnapShots.h"

using namespace imagetest;

namespace {

// Adds nothing to the shared fixture.
class SnapShotStorage : public SnapshotFixture {};

SnapshotPlan Mode(uint8_t mode)
{
    SnapshotPlan p;
    p.mode = mode;
    // Slot 0 reads 1000 with status 1 and slot 3 reads 50 with status 0. Stored, these are 100.0
    // and 5.0.
    p.entries[0] = {0x03E8, 0x01};
    p.entries[3] = {0x0032, 0x00};
    return p;
}

}  // namespace

TEST_F(SnapShotStorage, FirstReadingsTakeKeyOneInEachTable)
{
    Store(Mode(0));
    // Types 11, one data row, and LunchBreak holding mode 0.
    EXPECT_EQ(Scalar("SELECT SeqNo || ',' || Types || ',' || Dcount || ',' || LunchBreak FROM Log_head"), "1,11,1,0");
    EXPECT_EQ(Scalar("SELECT SeqNo || ',' || RelNo FROM SnapShot"), "1,1");
    Store(Mode(3));
    // The leak row's RelNo of 2 points to the second head, whose Types is 13.
    EXPECT_EQ(Scalar("SELECT SeqNo || ',' || RelNo || ',' || Mode FROM Leak"), "1,2,BASE");
    EXPECT_EQ(Scalar("SELECT Types || ',' || Dcount FROM Log_head WHERE SeqNo = 2"), "13,1");
}

TEST_F(SnapShotStorage, EachModeGoesToItsTypeAndTableOnce)
{
    struct Case {
        uint8_t mode;
        int types;
        const char* table;
        const char* leakMode;
    };
    // Modes 0 and 1 map to type 11, 2 and 3 to leak type 13 (PEAK and BASE), and 4 and 5 to type
    // 16.
    const Case cases[] = {
        {0, 11, "SnapShot", nullptr}, {1, 11, "SnapShot", nullptr}, {2, 13, "Leak", "PEAK"},
        {3, 13, "Leak", "BASE"},      {4, 16, "SnapShot", nullptr}, {5, 16, "SnapShot", nullptr},
    };
    int minute = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SnapshotPlan p = Mode(c.mode);
        // Each mode gets its own minute, so its date separates it from the others.
        p.date[4] = ++minute;
        for (int pass = 0; pass < 2; ++pass)  // the second pass stores nothing
            Store(p);
        const QString when = OleDateToDbText(OleDateFromParts(2019, 5, 31, 8, minute, 30));
        EXPECT_EQ(CountRows("Log_head", QString("Dates = '%1'").arg(when)), 1);
        EXPECT_EQ(CountRows("Log_head", QString("Dates = '%1' AND Types = %2 AND LunchBreak = %3")
                                            .arg(when).arg(c.types).arg(c.mode)), 1);
        EXPECT_EQ(CountRows(c.table, QString("Dates = '%1'").arg(when)), 1);
        if (c.leakMode) {
            EXPECT_EQ(Scalar(QString("SELECT Mode FROM Leak WHERE Dates = '%1'").arg(when)), c.leakMode);
        }
    }
    EXPECT_EQ(CountRows("Log_head"), 6);
    EXPECT_EQ(CountRows("SnapShot") + CountRows("Leak"), 6);
    // Each data row's RelNo and Dates match its own head.
    EXPECT_EQ(CountRows("SnapShot s JOIN Log_head h ON s.RelNo = h.SeqNo AND s.Dates = h.Dates"), 4);
    EXPECT_EQ(CountRows("Leak l JOIN Log_head h ON l.RelNo = h.SeqNo AND l.Dates = h.Dates"), 2);
}

TEST_F(SnapShotStorage, TheLookupAsksForTheReadingsOwnType)
{
    // A benzene-select snapshot, a normal snapshot and a leak check of the same moment and IDs
    // are three logs; two leak checks of one moment are one, whatever their modes.
    for (uint8_t mode : {0, 4, 2, 3})
        Store(Mode(mode));
    EXPECT_EQ(CountRows("Log_head"), 3);
    EXPECT_EQ(Scalar("SELECT group_concat(Types) FROM (SELECT Types FROM Log_head ORDER BY SeqNo)"), "11,16,13");
    EXPECT_EQ(Scalar("SELECT Mode FROM Leak"), "PEAK");
    // Another model is another log.
    Store(Mode(0), "ZL-4X");
    EXPECT_EQ(CountRows("Log_head", "Types = 11"), 2);
}

TEST_F(SnapShotStorage, RowsHoldEverySlotAndTheTextsAsTheyAre)
{
    SnapshotPlan p = Mode(2);
    p.userId = "O'NEIL";
    // The test expects the empty station to be stored as 16 dashes.
    p.stationId = "";  // read as its dashes
    p.gases = {{0, "CH4", 1, 1}, {3, "H2S", 1, 2}};
    clsSnapShot record;
    record.SetModelName("ZL-4'X");
    ASSERT_NO_FATAL_FAILURE(Parse(record, p));
    clsInstrument instrument;
    record.SetInstrument(&instrument);
    record.Update();
    ASSERT_FALSE(record.Error()) << record.FailLine().toStdString();

    EXPECT_EQ(Scalar("SELECT UserID || '|' || StationID || '|' || SerialNo || '|' || Model FROM Log_head"),
              "O'NEIL|" + QString(16, '-') + "|SN12345|ZL-4'X");
    EXPECT_EQ(Scalar("SELECT UserID || '|' || StationID || '|' || FolderID FROM Leak"), "O'NEIL|" + QString(16, '-') + "|05/19");
    // RomNum comes from the instrument attached to the record.
    EXPECT_EQ(Scalar("SELECT quote(RomNum) FROM Log_head"), QString::number(instrument.RomNumber()));
    // Slots without a gas block: one blank for the name and unit, -101 for the reading.
    EXPECT_EQ(Scalar("SELECT '[' || Gas2Name || '][' || Gas2Unit || '][' || Gas2Unit_l || ']' FROM Log_head"),
              "[ ][ ][-101]");
    EXPECT_EQ(Scalar("SELECT '[' || Gas2Name || '][' || Gas2Unit || ']' || Gas2val || ',' || Gas2sts FROM Leak"),
              "[ ][ ]-101.0,-101");
    EXPECT_EQ(Scalar("SELECT Gas1val || ',' || Gas1sts || ',' || Gas4val || ',' || Gas4sts FROM Leak"), "100.0,1,5.0,0");
    // Slot 6 is TEMP. A named gas is stored as Enable -1 and an unnamed one as 0.
    EXPECT_EQ(Scalar("SELECT Gas6Name || ',' || Gas6Point || ',' || Gas6Enable FROM Leak"), "TEMP,1,-1");
    EXPECT_EQ(Scalar("SELECT Gas1Name || ',' || Gas1Full || ',' || Gas1Enable || ',' || Gas3Enable FROM Log_head"),
              "CH4,10.0,-1,0");

    // The lookup finds what the store wrote, apostrophes included.
    record.Update();
    EXPECT_FALSE(record.Error());
    EXPECT_EQ(CountRows("Log_head"), 1);
}

TEST_F(SnapShotStorage, ARefusedInsertLeavesNothingBehind)
{
    for (const char* table : {"SnapShot", "Leak"}) {
        SCOPED_TRACE(table);
        // The trigger aborts every insert into the data table.
        Execute(QString("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'no room'); END").arg(table));
        clsSnapShot record;
        record.SetModelName("ZL-4");
        ASSERT_NO_FATAL_FAILURE(Parse(record, Mode(QString(table) == "Leak" ? 2 : 0)));
        record.Update();
        EXPECT_TRUE(record.Error());
        EXPECT_TRUE(record.FailLine().contains("no room")) << record.FailLine().toStdString();
        // The head is gone too, so the head and its data row are written together or not at all.
        EXPECT_EQ(CountRows("Log_head"), 0) << "the reading is absent, not half stored";
        Execute("DROP TRIGGER refuse");
        // Stored once the database takes it.
        record.SetError(false);
        record.Update();
        EXPECT_FALSE(record.Error()) << record.FailLine().toStdString();
        EXPECT_EQ(CountRows("Log_head"), 1);
        EXPECT_EQ(CountRows(table), 1);
        Execute("DELETE FROM Log_head");
        Execute(QString("DELETE FROM %1").arg(table));
    }
}

TEST_F(SnapShotStorage, ModesWithoutATypeAndRefusedHeadersStoreNothing)
{
    // Modes 6 and 255 have no log type. Update stores nothing and reports no error.
    for (uint8_t mode : {6, 255}) {
        clsSnapShot record;
        ASSERT_NO_FATAL_FAILURE(Parse(record, Mode(mode)));
        record.Update();
        EXPECT_FALSE(record.Error());
    }
    clsSnapShot refused;
    SnapshotPlan p = Mode(0);
    // With this interval SetHeader refuses the block, and a later Update still stores nothing.
    p.interval = 15;
    const QByteArray block = Block(p);
    qint64 cursor = 0;
    EXPECT_FALSE(refused.SetHeader(modBinaryDump::View(block), cursor));
    refused.Update();
    EXPECT_FALSE(refused.Error());
    EXPECT_EQ(CountRows("Log_head"), 0);
}

TEST_F(SnapShotStorage, ACollectionStoresItsReadingsInOneBatch)
{
    const BuiltImage built = SnapshotImage();
    clsSnapShots snaps;
    snaps.SetModelName("ZL-4");
    ASSERT_TRUE(snaps.ReadBinaryImage(built.image));
    db::Connection conn = db::Connection::Open(dbPath_);
    // UpdateAll returns 0 when it succeeds. The image gives two readings of each type. The second
    // call finds all six and adds none.
    EXPECT_EQ(snaps.UpdateAll(conn), 0) << snaps.FailLine().toStdString();
    EXPECT_EQ(CountRows("Log_head", "Types = 11"), 2);
    EXPECT_EQ(CountRows("Log_head", "Types = 13"), 2);
    EXPECT_EQ(CountRows("Log_head", "Types = 16"), 2);
    EXPECT_EQ(snaps.UpdateAll(conn), 0);
    EXPECT_EQ(CountRows("Log_head"), 6);
}
