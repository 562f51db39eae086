// Storing event logs: one head row per identity and type, each event once, every value bound,
// a record whole or absent; the head row read back; the power-on span of stored power events.
#include "logs/events/EventCollections.h"
#include "support/TrendFixture.h"

#include "core/DatabaseQuery.h"
#include "core/modGasCommon.h"
#include "instrument/clsInstrument.h"
#include "logs/TaggedValue.h"

#include <QSet>
#include <tuple>

using namespace imagetest;

namespace {

// Reads an image into the given collection with the fixture's instrument and a model name, stores
// it through UpdateAll on a new connection, and returns UpdateAll's error count. Each record's
// fail line is gathered in failLines so that a failing expectation can print why.
class EventStore : public TrendFixture {
protected:
    template <typename Collection>
    int Store(const QByteArray& image, const QString& model = QStringLiteral("ZL-4"))
    {
        Collection logs;
        logs.SetModelName(model);
        logs.SetInstruments(&instrument);
        EXPECT_TRUE(logs.ReadBinaryImage(image));
        db::Connection conn = db::Connection::Open(dbPath_);
        const int errors = logs.UpdateAll(conn);
        for (const auto& r : logs)
            failLines << r->FailLine();
        return errors;
    }

    // Returns the first column of each result row as text, in the order the query gives them.
    QStringList Column(const QString& sql)
    {
        QStringList values;
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare(sql);
        while (q.Step())
            values << q.ColumnText(0);
        return values;
    }

    // The distinct events of blocks (an alarm block's events share its date, so the same gas and
    // code twice in one block are one event).
    static int64_t DistinctEvents(const std::vector<ExpectedEventLog>& logs)
    {
        // Key made of user, serial, gas, date in seconds and code, taken only over entries marked
        // stored; two entries of gas 0 with code 2 in one block give one key, so one row.
        QSet<QString> seen;
        for (const ExpectedEventLog& log : logs)
            for (const ExpectedEventEntry& e : log.events)
                if (e.stored)
                    seen.insert(QStringLiteral("%1|%2|%3|%4|%5")
                                    .arg(log.userId, log.serialNo)
                                    .arg(e.gasNo)
                                    .arg(OleDateToSeconds(e.dates))
                                    .arg(e.code));
        return seen.size();
    }

