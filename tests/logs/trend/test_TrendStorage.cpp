/*
 * Tests storing interval logs parsed from a built instrument image into the trend database and its
 * sample files. Each test builds an image with ImageBuilder, parses it into a clsIntervals
 * collection, and stores the records, either one by one through Update or as one batch through
 * UpdateAll on an open connection. It then checks the Log_head and Interval_Event row counts, each
 * record's Error and FailLine, and the sample files on disk. The fixture's database and data
 * folder are the state that all the tests share.
 */
#include "support/TrendFixture.h"
#include "logs/trend/clsIntervals.h"

#include <QFile>

using namespace imagetest;

namespace {

// Builds a plan from a start given as two-digit year, month, day, hour, minute and second. For
// example {19, 5, 2, 8, 0, 0} is later matched as '2019-05-02 08:00:00'. Each inner vector of
// blocks is one data block, and an empty outer vector gives a log with no data block. All other
// plan fields keep their defaults.
IntervalLogPlan LogAt(std::array<int, 6> start, std::vector<std::vector<Entry>> blocks)
{
    IntervalLogPlan log;
    log.start = start;
    log.blocks = std::move(blocks);
    return log;
}

// Parses the image into a fresh collection and stores every record.
void ParseAndStore(const QByteArray& image, clsIntervals& logs, const QString& model = "ZL-4")
{
    logs.SetModelName(model);
    logs.ReadBinaryImage(image);
    // Each record is stored on its own rather than through one UpdateAll batch, so one record's
    // failure shows only in that record's Error and FailLine.
    for (const auto& record : logs)
        record->Update();
}

}  // namespace

class TrendStorage : public TrendFixture {};

TEST_F(TrendStorage, StoringTwiceStoresOnce)
{
    ImageBuilder b;
    b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{StatusEvent(0, 2, 10), StatusEvent(1, 1, 10), ValueRun(0, 5, 3)}}));
    b.AddIntervalLog(LogAt({19, 5, 2, 8, 0, 0}, {{ValueRun(1, 9, 2), StatusEvent(1, 3, 0)}}));
    const QByteArray image = b.Image();

    clsIntervals first;
    ParseAndStore(image, first);
    for (const auto& r : first)
        EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
    EXPECT_EQ(CountRows("Log_head"), 2);
    EXPECT_EQ(CountRows("Interval_Event"), 2);  // two events of one moment share a row
    EXPECT_EQ(CountRows("Log_head", "SeqNo = 1 AND Dcount = 4 AND Types = 1"), 1);

    // A fresh collection parsed from the same image must find both logs already stored and add
    // neither head rows nor event rows.
    clsIntervals second;
    ParseAndStore(image, second);
    for (const auto& r : second)
        EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
    EXPECT_EQ(CountRows("Log_head"), 2);
    EXPECT_EQ(CountRows("Interval_Event"), 2);

    // Another model is another instrument's log; without a model the stored one matches.
    clsIntervals other;
    ParseAndStore(image, other, "ZL-9");
    EXPECT_EQ(CountRows("Log_head"), 4);
    clsIntervals anyModel;
    ParseAndStore(image, anyModel, "");
    // The ZL-9 pass adds the two logs again (2 + 2 = 4), while the pass with an empty model
    // matches the stored ones and the count stays at 4.
    EXPECT_EQ(CountRows("Log_head"), 4);
}

TEST_F(TrendStorage, AFailedStoreLeavesNoRowThatBlocksTheLogLater)
{
    ImageBuilder b;
    b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3), StatusEvent(0, 2, 10)}}));
    const QByteArray image = b.Image();
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // With the event table renamed, storing the log's events fails after its head could be
        // written, so the test shows that the head insert is undone along with them.
        conn.Execute("ALTER TABLE Interval_Event RENAME TO Interval_Event_Away");
    }
    clsIntervals failing;
    ParseAndStore(image, failing);
    EXPECT_TRUE(failing.Item(1)->Error());
    EXPECT_FALSE(failing.Item(1)->FailLine().isEmpty());
    EXPECT_EQ(CountRows("Log_head"), 0);  // the head row went with the failed event rows
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // With the table name restored, the log must store normally; a head row left by the failed
        // attempt would have made the duplicate test skip it.
        conn.Execute("ALTER TABLE Interval_Event_Away RENAME TO Interval_Event");
    }
    clsIntervals again;
    ParseAndStore(image, again);
    EXPECT_FALSE(again.Item(1)->Error());
    EXPECT_EQ(CountRows("Log_head"), 1);
    EXPECT_EQ(CountRows("Interval_Event"), 1);
}

