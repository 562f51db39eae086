// Storing parsed histories and reloading them: one head row per identity, model and kind, each
// entry set once, all of a store or nothing; a reload gives every set back, newest first.
#include "logs/history/clsHistorys.h"
#include "support/ImageBuilder.h"
#include "support/TrendFixture.h"

#include <QFile>
#include <list>

using imagetest::HistoryBlockPlan;

namespace {

class HistoryStorage : public TrendFixture {
protected:
    // The records of the blocks that carry entries, parsed from a built image.
    std::vector<clsHistorys::Ptr> Parse(const std::vector<HistoryBlockPlan>& plans, const QString& model = "ZL-4")
    {
        imagetest::ImageBuilder b;
        for (const HistoryBlockPlan& p : plans)
            b.AddHistoryBlock(p);
        collections_.emplace_back();
        clsHistorys& c = collections_.back();
        c.SetModelName(model);
        EXPECT_TRUE(c.ReadBinaryImage(b.Image()));
        std::vector<clsHistorys::Ptr> records;
        for (const auto& r : c)
            if (r->Dcount() > 0)
                records.push_back(r);
        return records;
    }
    static HistoryBlockPlan Plan(int block, std::array<int, 6> date, uint8_t code = 0x60)
    {
        HistoryBlockPlan p;
        p.block = block;
        p.date = date;
        p.entries = {{code, 3, 50, 1}, {uint8_t(code + 1), 205, 209, 0}};
        return p;
    }
    void Store(const std::vector<clsHistorys::Ptr>& records)
    {
        for (const auto& r : records) {
            r->HistoryUpdate();
            EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
        }
    }
    QString Text(const QString& sql)
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare(sql);
        return q.Step() ? q.ColumnText(0) : QString();
    }
    void Exec(const QString& sql)
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute(sql);
    }

    std::list<clsHistorys> collections_;
};

}  // namespace

TEST_F(HistoryStorage, TheSameHistoryAgainRewritesItsHeadAndAddsOnlyNewDates)
{
    Store(Parse({Plan(0, {19, 7, 1, 9, 0, 0})}));
    ASSERT_EQ(CountRows("Log_Head"), 1);
    ASSERT_EQ(CountRows("cHistory"), 1);
    const QString seqNo = Text("SELECT SeqNo FROM Log_Head");
    EXPECT_EQ(Text("SELECT Names || '|' || Types || '|' || FolderID FROM Log_Head"), "Calibration Histories|3|-----");
    Exec("UPDATE Log_Head SET Dates = '2001-01-01 00:00:00'");

    // The same download again: the head under the same SeqNo with a new date, no detail row.
    Store(Parse({Plan(0, {19, 7, 1, 9, 0, 0})}));
    EXPECT_EQ(CountRows("Log_Head"), 1);
    EXPECT_EQ(Text("SELECT SeqNo FROM Log_Head"), seqNo);
    EXPECT_NE(Text("SELECT Dates FROM Log_Head"), "2001-01-01 00:00:00");
    EXPECT_EQ(CountRows("cHistory"), 1);

    // A later download holds the old calibration and a new one: only the new one is added.
    Store(Parse({Plan(0, {19, 7, 1, 9, 0, 0}), Plan(1, {19, 8, 1, 9, 0, 0})}));
    EXPECT_EQ(CountRows("Log_Head"), 1);
    EXPECT_EQ(CountRows("cHistory", "RelNo = " + seqNo), 2);
    EXPECT_EQ(CountRows("cHistory", "Dates = '2019-08-01 09:00:00'"), 1);
}

TEST_F(HistoryStorage, CalibrationsAndBumpTestsKeepTheirOwnHeadsTablesAndJudgements)
{
    Store(Parse({Plan(0, {19, 7, 1, 9, 0, 0}), Plan(1, {19, 7, 1, 9, 0, 0}, 0x70)}));
    EXPECT_EQ(Text("SELECT group_concat(Names || ':' || Types, ',') FROM (SELECT * FROM Log_Head ORDER BY Types)"),
              "Calibration Histories:3,Bump Test:10");
    EXPECT_EQ(CountRows("cHistory"), 1);
    EXPECT_EQ(CountRows("Bump"), 1);
    EXPECT_EQ(Text("SELECT Gas1Judge || ',' || Gas2Judge FROM Bump"), "2,1");
    EXPECT_EQ(Text("SELECT Gas1Name || ',' || Gas2Unit || ',' || Gas2Before FROM cHistory"), "CH4,vol%,20.5");
}

TEST_F(HistoryStorage, TextsWithApostrophesAndLargeDetailNumbersAreStoredAsTheyAre)
{
    HistoryBlockPlan p = Plan(0, {19, 7, 1, 9, 0, 0});
    p.userId = "O'NEIL";
    p.gases[0].name = "C'H4";
    // A table whose numbers passed the 16-bit range goes on counting.
    Exec("INSERT INTO cHistory (SeqNo, RelNo) VALUES (40000, 999)");
    Store(Parse({p}, "ZL'4"));
    EXPECT_EQ(Text("SELECT UserID || '|' || Model || '|' || Gas1Name FROM Log_Head"), "O'NEIL|ZL'4|C'H4");
    EXPECT_EQ(Text("SELECT SeqNo || '|' || UserID FROM cHistory WHERE RelNo <> 999"), "40001|O'NEIL");
    // The same again finds its head (the lookup binds the texts too).
    Store(Parse({p}, "ZL'4"));
    EXPECT_EQ(CountRows("Log_Head"), 1);
    EXPECT_EQ(CountRows("cHistory"), 2);
}