    // Given to every collection by Store; power events take their identity from it.
    clsInstrument instrument;
    QStringList failLines;
};

TEST_F(EventStore, TheFirstDownloadMakesTheHeadsAndASecondAddsNothingButMovesTheirDates)
{
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // A head of another type with SeqNo 41 shows that new heads are numbered after the largest
        // SeqNo of any type: 42 and 43.
        conn.Execute("INSERT INTO Log_head (SeqNo, Types, Names) VALUES (41, 1, 'iv')");
    }
    const BuiltImage built = StandardImage();
    EXPECT_EQ(Store<clsAlarmEvents>(built.image), 0) << failLines.join('\n').toStdString();
    // Two users: two heads, the first one numbered after the largest SeqNo.
    EXPECT_EQ(Column("SELECT SeqNo FROM Log_head WHERE Types = 5 ORDER BY SeqNo"), QStringList({"42", "43"}));
    EXPECT_EQ(Column("SELECT DISTINCT Names FROM Log_head WHERE Types = 5"), QStringList({"Alarm Events"}));
    EXPECT_EQ(Column("SELECT DISTINCT FolderID FROM Log_head WHERE Types = 5"), QStringList({"-----"}));
    EXPECT_EQ(CountRows("Alarm_Event"), DistinctEvents(built.expected.alarmEvents));
    // Every alarm row's RelNo points at one of the two new heads.
    EXPECT_EQ(CountRows("Alarm_Event", "RelNo NOT IN (42, 43)"), 0);
    // The body is "Body", a gas its title; dates in the database's date text.
    EXPECT_EQ(CountRows("Alarm_Event", "GasNo = 15 AND GasName = 'Body' AND Dates = '2019-06-05 11:00:00'"), 1);
    // Equal counts mean every gas-0 row carries the title GasTitle builds for that gas.
    EXPECT_EQ(CountRows("Alarm_Event", "GasNo = 0 AND GasName = '" + modGasCommon::GasTitle("CH4", "%LEL", 100, 0) + "'"),
              CountRows("Alarm_Event", "GasNo = 0"));
    EXPECT_EQ(Store<clsTroubleEvents>(built.image), 0);
    EXPECT_EQ(CountRows("Trouble_Event"), DistinctEvents(built.expected.troubleEvents));
    EXPECT_EQ(CountRows("Trouble_Event", "GasNo = 143"), 0);  // the unwritten entry is no event
    // The trouble head follows the alarm heads, numbered 44.
    EXPECT_EQ(CountRows("Log_head", "Types = 6 AND SeqNo = 44"), 1);

    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // Heads are set back to 2000 so the second download can be seen to move their dates.
        conn.Execute("UPDATE Log_head SET Dates = '2000-01-01 00:00:00' WHERE Types IN (5, 6)");
    }
    const int64_t alarms = CountRows("Alarm_Event"), troubles = CountRows("Trouble_Event");
    EXPECT_EQ(Store<clsAlarmEvents>(built.image), 0);
    EXPECT_EQ(Store<clsTroubleEvents>(built.image), 0);
    EXPECT_EQ(CountRows("Alarm_Event"), alarms);
    EXPECT_EQ(CountRows("Trouble_Event"), troubles);
    // Still three heads, two alarm and one trouble; the second download makes none.
    EXPECT_EQ(CountRows("Log_head", "Types IN (5, 6)"), 3);
    EXPECT_EQ(CountRows("Log_head", "Types IN (5, 6) AND Dates = '2000-01-01 00:00:00'"), 0);
}

// Power events carry no identity of their own and take it from the instrument. The first store
// makes one head and four rows numbered 1 to 4; a second identity makes a second head with four
// more rows (8 in all), and storing the same image again under it adds nothing.
TEST_F(EventStore, PowerEventsGoUnderTheInstrumentsIdentity)
{
    const BuiltImage built = StandardImage();
    instrument.SetUserID(QString());
    instrument.SetStationID(QStringLiteral("  "));
    instrument.SetSerialNo(QString());
    EXPECT_EQ(Store<clsPowerEvents>(built.image), 0) << failLines.join('\n').toStdString();
    // The instrument gives blank IDs as dashes, as the block headers of its alarm events do.
    EXPECT_EQ(CountRows("Log_head", "Types = 7 AND UserID = '" + QString(16, '-') + "' AND StationID = '"
                                        + QString(16, '-') + "' AND SerialNo = '" + QString(20, '-') + "'"), 1);
    EXPECT_EQ(CountRows("Power_Event"), int64_t(built.expected.powerEvents.size()));
    // Two of the standard image's power events are stored with Power_Type -1.
    EXPECT_EQ(CountRows("Power_Event", "Power_Type = -1"), 2);
    EXPECT_EQ(CountRows("Power_Event", "Power_Type = 0 AND Dates = '2019-06-05 17:00:00' AND LogCnt = 2"), 1);
    EXPECT_EQ(Column("SELECT SeqNo FROM Power_Event ORDER BY SeqNo"), QStringList({"1", "2", "3", "4"}));

    // Another instrument identity: a head of its own; the same image adds its events there.
    instrument.SetSerialNo(QStringLiteral("SN-9"));
    instrument.SetUserID(QStringLiteral("ANN"));
    EXPECT_EQ(Store<clsPowerEvents>(built.image), 0);
    EXPECT_EQ(CountRows("Log_head", "Types = 7"), 2);
    EXPECT_EQ(CountRows("Power_Event"), 8);
    EXPECT_EQ(Store<clsPowerEvents>(built.image), 0);
    EXPECT_EQ(CountRows("Power_Event"), 8);
}