TEST_F(TrendStorage, TextsFromTheInstrumentAreStoredAsTheyStand)
{
    ImageBuilder b;
    IntervalLogPlan log = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 1)}});
    log.userId = "O'Neil";
    // Quotes and SQL text in the instrument's strings must reach the columns unchanged; the check
    // query below doubles each quote to match them literally.
    log.stationId = "A'); DROP TABLE";
    log.gases = {{0, "C'H4", 0, 1}};
    b.AddIntervalLog(log);
    clsIntervals logs;
    ParseAndStore(b.Image(), logs, "ZL'4");
    ASSERT_FALSE(logs.Item(1)->Error()) << logs.Item(1)->FailLine().toStdString();
    EXPECT_EQ(CountRows("Log_head", "UserID = 'O''Neil' AND Gas1Name = 'C''H4' AND Model = 'ZL''4'"), 1);
    clsIntervals again;
    ParseAndStore(b.Image(), again, "ZL'4");
    EXPECT_EQ(CountRows("Log_head"), 1);  // found again by the duplicate test
}

TEST_F(TrendStorage, NoJunkLogForARejectedHeaderAndZeroSampleLogsAreStored)
{
    ImageBuilder b;
    IntervalLogPlan bad = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}});
    // A serial number of twenty 0xFF bytes gets this header rejected: the record reports no Error,
    // yet no row is stored for it, so only two rows are counted below.
    bad.serialNo = QByteArray(20, '\xFF');
    b.AddIntervalLog(bad);
    b.AddIntervalLog(LogAt({19, 5, 2, 8, 0, 0}, {}));                            // no data block
    b.AddIntervalLog(LogAt({19, 5, 3, 8, 0, 0}, {{StatusEvent(0, 2, 10)}}));    // events only
    clsIntervals logs;
    ParseAndStore(b.Image(), logs);
    ASSERT_EQ(logs.Count(), 3);
    for (const auto& r : logs)
        EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
    EXPECT_EQ(CountRows("Log_head"), 2);
    // The log with no data block is stored with Dcount 0, and the events-only log with Dcount 1.
    EXPECT_EQ(CountRows("Log_head", "Dcount = 0"), 1);
    EXPECT_EQ(CountRows("Log_head", "Dcount = 1"), 1);

    // The empty-sample log's file is gone as well: still a log of 0 samples, still stored once.
    QFile::remove(SamplePath(b.Expectation().intervals[1]));
    clsIntervals again;
    ParseAndStore(b.Image(), again);
    EXPECT_EQ(CountRows("Log_head"), 2);
}

TEST_F(TrendStorage, ALogWhoseSampleFileVanishedIsAnErrorAndNotStored)
{
    ImageBuilder b;
    const ExpectedLog e = b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}}));
    clsIntervals logs;
    // ReadBinaryImage already writes the sample file, as the successful removal below shows;
    // Update is called only afterwards.
    logs.ReadBinaryImage(b.Image());
    ASSERT_TRUE(QFile::remove(SamplePath(e)));
    logs.Item(1)->Update();
    EXPECT_TRUE(logs.Item(1)->Error());
    EXPECT_EQ(CountRows("Log_head"), 0);
}

TEST_F(TrendStorage, SampleFileThatCannotBeWrittenIsReportedAndOtherLogsAreStored)
{
    ImageBuilder b;
    const ExpectedLog blocked = b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}}));
    b.AddIntervalLog(LogAt({19, 6, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}}));
    // A folder where the first log's sample file should be.
    QDir().mkpath(SamplePath(blocked));
    clsIntervals logs;
    ParseAndStore(b.Image(), logs);
    // The collection's FailLine names the blocked log, while the second log, in June, is stored as
    // usual.
    EXPECT_TRUE(logs.FailLine().contains(blocked.names));
    EXPECT_TRUE(logs.Item(1)->Error());
    EXPECT_FALSE(logs.Item(2)->Error());
    EXPECT_EQ(CountRows("Log_head"), 1);
}

