// Storing the snapshots and leak checks of an image file (no command starts it): its status and
// communication-log lines, every reading stored once, and a reading the database refuses
// reported as a failure.
#include "Fakes.h"
#include "support/TrendFixture.h"

#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/StoreSequence.h"

using namespace operations;

namespace {

// Each test writes its own image with Write before calling StoreSnapShots; the fake host and link
// are shared by every call in a test, so their lines, log and dataChanged build up unless cleared.
class StoreSnapShotsStep : public TrendFixture {
protected:
    void SetUp() override
    {
        TrendFixture::SetUp();
        // The texts compared below are English literals, so they depend on this override; TearDown
        // clears it so later tests see the default language again.
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        imagePath = dir_.filePath(QStringLiteral("Snap.DAT"));
    }
    void TearDown() override
    {
        modMain::SetMessageLanguageOverride(QString());
        TrendFixture::TearDown();
    }
    // ASSERT_TRUE returns only from this helper, so the calling test keeps running after a failed
    // write is recorded.
    void Write(const QByteArray& image) { ASSERT_TRUE(imagetest::WriteImageFile(imagePath, image)); }

    QString imagePath;
    fakes::FakeLink link;
    fakes::FakeHost host;
    clsInstrument instrument;
};

}  // namespace

TEST_F(StoreSnapShotsStep, EveryReadingOfTheFileIsStoredOnce)
{
    Write(imagetest::SnapshotImage().image);
    // The second pass stores the same file again and must show the same three texts and two log
    // lines, with the row counts still 6 heads (4 snapshots plus 2 leak checks).
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        host.lines.clear();
        link.log.clear();
        EXPECT_EQ(StoreSnapShots(imagePath, link, host, instrument), StoreOutcome::Stored);
        EXPECT_EQ(host.Texts(), (QStringList{"ZL-4 Snap Shot Data Download.", "Snap Shot Data Update Database.",
                                             "ZL-4 Snap Shot Data Download Complete.\r\n"}));
        EXPECT_EQ(host.ColorOf("Snap Shot Data Update Database."), kGreen);
        ASSERT_EQ(link.log.size(), 2) << link.log.join("\n").toStdString();
        EXPECT_TRUE(link.log[0].startsWith("Snap Shot start ")) << link.log[0].toStdString();
        EXPECT_TRUE(link.log[1].startsWith("Snap Shot finished[Time =")) << link.log[1].toStdString();
        EXPECT_TRUE(link.log[1].endsWith("]"));
        // dataChanged is never cleared between passes, so it counts every store: 1 after the first
        // pass, 2 after the second.
        EXPECT_EQ(host.dataChanged, pass + 1);
        EXPECT_EQ(CountRows("Log_head"), 6);
        EXPECT_EQ(CountRows("SnapShot"), 4);
        EXPECT_EQ(CountRows("Leak"), 2);
        EXPECT_EQ(CountRows("Log_head", "Model = 'ZL-4' AND Dcount = 1"), 6);
    }
}

TEST_F(StoreSnapShotsStep, ADownloadedImageHoldsNoSnapshot)
{
    Write(imagetest::StandardImage().image);
    // A standard download image has trend logs but no snapshot, so the step reports NoData, shows
    // two lines and writes no head row, yet still signals one data change.
    EXPECT_EQ(StoreSnapShots(imagePath, link, host, instrument), StoreOutcome::NoData);
    EXPECT_EQ(host.ColorOf("ZL-4 Snap Shot Data No Data.\r\n"), kNoData);
    EXPECT_EQ(host.lines.size(), 2);
    EXPECT_EQ(CountRows("Log_head"), 0);
    EXPECT_EQ(host.dataChanged, 1);
}

TEST_F(StoreSnapShotsStep, ReadingsTheDatabaseRefusesFailTheStepAndSayWhy)
{
    Write(imagetest::SnapshotImage().image);
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // The trigger aborts every insert into SnapShot with the text 'no room', which the step
        // must pass on to the communication log.
        conn.Execute("CREATE TRIGGER refuse BEFORE INSERT ON SnapShot BEGIN SELECT RAISE(ABORT, 'no room'); END");
    }
    EXPECT_EQ(StoreSnapShots(imagePath, link, host, instrument), StoreOutcome::Failed);
    EXPECT_EQ(host.ColorOf("ZL-4 Snap Shot Data Download Failed.\r\n"), kRed);
    EXPECT_TRUE(link.log.filter("no room").size() >= 1) << link.log.join("\n").toStdString();
    // The leak checks are stored; the snapshots are absent, head rows included.
    EXPECT_EQ(CountRows("Log_head"), 2);
    // Only the two leak-check heads (Types = 13) are left, so no head row of a refused snapshot
    // stays behind.
    EXPECT_EQ(CountRows("Log_head", "Types = 13"), 2);
}