// Apostrophes in user, station, gas name and model must be stored as they are. The second pass
// must find the heads it made in the first rather than make new ones: two heads in all, ordered by
// Types, one alarm row and one trouble row.
TEST_F(EventStore, ApostrophesInIdsGasNamesAndModelAreKeptAndMatched)
{
    ImageBuilder b;
    EventBlockPlan plan;
    plan.userId = "O'NEIL";
    plan.stationId = "'";
    plan.gases = {{0, "H2'S", 1, 2}};
    plan.entries = {{0x70, 2}};
    b.AddAlarmEventBlock(plan);
    b.AddTroubleEventBlock(plan);
    const QByteArray image = b.Image();
    const QString model = QStringLiteral("ZL-4 'X'");
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Store<clsAlarmEvents>(image, model), 0) << failLines.join('\n').toStdString();
        EXPECT_EQ(Store<clsTroubleEvents>(image, model), 0);
    }
    EXPECT_EQ(Column("SELECT UserID || '|' || StationID || '|' || Model FROM Log_head ORDER BY Types"),
              QStringList({"O'NEIL|'|ZL-4 'X'", "O'NEIL|'|ZL-4 'X'"}));
    EXPECT_EQ(Column("SELECT GasName FROM Alarm_Event"), QStringList({modGasCommon::GasTitle("H2'S", "ppm", 10, 1)}));
    EXPECT_EQ(CountRows("Trouble_Event"), 1);

    // Reloading head 1 by its SeqNo and the apostrophe model reads the names back unchanged.
    clsAlarmEvent reloaded;
    reloaded.SetSeqNo(1);
    reloaded.SetModelName(model);
    ASSERT_TRUE(reloaded.ReLoad());
    EXPECT_EQ(reloaded.GasBaseInfo(6).toString(), QStringLiteral("O'NEIL"));
    EXPECT_EQ(reloaded.GasListInfo(0, 0).toString(), QStringLiteral("H2'S"));
}

// A gas the header does not name gets an empty gas name; a title longer than the column is cut.
TEST_F(EventStore, GasNamesOfOddGasNumbersAndLongTitles)
{
    // The header names gas 0 only, with a count of 65000 that makes its title longer than 20
    // characters. Entries for gases 0, 5 and 15 give rows named by the cut title, an empty name
    // and "Body", in entry order.
    ImageBuilder b;
    EventBlockPlan plan;
    plan.gases = {{0, "COMBUSTIB", 1, 2, 65000}};
    plan.entries = {{0x70, 2}, {0x75, 2}, {0x7F, 2}};
    b.AddAlarmEventBlock(plan);
    EXPECT_EQ(Store<clsAlarmEvents>(b.Image()), 0) << failLines.join('\n').toStdString();
    const QString title = modGasCommon::GasTitle("COMBUSTIB", "ppm", modGasCommon::DecodeCount(65000) / 10, 1);
    ASSERT_GT(title.size(), 20);
    EXPECT_EQ(Column("SELECT GasNo || '=' || GasName FROM Alarm_Event ORDER BY SeqNo"),
              QStringList({"0=" + title.left(20), "5=", "15=Body"}));
}

// A table the database refuses: that type's step fails and keeps nothing, the others are stored.
TEST_F(EventStore, ATableTheDatabaseRefusesFailsThatTypeAloneAndLeavesNothingHalfStored)
{
    const BuiltImage built = StandardImage();
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // Renaming the table makes every insert into Trouble_Event fail with the database's own
        // message.
        conn.Execute("ALTER TABLE Trouble_Event RENAME TO Trouble_Event_Away");
    }
    EXPECT_EQ(Store<clsTroubleEvents>(built.image), 2);  // the two blocks with events
    EXPECT_TRUE(failLines.join('\n').contains("no such table: Trouble_Event")) << failLines.join('\n').toStdString();
    // No head row is left for the failed trouble blocks; this is checked before the alarm store
    // adds any.
    EXPECT_EQ(CountRows("Log_head"), 0);  // no head without its events
    EXPECT_EQ(Store<clsAlarmEvents>(built.image), 0);
    EXPECT_EQ(CountRows("Alarm_Event"), DistinctEvents(built.expected.alarmEvents));
}

