// A log download from end to end: the simulated instrument serves a built memory image over a
// pseudo-terminal, the link fetches its 512 blocks into ZL4.DAT, hands the file to the trend
// collections' readers, and their records are stored in ZL4.mdb and the sample files.
#include "link/DumpTestSupport.h"
#include "support/TrendFixture.h"

#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"

#include <set>

using namespace imagetest;

namespace {

QByteArray BuildImage(ImageBuilder& b)
{
    IntervalLogPlan first;
    first.start = {19, 5, 31, 8, 15, 30};
    first.blocks = {{ValueRun(0, 25, 3), StatusEvent(1, 2, 10), ValueRun(1, 7, 4)}};
    b.AddIntervalLog(first);
    IntervalLogPlan second;
    second.logNo = 2;
    second.start = {19, 6, 2, 9, 0, 0};
    second.end = std::array<int, 6>{19, 6, 2, 10, 0, 0};
    second.blocks = {{ValueRun(0, 0xDDDD, 2), ValueRun(1, 60000, 2), StatusEvent(0, 1, 0)}};
    b.AddIntervalLog(second);
    for (int slot : {0, 3}) {
        AlarmSlotPlan s;
        s.slot = slot;
        s.alarm = {19, 6, 1 + slot, 10, 0, 0};
        for (int n = 0; n < 360; ++n)
            s.samples[size_t(n)].raw = {uint16_t(n), uint16_t(2 * n), 215};
        b.AddAlarmSlot(s);
    }
    return b.Image();
}

int StoredCount(const std::vector<ExpectedLog>& logs)
{
    int n = 0;
    for (const ExpectedLog& l : logs)
        n += l.stored ? 1 : 0;
    return n;
}

} // namespace

class DownloadTest : public TrendFixture, public DumpRig {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TrendFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartRig());
    }
    void TearDown() override
    {
        StopRig();
        TrendFixture::TearDown();
    }

    // What the main window does after the transfer: one collection per type, handed to
    // ReadBinDump, then every record stored.
    void ReadAndStore()
    {
        clsIntervals intervals;
        intervals.SetModelName(link.ModelName());
        EXPECT_TRUE(link.ReadBinDump(imagePath, intervals));
        clsAlarms alarms;
        alarms.SetModelName(link.ModelName());
        EXPECT_TRUE(link.ReadBinDump(imagePath, alarms));
        EXPECT_EQ(intervals.Count(), int(builder.Expectation().intervals.size()));
        EXPECT_EQ(alarms.Count(), int(builder.Expectation().alarms.size()));
        for (const auto& r : intervals) {
            r->Update();
            EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
        }
        for (const auto& r : alarms) {
            r->Update();
            EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
        }
    }

    void ExpectStored()
    {
        const Expected& e = builder.Expectation();
        EXPECT_EQ(CountRows("Log_Head", "Types IN (1, 9)"), StoredCount(e.intervals));
        EXPECT_EQ(CountRows("Log_Head", "Types = 2"), StoredCount(e.alarms));
        size_t eventTimes = 0;
        for (const ExpectedLog& log : e.intervals) {
            EXPECT_EQ(CountRows("Log_Head", "Names = '" + log.names + "'"), 1) << log.names.toStdString();
            ExpectSampleFile(log);
            std::set<int64_t> times;
            for (const ExpectedEvent& ev : log.events)
                times.insert(OleDateToSeconds(ev.time));
            eventTimes += times.size();
        }
        EXPECT_EQ(CountRows("Interval_Event"), int64_t(eventTimes));
        for (const ExpectedLog& log : e.alarms) {
            EXPECT_EQ(CountRows("Log_Head", "Names = '" + log.names + "'"), 1) << log.names.toStdString();
            ExpectSampleFile(log);
        }
    }

    ImageBuilder builder;
};

TEST_F(DownloadTest, AFetchedImageIsStoredOnceWithItsSampleFiles)
{
    const QByteArray image = BuildImage(builder);
    ASSERT_EQ(builder.Expectation().intervals.size(), 2u);
    ASSERT_EQ(builder.Expectation().alarms.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(ServeImage(image));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());

    ASSERT_EQ(link.FetchBinDump(imagePath), uclZmif::DumpOutcome::Done);
    EXPECT_EQ(ServedBlocks(), 512);
    EXPECT_EQ(ReadFile(imagePath), image);
    ASSERT_NO_FATAL_FAILURE(ReadAndStore());
    ExpectStored();

    // A second download of the same memory stores nothing new.
    ASSERT_EQ(link.FetchBinDump(imagePath), uclZmif::DumpOutcome::Done);
    ASSERT_NO_FATAL_FAILURE(ReadAndStore());
    ExpectStored();
}

TEST_F(DownloadTest, ATimeOutInTheMiddleRepeatsTheTransferAndTheLogsAreStoredOnce)
{
    const QByteArray image = BuildImage(builder);
    ASSERT_NO_FATAL_FAILURE(ServeImage(image));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    // Block 200 lies inside the interval ring.
    ASSERT_EQ(sim.Command(QStringLiteral("stall 200")), QStringLiteral("ok"));
    ASSERT_EQ(link.FetchBinDump(imagePath), uclZmif::DumpOutcome::Done);
    EXPECT_EQ(ServedBlocks(), 200 + 512);
    EXPECT_EQ(ReadFile(imagePath), image);
    ASSERT_NO_FATAL_FAILURE(ReadAndStore());
    ExpectStored();
}

TEST_F(DownloadTest, ACancelledTransferIsNotRepeated)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    QObject::connect(&link, &uclZmif::DumpMessage, &link, [this](const QString& text) {
        if (text == QLatin1String("Get log data 0100"))
            link.SetCancel(true);
    });
    EXPECT_EQ(link.FetchBinDump(imagePath), uclZmif::DumpOutcome::Cancelled);
    EXPECT_EQ(ServedBlocks(), 257);
    EXPECT_FALSE(link.BinaryRetry());
}
