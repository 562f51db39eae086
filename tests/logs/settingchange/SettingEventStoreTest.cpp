// Storing setting changes: one head row per instrument identity, model and type 14, each change
// once by its change time, every record whole or absent; and the reload of a stored log.
#include "core/DatabaseQuery.h"
#include "instrument/clsInstrument.h"
#include "logs/TaggedValue.h"
#include "logs/settingchange/clsSettingEvents.h"
#include "support/TrendFixture.h"

using namespace imagetest;

namespace {

struct HeadRow {
    int64_t seqNo = 0;
    QString names, userId, stationId, serialNo, folderId, model, dates, gas1Name, gas1Unit;
    int64_t types = 0, romNum = 0, interval = 0, dcount = 0, lelLo = 0, volHi = 0, gas1Enable = 0, gas1LoFlag = 0;
    double gas1Full = 0;
};

struct ChangeRow {
    int64_t seqNo = 0, relNo = 0;
    QString changeDate, pno, settingData, dates;
};

class SettingEventStore : public TrendFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TrendFixture::SetUp());
        instrument.SetUserID(QStringLiteral("USER1"));
        instrument.SetStationID(QStringLiteral("STATION1"));
        instrument.SetSerialNo(QStringLiteral("SN12345"));
        instrument.SetRomNumber(4711);
    }

    // A record of the given change times, as the reader builds it (one row per image record).
    std::shared_ptr<clsSettingEvent> Record(const std::vector<std::array<int, 6>>& times, const QString& model = "ZL-4")
    {
        for (const std::array<int, 6>& time : times) {
            ImageBuilder b;
            SettingChangePlan p;
            p.slot = 0;
            p.time = time;
            p.pno = uint16_t(100 + rowsWritten.size());
            // Every row of a test has a setting image of its own.
            p.changes = {{79, QByteArray(1, char(rowsWritten.size() >> 8)) + QByteArray(1, char(rowsWritten.size()))}};
            b.AddSettingChange(p);
            rowsWritten.push_back(b.Expectation().settingChanges.front());
            if (!events.ReadBinaryImage(b.Image()))
                return nullptr;
        }
        auto record = events.Item(1);
        events.Clear();
        record->SetModelName(model);
        record->SetInstrument(&instrument);
        return record;
    }

    std::vector<HeadRow> Heads()
    {
        std::vector<HeadRow> heads;
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare(QStringLiteral(
            "SELECT SeqNo, Names, UserID, StationID, SerialNo, FolderID, Model, Dates, Types, RomNum, Interval, Dcount, "
            "LEL_lo, vol_hi, Gas1Name, Gas1Unit, Gas1Enable, Gas1LoFlag, Gas1Full FROM Log_head ORDER BY SeqNo"));
        while (q.Step()) {
            HeadRow h;
            h.seqNo = q.ColumnInt64(0);
            h.names = q.ColumnText(1);
            h.userId = q.ColumnText(2);
            h.stationId = q.ColumnText(3);
            h.serialNo = q.ColumnText(4);
            h.folderId = q.ColumnText(5);
            h.model = q.ColumnText(6);
            h.dates = q.ColumnText(7);
            h.types = q.ColumnInt64(8);
            h.romNum = q.ColumnInt64(9);
            h.interval = q.ColumnInt64(10);
            h.dcount = q.ColumnInt64(11);
            h.lelLo = q.ColumnInt64(12);
            h.volHi = q.ColumnInt64(13);
            h.gas1Name = q.ColumnText(14);
            h.gas1Unit = q.ColumnText(15);
            h.gas1Enable = q.ColumnInt64(16);
            h.gas1LoFlag = q.ColumnInt64(17);
            h.gas1Full = q.ColumnDouble(18);
            heads.push_back(h);
        }
        return heads;
    }

    std::vector<ChangeRow> Changes()
    {
        std::vector<ChangeRow> rows;
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare(QStringLiteral(
            "SELECT SeqNo, RelNo, ChangeDate, Pno, SettingData, Dates FROM Setting_Event ORDER BY SeqNo"));
        while (q.Step())
            rows.push_back({q.ColumnInt64(0), q.ColumnInt64(1), q.ColumnText(2), q.ColumnText(3), q.ColumnText(4),
                            q.ColumnText(5)});
        return rows;
    }

    void Execute(const QString& sql)
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute(sql);
    }

    clsInstrument instrument;
    clsSettingEvents events;
    std::vector<ExpectedSettingChange> rowsWritten;
};