TEST_F(HistoryStorage, AStoreTheDatabaseRefusesLeavesNothingHalfStored)
{
    struct Case {
        const char* name;
        const char* spoil;
    };
    const Case cases[] = {
        {"the detail insert is refused", "CREATE TRIGGER refuse BEFORE INSERT ON cHistory BEGIN SELECT RAISE(ABORT, 'no'); END"},
        {"the head lookup fails", "ALTER TABLE Log_Head RENAME TO Log_Head_Away"},
        {"the head insert is refused", "CREATE TRIGGER refuse BEFORE INSERT ON Log_Head BEGIN SELECT RAISE(ABORT, 'no'); END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dbPath_);
        SetUp();
        Store(Parse({Plan(0, {19, 7, 1, 9, 0, 0})}));
        Exec("UPDATE Log_Head SET Dates = '2001-01-01 00:00:00'");
        Exec(c.spoil);
        const auto records = Parse({Plan(0, {19, 7, 1, 9, 0, 0}), Plan(1, {19, 8, 1, 9, 0, 0})});
        ASSERT_EQ(records.size(), 2u);
        records[1]->HistoryUpdate();
        EXPECT_TRUE(records[1]->Error());
        EXPECT_FALSE(records[1]->FailLine().isEmpty());
        Exec("DROP TRIGGER IF EXISTS refuse");
        if (QString(c.spoil).contains("RENAME"))
            Exec("ALTER TABLE Log_Head_Away RENAME TO Log_Head");
        // The old head as it was, and no row of the refused store anywhere.
        EXPECT_EQ(Text("SELECT Dates FROM Log_Head"), "2001-01-01 00:00:00");
        EXPECT_EQ(CountRows("Log_Head"), 1);
        EXPECT_EQ(CountRows("cHistory"), 1);
        EXPECT_EQ(CountRows("cHistory", "RelNo = 0"), 0);
    }
}

TEST_F(HistoryStorage, AReloadGivesEverySetBackNewestFirst)
{
    // Stored in the order 1 July, 3 July, 2 July.
    Store(Parse({Plan(0, {19, 7, 1, 9, 0, 0})}));
    Store(Parse({Plan(0, {19, 7, 3, 9, 0, 0})}));
    Store(Parse({Plan(0, {19, 7, 2, 9, 0, 0})}));
    clsHistory r;
    r.SetSeqNo(Text("SELECT SeqNo FROM Log_Head").toLongLong());
    r.SetModelName("ZL-4");
    ASSERT_TRUE(r.ReLoad());
    ASSERT_EQ(r.DataCount(), 3);
    EXPECT_EQ(r.Dates(0), OleDateFromParts(2019, 7, 3, 9, 0, 0));
    EXPECT_EQ(r.Dates(1), OleDateFromParts(2019, 7, 2, 9, 0, 0));
    EXPECT_EQ(r.Dates(2), OleDateFromParts(2019, 7, 1, 9, 0, 0));
    EXPECT_EQ(r.gasName(0, 0), "CH4(100%LEL)");
    EXPECT_EQ(r.gasName(1, 0), "O2(25.0vol%)");
    EXPECT_FLOAT_EQ(r.Before(1, 2), 20.5f);
    EXPECT_FLOAT_EQ(r.Ratio(0, 0), -1.0f);  // never stored
    EXPECT_EQ(r.GasBaseInfo(8).toString(), "SN12345");
    EXPECT_EQ(r.RealSeqNo(2), 1);

    // A name that is not stored, and a factor stored with 1 decimal for a low range of 2.
    Exec("UPDATE cHistory SET Gas2Name = NULL, Gas1Factor = 2, Gas1Point = 1, Gas1Point_l = 2");
    ASSERT_TRUE(r.ReLoad());
    EXPECT_EQ(r.gasName(1, 0), "---(---)");
    EXPECT_FLOAT_EQ(r.Reading(0, 0).Factor_l, 0.2f);
}

TEST_F(HistoryStorage, FourHundredSetsReloadWholeAndALogWithoutRowsReadsAsNone)
{
    clsHistory big;
    big.SetModelName("ZL-4");
    big.Head().Gas[0].Name = "CH4";
    big.Head().Gas[0].Point = 0;
    for (int d = 0; d < 400; ++d)
        big.AddHistory(0, OleDateFromParts(2019, 1, 1) + d, float(d), 50, "CH4", 0);
    ASSERT_EQ(big.Dcount(), 400);
    big.HistoryUpdate();
    ASSERT_FALSE(big.Error()) << big.FailLine().toStdString();

    clsHistory r;
    r.SetModelName("ZL-4");
    r.SetSeqNo(Text("SELECT SeqNo FROM Log_Head").toLongLong());
    ASSERT_TRUE(r.ReLoad());
    ASSERT_EQ(r.DataCount(), 400);
    EXPECT_EQ(r.Dates(399), OleDateFromParts(2019, 1, 1));
    EXPECT_FLOAT_EQ(r.Before(0, 0), 399.0f);

    // The same record pointed at a log that has no rows shows none of the earlier history.
    r.SetSeqNo(12345);
    ASSERT_TRUE(r.ReLoad());
    EXPECT_EQ(r.DataCount(), 0);
}