TEST_F(EventStore, ARecordWithoutAHeadOrWithItsErrorSetStoresNothingAndFails)
{
    // SetDataPowerLine accepts the line, but Update fails because the record has no instrument to
    // give it an identity.
    clsPowerEvent orphan;  // no instrument: no identity to keep its events under
    ASSERT_TRUE(orphan.SetDataPowerLine(QStringLiteral("01FD2001020304051111"), false));
    orphan.Update();
    EXPECT_TRUE(orphan.Error());
    EXPECT_FALSE(orphan.FailLine().isEmpty());

    clsAlarmEvent dated;
    ASSERT_TRUE(dated.SetDataDateLine(QStringLiteral("01CD201399120000xxxxxxxx"), false));  // month 13
    // An unreadable date sets the record's error as soon as the line is read; a later event line
    // and Update leave it set, and nothing reaches the database.
    EXPECT_TRUE(dated.Error());
    ASSERT_TRUE(dated.SetDataEventLine(QStringLiteral("01C102xxxxxxxxxxxxxxxxxxx"), false));
    dated.Update();
    EXPECT_TRUE(dated.Error());
    EXPECT_EQ(CountRows("Log_head"), 0);
    EXPECT_EQ(CountRows("Alarm_Event"), 0);

    clsAlarmEvent none;  // no events: nothing at all, no failure
    // A record with no events stores nothing and is not an error.
    none.Update();
    EXPECT_FALSE(none.Error());
}

TEST_F(EventStore, PowerEventsGiveThePowerOnSpan)
{
    // The main database is closed and reopened in a temporary directory, since FindPowerEventDates
    // works on it, not on the fixture's connection; it is closed again at the end because
    // QTemporaryDir removes the directory when it goes out of scope.
    modMain::CloseDatabase();
    QTemporaryDir base;
    ASSERT_EQ(modMain::OpenDatabaseAndLock(base.path()).outcome, modMain::DatabaseOpening::Outcome::Opened);
    instrument.SetSerialNo(QStringLiteral("SN7"));
    clsPowerEvents logs;
    logs.SetModelName(QStringLiteral("ZL-4"));
    logs.ReadBinaryImage(StandardImage().image);
    for (const auto& r : logs) {
        // Each power record is stored singly under the instrument with serial SN7, the serial
        // looked up below.
        r->SetInstrument(&instrument);
        r->Update();
        EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
    }
    OleDate before = 0, after = 0;
    // For 2019-06-06 12:00 the span runs from the stored 08:00 event before it to the 17:00 event
    // after it.
    modMain::FindPowerEventDates("ZL-4", "SN7", OleDateFromParts(2019, 6, 6, 12, 0, 0), before, after);
    EXPECT_EQ(OleDateToDbText(before), QStringLiteral("2019-06-06 08:00:00"));
    EXPECT_EQ(OleDateToDbText(after), QStringLiteral("2019-06-06 17:00:00"));
    modMain::CloseDatabase();
}