const std::array<int, 6> kFirst{24, 5, 1, 7, 30, 0};
const std::array<int, 6> kSecond{24, 5, 2, 8, 0, 5};
const std::array<int, 6> kThird{24, 6, 1, 23, 59, 59};

}  // namespace

TEST_F(SettingEventStore, AFirstDownloadGivesOneHeadRowAndARowPerChange)
{
    auto record = Record({kFirst, kSecond, kThird});
    ASSERT_TRUE(record);
    ASSERT_EQ(record->DataCount(), 3);
    record->Update();
    ASSERT_FALSE(record->Error()) << record->FailLine().toStdString();

    const std::vector<HeadRow> heads = Heads();
    ASSERT_EQ(heads.size(), 1u);
    const HeadRow& h = heads[0];
    EXPECT_EQ(h.seqNo, 1);
    EXPECT_EQ(h.types, 14);
    EXPECT_EQ(h.names, QStringLiteral("Setting Events"));
    EXPECT_EQ(h.folderId, QStringLiteral("-----"));
    EXPECT_EQ(h.userId, QStringLiteral("USER1"));
    EXPECT_EQ(h.stationId, QStringLiteral("STATION1"));
    EXPECT_EQ(h.serialNo, QStringLiteral("SN12345"));
    EXPECT_EQ(h.model, QStringLiteral("ZL-4"));
    EXPECT_EQ(h.romNum, 4711);
    EXPECT_EQ(h.interval + h.dcount + h.lelLo + h.volHi, 0);
    // The cleared gas entries of a record read from the image.
    EXPECT_EQ(h.gas1Name, QStringLiteral(" "));
    EXPECT_EQ(h.gas1Unit, QStringLiteral(" "));
    EXPECT_EQ(h.gas1Enable, 0);
    EXPECT_EQ(h.gas1LoFlag, 0);
    EXPECT_DOUBLE_EQ(h.gas1Full, -101.0);

    const std::vector<ChangeRow> rows = Changes();
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].seqNo, int64_t(i + 1));
        EXPECT_EQ(rows[i].relNo, 1);
        EXPECT_EQ(rows[i].changeDate, OleDateToDbText(rowsWritten[i].changeDate));
        EXPECT_EQ(rows[i].pno, rowsWritten[i].pno);
        EXPECT_EQ(rows[i].settingData, rowsWritten[i].settingData);
        EXPECT_NE(OleDateFromDbText(rows[i].dates), kNoDate) << rows[i].dates.toStdString();
    }
}

// The same changes again: the head row's date moves, no row is added and no number is used.
TEST_F(SettingEventStore, TheSameChangesAgainOnlyMoveTheHeadRowsDate)
{
    Record({kFirst, kSecond})->Update();
    Execute(QStringLiteral("UPDATE Log_head SET Dates = '2001-01-01 00:00:00'"));
    auto again = Record({kFirst, kSecond});
    again->Update();
    ASSERT_FALSE(again->Error()) << again->FailLine().toStdString();
    ASSERT_EQ(Heads().size(), 1u);
    EXPECT_NE(Heads()[0].dates, QStringLiteral("2001-01-01 00:00:00"));
    EXPECT_EQ(Changes().size(), 2u);

    auto third = Record({kThird});
    third->Update();
    ASSERT_EQ(Changes().size(), 3u);
    EXPECT_EQ(Changes()[2].seqNo, 3);
}

// The change time alone says whether a change is stored: other data under a stored time is not
// stored again, and of two records with one time in a download only the first is.
TEST_F(SettingEventStore, AStoredChangeTimeIsNotStoredAgainWhateverItsData)
{
    auto first = Record({kFirst});
    first->Update();
    const QString stored = Changes()[0].settingData;
    auto other = Record({kFirst, kFirst, kSecond});  // other images and Pno under the first time
    ASSERT_NE(other->Rows()[0].SettingData, stored);
    other->Update();
    ASSERT_FALSE(other->Error());
    const std::vector<ChangeRow> rows = Changes();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].settingData, stored);
    EXPECT_EQ(rows[1].changeDate, QStringLiteral("2024-05-02 08:00:05"));
}