TEST_F(TrendStorage, SamplingModeLogs)
{
    ImageBuilder b;
    IntervalLogPlan kept = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3), StatusEvent(0, 2, 10)}});
    kept.sampling = true;
    kept.summaries[0].avrRaw = 5;
    IntervalLogPlan markersOnly = LogAt({19, 5, 2, 8, 0, 0}, {{ValueRun(0, 5, 3)}});
    markersOnly.sampling = true;
    // All three summary values are 0xFFFF, and this log is expected to leave no row. Hence there
    // is one Types 9 row for the kept log and one Types 1 row for the twin.
    markersOnly.summaries[0].avrRaw = markersOnly.summaries[0].maxRaw = markersOnly.summaries[0].minRaw = 0xFFFF;
    // The same start as the first, but an ordinary interval log: another log.
    IntervalLogPlan twin = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 1)}});
    // The twin ends at 08:02:00, so it is an ordinary log that starts in the same second as the
    // kept sampling-mode log.
    twin.end = std::array<int, 6>{19, 5, 1, 8, 2, 0};
    const ExpectedLog e = b.AddIntervalLog(kept);
    b.AddIntervalLog(markersOnly);
    b.AddIntervalLog(twin);
    clsIntervals logs;
    ParseAndStore(b.Image(), logs);
    for (const auto& r : logs)
        EXPECT_FALSE(r->Error());
    EXPECT_EQ(CountRows("Log_head", "Types = 9"), 1);
    EXPECT_EQ(CountRows("Log_head", "Types = 1"), 1);
    // The start moved to the end minus one interval, after the event was stamped.
    EXPECT_EQ(logs.Item(1)->Head().Dates, e.dates);

    clsInterval reloaded;
    reloaded.SetSeqNo(1);
    ASSERT_TRUE(reloaded.ReLoad());
    EXPECT_EQ(reloaded.EventCount(), 1);  // found by its log, not by the moved start
    EXPECT_FLOAT_EQ(reloaded.GasEvent(0, 0).toFloat(), -104.0f);
    // Both logs keep their own samples although they started in the same second.
    EXPECT_EQ(reloaded.DataCount(), 3);
    ExpectSampleFile(e);
    // The twin's samples must match its own plan, not those of the log sharing its start.
    ExpectSampleFile(b.Expectation().intervals[2]);
    clsInterval twinReloaded;
    twinReloaded.SetSeqNo(2);
    ASSERT_TRUE(twinReloaded.ReLoad());
    EXPECT_EQ(twinReloaded.DataCount(), 1);
    EXPECT_NE(twinReloaded.Head().Names, reloaded.Head().Names);
}

TEST_F(TrendStorage, OneTransactionForADownloadStillKeepsEachLogWholeOrAbsent)
{
    ImageBuilder b;
    b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3), StatusEvent(0, 2, 10)}}));
    b.AddIntervalLog(LogAt({19, 5, 2, 8, 0, 0}, {{ValueRun(0, 5, 3)}}));
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute("ALTER TABLE Interval_Event RENAME TO Interval_Event_Away");
    }
    clsIntervals logs;
    logs.ReadBinaryImage(b.Image());
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // UpdateAll returns 1 here, where exactly one log of the two fails; the rest of the batch
        // is still committed.
        EXPECT_EQ(logs.UpdateAll(conn), 1);
    }
    EXPECT_TRUE(logs.Item(1)->Error());
    EXPECT_FALSE(logs.Item(2)->Error());
    EXPECT_EQ(CountRows("Log_head"), 1);
    // The row left is the second log's, dated from its start {19, 5, 2, 8, 0, 0}.
    EXPECT_EQ(CountRows("Log_head", "Dates = '2019-05-02 08:00:00'"), 1);
}