// Each case resets Log_head to one row with SeqNo 7 and model ZL-4, applies its SET text, then
// reloads that row into an alarm, a trouble and a power record. Null columns come back as
// defaults: "Name None", "00/00", dashes for blank IDs, an enabled gas, kNoDate for the gas's
// maximum date, and an empty name for gas 1. A reload reads the head only, so the entry count
// stays 0.
TEST_F(EventStore, AReloadReadsTheHeadRowWithItsDefaults)
{
    struct Case {
        const char* name;
        const char* set;  // columns of the row besides SeqNo and Model
        std::function<void(const clsEventRecord&)> check;
    };
    const Case cases[] = {
        {"Null columns", "Names = NULL, FolderID = NULL, UserID = '  ', SerialNo = NULL, Gas1Enable = NULL, "
                         "Gas1MaxDate = NULL, Gas1Unit_l = NULL, Gas2Name = NULL",
         [](const clsEventRecord& r) {
             EXPECT_EQ(r.GasBaseInfo(0).toString(), QStringLiteral("Name None"));
             EXPECT_EQ(r.GasBaseInfo(10).toString(), QStringLiteral("00/00"));
             EXPECT_EQ(r.GasBaseInfo(6).toString(), QString(16, '-'));
             EXPECT_EQ(r.GasBaseInfo(8).toString(), QString(20, '-'));
             EXPECT_TRUE(r.GasListInfo(0, 10).toBool());
             EXPECT_EQ(logs::DateOfTag(r.GasListInfo(0, 8)).value(), kNoDate);
             if (r.Kind() != EventKind::Power) {
                 EXPECT_EQ(r.GasListInfo(0, 23).toString(), QStringLiteral("-101"));
             }
             EXPECT_EQ(r.GasListInfo(1, 0).toString(), QString());
             EXPECT_EQ(r.DataCount(), 0);
         }},
        {"filled", "Names = 'Alarm Events', UserID = ' ANN ', Dates = '2021-02-03 04:05:06', Gas1Factor = 2.5, "
                   "Gas1Point = 1, Gas1Point_l = 2, Gas1Third = 7",
         [](const clsEventRecord& r) {
             EXPECT_EQ(r.GasBaseInfo(6).toString(), QStringLiteral("ANN"));
             EXPECT_EQ(OleDateToDbText(logs::DateOfTag(r.GasBaseInfo(2)).value()), QStringLiteral("2021-02-03 04:05:06"));
             if (r.Kind() != EventKind::Power) {
                 // The factor 2.5 with these point columns reads as 0.25 for alarm and trouble
                 // records.
                 EXPECT_FLOAT_EQ(r.GasListInfo(0, 19).value<float>(), 0.25f);
             }
             // Only the alarm record takes Gas1Third; the others keep the -101 default.
             EXPECT_FLOAT_EQ(r.Gases()[0].Third, r.Kind() == EventKind::Alarm ? 7.0f : -101.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            db::Connection conn = db::Connection::Open(dbPath_);
            conn.Execute("DELETE FROM Log_head");
            conn.Execute("INSERT INTO Log_head (SeqNo, Model, Names, Gas1Name) VALUES (7, 'ZL-4', 'x', 'CO')");
            conn.Execute(QStringLiteral("UPDATE Log_head SET %1").arg(QLatin1String(c.set)));
        }
        clsAlarmEvent alarm;
        clsTroubleEvent trouble;
        clsPowerEvent power;
        for (clsEventRecord* r : std::initializer_list<clsEventRecord*>{&alarm, &trouble, &power}) {
            r->SetSeqNo(7);
            r->SetModelName(QStringLiteral("ZL-4"));
            ASSERT_TRUE(r->ReLoad()) << r->FailLine().toStdString();
            c.check(*r);
        }
    }
    // A missing row, or another model: nothing changes.
    clsTroubleEvent missing;
    // ReLoad succeeds when no row has this SeqNo, and when the row belongs to another model, but
    // it changes nothing: the name stays empty.
    missing.SetSeqNo(8);
    missing.SetModelName(QStringLiteral("ZL-4"));
    ASSERT_TRUE(missing.ReLoad());
    EXPECT_EQ(missing.GasBaseInfo(0).toString(), QString());
    missing.SetSeqNo(7);
    missing.SetModelName(QStringLiteral("ZL-5"));
    ASSERT_TRUE(missing.ReLoad());
    EXPECT_EQ(missing.GasBaseInfo(0).toString(), QString());
}

}  // namespace