// Each identity (user, station, serial number) and model has its head row, found again by the
// next store; blank IDs are stored in their placeholder forms; apostrophes stay as they are.
TEST_F(SettingEventStore, EachIdentityAndModelHasItsOwnHeadRow)
{
    struct Identity {
        QString user, station, serial, model;
        QString storedUser, storedStation, storedSerial;
    };
    const Identity identities[] = {
        {"USER1", "STATION1", "SN12345", "ZL-4", "USER1", "STATION1", "SN12345"},
        {"USER2", "STATION1", "SN12345", "ZL-4", "USER2", "STATION1", "SN12345"},
        {"USER1", "STATION2", "SN12345", "ZL-4", "USER1", "STATION2", "SN12345"},
        {"USER1", "STATION1", "SN12345", "ZL-4B", "USER1", "STATION1", "SN12345"},
        // The instrument gives its placeholders for blank IDs, and trims them.
        {"   ", "  ", "  ", "ZL-4", QString(16, '-'), QString(16, '-'), QString(20, '-')},
        {"O'Brien", " Pete's ' ", " SN'1 ", "ZL-4", "O'Brien", "Pete's '", "SN'1"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Identity& id : identities) {
            instrument.SetUserID(id.user);
            instrument.SetStationID(id.station);
            instrument.SetSerialNo(id.serial);
            auto record = Record({pass == 0 ? kFirst : kSecond}, id.model);
            record->Update();
            EXPECT_FALSE(record->Error()) << record->FailLine().toStdString();
        }
    }
    const std::vector<HeadRow> heads = Heads();
    ASSERT_EQ(heads.size(), std::size(identities));  // the second pass found every head row
    for (size_t i = 0; i < heads.size(); ++i) {
        EXPECT_EQ(heads[i].userId, identities[i].storedUser) << i;
        EXPECT_EQ(heads[i].stationId, identities[i].storedStation) << i;
        EXPECT_EQ(heads[i].serialNo, identities[i].storedSerial) << i;
        EXPECT_EQ(heads[i].model, identities[i].model) << i;
    }
    const std::vector<ChangeRow> rows = Changes();
    ASSERT_EQ(rows.size(), 2 * std::size(identities));
    for (size_t i = 0; i < std::size(identities); ++i) {
        EXPECT_EQ(rows[i].relNo, heads[i].seqNo);
        EXPECT_EQ(rows[i + std::size(identities)].relNo, heads[i].seqNo);
    }
}

TEST_F(SettingEventStore, ARecordWithoutChangesWritesNothing)
{
    clsSettingEvent empty;
    empty.SetInstrument(&instrument);
    empty.SetModelName(QStringLiteral("ZL-4"));
    empty.Update();
    EXPECT_FALSE(empty.Error());
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head")), 0);
}

// A store that fails leaves nothing of the record: no head row without its changes, no changes
// under no head row.
TEST_F(SettingEventStore, AFailedStoreLeavesNothingAndSaysWhy)
{
    struct Case {
        const char* what;
        QString spoil, undo;
        const char* says;
    };
    const Case cases[] = {
        {"the head lookup fails", "ALTER TABLE Log_head RENAME TO Log_head_away",
         "ALTER TABLE Log_head_away RENAME TO Log_head", "head row"},
        {"the changes cannot be stored", "ALTER TABLE Setting_Event RENAME TO Setting_Event_away",
         "ALTER TABLE Setting_Event_away RENAME TO Setting_Event", "Setting_Event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Execute(c.spoil);
        auto record = Record({kFirst, kSecond});
        record->Update();
        Execute(c.undo);
        EXPECT_TRUE(record->Error());
        EXPECT_TRUE(record->FailLine().contains(QLatin1String(c.says))) << record->FailLine().toStdString();
        EXPECT_EQ(CountRows(QStringLiteral("Log_Head")), 0);
        EXPECT_EQ(CountRows(QStringLiteral("Setting_Event")), 0);
    }
    // Without an instrument there is nobody to store the changes under.
    auto orphan = Record({kFirst});
    orphan->SetInstrument(nullptr);
    orphan->Update();
    EXPECT_TRUE(orphan->Error());
    EXPECT_EQ(CountRows(QStringLiteral("Setting_Event")), 0);
}

TEST_F(SettingEventStore, AReloadGivesBackTheHeaderAndEveryChangeRow)
{
    Record({kFirst, kSecond, kThird})->Update();
    clsSettingEvent view;
    view.SetSeqNo(1);
    view.SetModelName(QStringLiteral("ZL-4"));
    ASSERT_TRUE(view.ReLoad()) << view.FailLine().toStdString();
    EXPECT_EQ(view.GasBaseInfo(0).toString(), QStringLiteral("Setting Events"));
    EXPECT_EQ(view.GasBaseInfo(6).toString(), QStringLiteral("USER1"));
    EXPECT_EQ(view.GasBaseInfo(7).toString(), QStringLiteral("STATION1"));
    EXPECT_EQ(view.GasBaseInfo(8).toString(), QStringLiteral("SN12345"));
    EXPECT_EQ(view.GasBaseInfo(10).toString(), QStringLiteral("-----"));
    EXPECT_NE(view.GasBaseInfo(2).value<logs::DateValue>().value, 2.0);
    EXPECT_EQ(view.GasListInfo(0, 0).toString(), QStringLiteral(" "));  // an empty name is stored as one blank
    EXPECT_FLOAT_EQ(view.GasListInfo(1, 12).value<float>(), -101.0f);
    ASSERT_EQ(view.DataCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const SettingChangeRow& r = view.Rows()[size_t(i)];
        EXPECT_EQ(r.SeqNo, i + 1);
        EXPECT_EQ(r.ChangeDate, rowsWritten[size_t(i)].changeDate);
        EXPECT_EQ(r.Pno, rowsWritten[size_t(i)].pno);
        EXPECT_EQ(r.SettingData, rowsWritten[size_t(i)].settingData);
    }
}

// Under another model the header stays as it was; the changes of that RelNo still load, all of
// them (more than a record of the image could hold), and a Null column reads as empty text or
// the cleared date.
TEST_F(SettingEventStore, AReloadWithoutItsHeadRowStillLoadsEveryChangeRow)
{
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Transaction tx(conn);
        db::Statement s = conn.Prepare(QStringLiteral(
            "INSERT INTO Setting_Event (SeqNo, RelNo, ChangeDate, Pno, SettingData) VALUES (?, 7, ?, ?, ?)"));
        for (int i = 1; i <= 600; ++i) {
            s.Reset();
            s.Bind(1, int64_t(i)).Bind(2, OleDateToDbText(OleDateFromParts(2024, 1, 1, 0, 0, 0) + i / 1440.0))
                .Bind(3, QString::number(i)).Bind(4, QStringLiteral("00"));
            s.Run();
        }
        conn.Execute(QStringLiteral("INSERT INTO Setting_Event (SeqNo, RelNo) VALUES (601, 7)"));
        tx.Commit();
    }
    clsSettingEvent view;
    view.SetSeqNo(7);
    view.SetModelName(QStringLiteral("ZL-4"));
    view.SetGasBaseInfo(0, QStringLiteral("before"));
    ASSERT_TRUE(view.ReLoad()) << view.FailLine().toStdString();
    EXPECT_EQ(view.GasBaseInfo(0).toString(), QStringLiteral("before"));
    ASSERT_EQ(view.DataCount(), 601);
    EXPECT_EQ(view.Rows()[599].Pno, QStringLiteral("600"));
    const SettingChangeRow& nulls = view.Rows()[600];
    EXPECT_EQ(nulls.Pno, QString());
    EXPECT_EQ(nulls.SettingData, QString());
    EXPECT_EQ(nulls.ChangeDate, 2.0);

    // A log without change rows leaves the rows as they were.
    view.SetSeqNo(8);
    ASSERT_TRUE(view.ReLoad());
    EXPECT_EQ(view.DataCount(), 601);
}
