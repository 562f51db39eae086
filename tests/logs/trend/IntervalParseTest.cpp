/*
 * Checks how clsIntervals reads interval trend logs out of a memory image built by the fixture's
 * ImageBuilder, and how a clsInterval record presents what was read. Each test plans one or more
 * logs from gases, blocks of value runs, status events and trailer summaries. The builder writes
 * them and returns the ExpectedLog it computed, and the test then parses the image and compares
 * keys, header fields, decoded samples and events with that expectation. Other tests damage the
 * ring's status bytes or a header to check that reading stops or skips cleanly. The last tests use
 * a record's info bags, its time-ordered walk and its date search directly.
 */
#include "support/TrendFixture.h"
#include "logs/TaggedValue.h"
#include "logs/trend/clsIntervals.h"
#include "logs/modBinaryDump.h"

#include <cmath>
#include <functional>

using namespace imagetest;

namespace {

// Shifts an OLE date by whole seconds by going through its seconds form, so offsets such as -5 or
// 20 stay exact.
OleDate Plus(OleDate d, int64_t s) { return OleDateFromSeconds(OleDateToSeconds(d) + s); }

// Builds the plan that several tests share: two gases, two data blocks and trailer summaries whose
// raw words hit the sign and marker cases. In the first block, ValueRun(2, 215, 1, true) reads
// -21.5 on channel 2. In the second block, the event text has an embedded NUL, which comes back as
// a space.
IntervalLogPlan RichLog()
{
    IntervalLogPlan log;
    log.gases = {{0, "CH4", 1, 1}, {1, "CO", 0, 2}};
    log.blocks = {
        {ValueRun(1, 100, 3), StatusEvent(0, 2, 10), ValueRun(0, 250, 2), ValueRun(2, 215, 1, true), StatusEvent(15, 1, 5)},
        {ValueRun(0, 0, 1), StatusEvent(1, 60, 0, QByteArray("NEWST\0AT", 8)), ValueRun(1, 0xD001, 2)},
    };
    // With one decimal, avrRaw 200 reads 20.0, and maxRaw 250 with sign bit 0 set reads -25.0, as
    // OneLogWithRunsEventsAndTrailer expects.
    Summary s0;
    s0.gasCode = 0x20;
    s0.avrRaw = 200;
    s0.maxRaw = 250;
    s0.minRaw = 0;
    s0.sign = 0x01;
    Summary s1;
    s1.gasCode = 0x21;
    // An average word of 0xFFFF comes back as the -101 marker, not as a number.
    s1.avrRaw = 0xFFFF;
    s1.maxRaw = 100;
    s1.minRaw = 100;
    log.summaries = {s0, s1};
    return log;
}

}  // namespace

class IntervalParse : public TrendFixture {};

TEST_F(IntervalParse, BlankImageAndEmptyRing)
{
    clsIntervals blank;
    EXPECT_TRUE(blank.ReadBinaryImage(QByteArray(kImageSize, '\xFF')));  // unknown status: the ring is searched
    EXPECT_EQ(blank.Count(), 0);

    // A zeroed status area says the ring is empty, so reading returns false and keeps no records.
    QByteArray empty(kImageSize, '\xFF');
    empty.replace(126800, 15, QByteArray(15, '\0'));  // write position 0, not wrapped
    clsIntervals none;
    EXPECT_FALSE(none.ReadBinaryImage(empty));
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(IntervalParse, OneLogWithRunsEventsAndTrailer)
{
    ImageBuilder b;
    // AddIntervalLog writes the log into the builder's image and returns the key, names, dates,
    // samples and events the parser must reproduce.
    const ExpectedLog expected = b.AddIntervalLog(RichLog());
    clsIntervals logs;
    ASSERT_TRUE(logs.ReadBinaryImage(b.Image()));
    ASSERT_EQ(logs.Count(), 1);
    // Records are numbered from 1, and the same record object can also be looked up by its key
    // string.
    auto rec = logs.Item(1);
    EXPECT_EQ(rec->Key(), "28736 L");
    EXPECT_EQ(logs.Item("28736 L"), rec);
    EXPECT_TRUE(rec->HeaderValid());
    const TrendHead& h = rec->Head();
    EXPECT_EQ(h.Names, expected.names);
    EXPECT_EQ(h.Names, "iv31081530_SN12345");
    EXPECT_EQ(h.Dates, expected.dates);
    EXPECT_EQ(h.Last, OleDateFromParts(2019, 5, 31, 9, 0, 0));
    EXPECT_EQ(h.UserID, "USER1");
    EXPECT_EQ(h.Interval, 60);
    EXPECT_EQ(h.Range[0], -121);
    EXPECT_EQ(h.Gas[2].Name, "Temperature");
    EXPECT_EQ(h.Gas[2].Unit, QString::fromUtf8("\u00B0C"));
    EXPECT_FLOAT_EQ(h.Gas[0].Avr, 20.0f);
    EXPECT_FLOAT_EQ(h.Gas[0].Max, -25.0f);  // sign bit 0
    EXPECT_FLOAT_EQ(h.Gas[1].Avr, -101.0f);
    EXPECT_EQ(h.Gas[0].MaxDate, OleDateFromParts(2019, 5, 31, 8, 20, 0));
    // A clean read leaves FailLine empty; the streamed text shows it if the check fails.
    EXPECT_TRUE(logs.FailLine().isEmpty()) << logs.FailLine().toStdString();
    EXPECT_EQ(logs.RefusedCount(), 0);

    ExpectSamples(rec->Samples(), expected);
    // The first run: gas 1 reads 100 at Dates + 1, 2 and 3 intervals, in channel 2.
    EXPECT_FLOAT_EQ(expected.samples[0].values[1], 100.0f);
    EXPECT_FLOAT_EQ(expected.samples[0].values[2], -21.5f);

    // Each event is compared on its time to the second, on one status code per channel and on its
    // text.
    ASSERT_EQ(rec->EventCount(), static_cast<int>(expected.events.size()));
    for (int i = 0; i < rec->EventCount(); ++i) {
        const ExpectedEvent& e = expected.events[static_cast<size_t>(i)];
        EXPECT_EQ(OleDateToSeconds(rec->EventDateTimes(i)), OleDateToSeconds(e.time)) << i;
        for (int g = 0; g < 3; ++g)
            EXPECT_FLOAT_EQ(rec->GasEvent(g, i).toFloat(), e.codes[static_cast<size_t>(g)]) << i << " gas " << g;
        EXPECT_EQ(rec->ComEvent(i).toString(), e.text) << i;
    }
    // Gas 0 has no samples yet: its alarm event lies 10 s after the start.
    EXPECT_EQ(OleDateToSeconds(rec->EventDateTimes(0)), OleDateToSeconds(Plus(h.Dates, 10)));
    // A status event on gas 0 shows up as -104 in that gas's event column.
    EXPECT_FLOAT_EQ(rec->GasEvent(0, 0).toFloat(), -104.0f);
    // The event text is padded with blanks to 16 characters, and its NUL byte reads as a space.
    EXPECT_EQ(rec->ComEvent(3).toString(), "NEWST AT        ");
    EXPECT_FLOAT_EQ(rec->GasEvent(1, 3).toFloat(), -182.0f);
}

TEST_F(IntervalParse, WrappedRingIsReadAcrossItsEnd)
{
    ImageBuilder b;
    // Starting the ring at 72300 makes the first record's key carry that offset, and the two logs
    // must still come back whole across the ring's end.
    b.SetRingStart(72300);
    IntervalLogPlan first = RichLog();
    first.logNo = 1;
    IntervalLogPlan second = RichLog();
    second.logNo = 2;
    second.start = {19, 6, 2, 7, 0, 0};
    // Long runs of 200 and 100 samples make the second log large.
    second.blocks = {{ValueRun(0, 5, 200), ValueRun(1, 7, 100)}};
    const ExpectedLog e1 = b.AddIntervalLog(first);
    const ExpectedLog e2 = b.AddIntervalLog(second);
    const QByteArray image = b.Image();
    clsIntervals logs;
    ASSERT_TRUE(logs.ReadBinaryImage(image));
    ASSERT_EQ(logs.Count(), 2);
    EXPECT_EQ(logs.Item(1)->Key(), "72300 L");
    EXPECT_EQ(logs.Item(2)->Key(), e2.key);
    EXPECT_EQ(logs.Item(1)->Head().Names, e1.names);
    EXPECT_EQ(logs.Item(1)->EventCount(), static_cast<int>(e1.events.size()));
    ExpectSamples(logs.Item(1)->Samples(), e1);
    ExpectSamples(logs.Item(2)->Samples(), e2);
}

TEST_F(IntervalParse, LogStillWithoutTrailerAndLogWithoutData)
{
    ImageBuilder b;
    IntervalLogPlan closed;
    closed.blocks = {};
    closed.start = {19, 5, 1, 0, 0, 0};
    IntervalLogPlan open;
    // Without a trailer the log is still recording, so Last keeps the 2.0 date and the averages
    // stay at the -101 marker.
    open.trailer = false;
    open.blocks = {{ValueRun(0, 3, 4)}};
    const ExpectedLog noData = b.AddIntervalLog(closed);
    const ExpectedLog running = b.AddIntervalLog(open);
    clsIntervals logs;
    ASSERT_TRUE(logs.ReadBinaryImage(b.Image()));
    ASSERT_EQ(logs.Count(), 2);
    EXPECT_EQ(logs.Item(2)->Head().Last, 2.0);
    EXPECT_FLOAT_EQ(logs.Item(2)->Head().Gas[0].Avr, -101.0f);
    ExpectSamples(logs.Item(2)->Samples(), running);
    ExpectSamples(logs.Item(1)->Samples(), noData);  // no sample: a log of 0 samples
}

TEST_F(IntervalParse, SpecialValuesAndLargeCounts)
{
    struct Case {
        uint16_t raw;
        int decimals;
        float value;
    } cases[] = {
        {0xDDDD, 1, -121.0f}, {0xFEFE, 2, -118.0f}, {0xFFFF, 0, -101.0f},
        {0xD001, 1, 5010.0f}, {0x0032, 1, 5.0f},    {0x0000, 0, 0.0f},
    };
    for (const Case& c : cases) {
        ImageBuilder b;
        IntervalLogPlan log;
        log.gases = {{0, "CH4", c.decimals, 1}};
        log.blocks = {{ValueRun(0, c.raw, 2)}};
        const ExpectedLog e = b.AddIntervalLog(log);
        clsIntervals logs;
        ASSERT_TRUE(logs.ReadBinaryImage(b.Image()));
        // The run of 2 gives exactly two samples, and the second one is checked against the case's
        // value.
        ASSERT_EQ(e.samples.size(), 2u);
        EXPECT_FLOAT_EQ(e.samples[1].values[0], c.value) << c.raw;
        ExpectSamples(logs.Item(1)->Samples(), e);
    }
}

// An event lies its offset after the latest sample of its gas; an offset above 900 s counts only
// its remainder of whole intervals.
TEST_F(IntervalParse, EventOffsetsAfterTheLatestSample)
{
    struct Case {
        uint16_t interval, offset;
        int64_t after;  // seconds after the latest sample
    } cases[] = {
        {60, 10, 10}, {60, 900, 900}, {60, 901, 1}, {60, 1000, 40}, {600, 1000, 400}, {10, 1000, 0},
    };
    for (const Case& c : cases) {
        ImageBuilder b;
        IntervalLogPlan log;
        log.interval = c.interval;
        log.blocks = {{ValueRun(0, 5, 3), StatusEvent(0, 2, c.offset)}};
        b.AddIntervalLog(log);
        clsIntervals logs;
        ASSERT_TRUE(logs.ReadBinaryImage(b.Image()));
        const auto rec = logs.Item(1);
        ASSERT_EQ(rec->EventCount(), 1);
        // The run's three samples lie at Dates plus 1, 2 and 3 intervals, so the latest one is 3
        // intervals after Dates.
        const int64_t latestSample = OleDateToSeconds(rec->Head().Dates) + 3 * c.interval;
        EXPECT_EQ(OleDateToSeconds(rec->EventDateTimes(0)) - latestSample, c.after)
            << "interval " << c.interval << ", offset " << c.offset;
    }
}

// The sign byte of a trailer summary: bit 0 negates the highest reading, bit 1 the lowest.
TEST_F(IntervalParse, TrailerSignBits)
{
    struct Case {
        uint8_t sign;
        float max, min;
    } cases[] = {{0x00, 25.0f, 10.0f}, {0x01, -25.0f, 10.0f}, {0x02, 25.0f, -10.0f}, {0x03, -25.0f, -10.0f}};
    for (const Case& c : cases) {
        ImageBuilder b;
        IntervalLogPlan log;
        log.gases = {{0, "CH4", 1, 1}};
        Summary s;
        s.avrRaw = 150;
        s.maxRaw = 250;
        s.minRaw = 100;
        s.sign = c.sign;
        log.summaries = {s};
        b.AddIntervalLog(log);
        clsIntervals logs;
        ASSERT_TRUE(logs.ReadBinaryImage(b.Image()));
        const TrendGas& g = logs.Item(1)->Head().Gas[0];
        EXPECT_FLOAT_EQ(g.Avr, 15.0f) << int(c.sign);
        EXPECT_FLOAT_EQ(g.Max, c.max) << int(c.sign);
        EXPECT_FLOAT_EQ(g.Min, c.min) << int(c.sign);
    }
}

TEST_F(IntervalParse, EntriesThatDoNotFitAreSkippedAndReported)
{
    ImageBuilder b;
    IntervalLogPlan log;
    // The runs on channels 5 and 3 and the raw entry do not fit. Each is dropped and named by
    // channel in FailLine, while the later run on channel 0 is still read and no event is made.
    log.blocks = {{ValueRun(5, 10, 3), ValueRun(3, 10, 3), RawBytes(QByteArray::fromHex("000A7702")), ValueRun(0, 7, 2)}};
    const ExpectedLog e = b.AddIntervalLog(log);
    clsIntervals logs;
    ASSERT_TRUE(logs.ReadBinaryImage(b.Image()));
    ASSERT_EQ(logs.Count(), 1);
    EXPECT_TRUE(logs.FailLine().contains("channel 5"));
    EXPECT_TRUE(logs.FailLine().contains("channel 3"));
    EXPECT_TRUE(logs.FailLine().contains("channel 7"));
    EXPECT_EQ(logs.Item(1)->EventCount(), 0);
    ExpectSamples(logs.Item(1)->Samples(), e);
}

// A refused header leaves an empty record, its data are skipped, and the refusal is counted and
// told in one line with the record's key and the reason (the communication log shows FailLine).
TEST_F(IntervalParse, RejectedHeaderKeepsAnEmptyRecordSkipsItsDataAndSaysWhy)
{
    struct Case {
        const char* name;
        std::function<void(IntervalLogPlan&)> spoil;
        const char* reason;
    };
    // Each case spoils one header field of the first log; the second, valid log must still be
    // parsed after the refused log's data are skipped. The interval reason uses a no-break space
    // between number and unit.
    const Case cases[] = {
        {"an interval the instrument has not", [](IntervalLogPlan& p) { p.interval = 15; }, "interval of 15\u00a0s"},
        {"a serial number of unwritten memory", [](IntervalLogPlan& p) { p.serialNo = QByteArray(20, '\xFF'); },
         "serial number"},
        {"a serial number with a character outside the ID rule", [](IntervalLogPlan& p) { p.serialNo = "SN_12"; },
         "serial number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuilder b;
        IntervalLogPlan bad;
        bad.blocks = {{ValueRun(0, 1, 5)}};
        c.spoil(bad);
        IntervalLogPlan good;
        good.blocks = {{ValueRun(0, 2, 1)}};
        const ExpectedLog refused = b.AddIntervalLog(bad);
        const ExpectedLog e = b.AddIntervalLog(good);
        const QByteArray image = b.Image();
        clsIntervals logs;
        ASSERT_TRUE(logs.ReadBinaryImage(image));
        ASSERT_EQ(logs.Count(), 2);
        // The refused log keeps its place as record 1, but with an invalid header and no names.
        EXPECT_FALSE(logs.Item(1)->HeaderValid());
        EXPECT_TRUE(logs.Item(1)->Head().Names.isEmpty());
        EXPECT_TRUE(logs.Item(2)->HeaderValid());
        ExpectSamples(logs.Item(2)->Samples(), e);

        ASSERT_EQ(logs.RefusedCount(), 1);
        // RefusalLines holds one line per refusal, and that same line is one of FailLine's
        // newline-separated lines.
        const QString line = logs.RefusalLines().value(0);
        EXPECT_TRUE(line.contains(refused.key)) << line.toStdString();
        EXPECT_TRUE(line.contains(c.reason)) << line.toStdString();
        EXPECT_TRUE(logs.FailLine().split('\n').contains(line));
        // Read again: the same log, still one refusal.
        ASSERT_TRUE(logs.ReadBinaryImage(image));
        EXPECT_EQ(logs.RefusedCount(), 1);
    }
}

TEST_F(IntervalParse, TruncatedRingEndsCleanly)
{
    ImageBuilder b;
    IntervalLogPlan log;
    log.blocks = {{ValueRun(0, 2, 3), ValueRun(1, 4, 3)}};
    const ExpectedLog e = b.AddIntervalLog(log);
    QByteArray image = b.Image();
    // The write position cut into the data block: the last entry lies beyond it.
    const qint64 w = b.WritePosition() - kRingFirst;
    // The new position is stored high byte first in the two status bytes. The log must still come
    // back with its header even though its tail is cut off.
    const qint64 cut = w - 30;
    image[126804] = static_cast<char>(cut >> 8);
    image[126805] = static_cast<char>(cut & 0xFF);
    clsIntervals logs;
    ASSERT_TRUE(logs.ReadBinaryImage(image));
    ASSERT_EQ(logs.Count(), 1);
    EXPECT_EQ(logs.Item(1)->Head().Names, e.names);
}

TEST_F(IntervalParse, ParsingTwiceGivesTheSameRecordsAndSamples)
{
    ImageBuilder b;
    const ExpectedLog e = b.AddIntervalLog(RichLog());
    const QByteArray image = b.Image();
    clsIntervals logs;
    ASSERT_TRUE(logs.ReadBinaryImage(image));
    // A second read on the same object replaces the first result rather than adding to it, so
    // there is still one record with the same events and samples.
    ASSERT_TRUE(logs.ReadBinaryImage(image));
    ASSERT_EQ(logs.Count(), 1);
    EXPECT_EQ(logs.Item(1)->EventCount(), static_cast<int>(e.events.size()));
    ExpectSamples(logs.Item(1)->Samples(), e);
}

TEST_F(IntervalParse, WrongSizeFileIsReadAndReported)
{
    ImageBuilder b;
    const ExpectedLog e = b.AddIntervalLog(RichLog());
    const QString path = dir_.filePath("ZL4.DAT");
    // The file is cut to 126815 bytes. ReadBinaryLog still reads it and names that size in
    // FailLine.
    ASSERT_TRUE(WriteImageFile(path, b.Image().left(126815)));
    clsIntervals logs;
    EXPECT_TRUE(logs.ReadBinaryLog(path));
    EXPECT_TRUE(logs.FailLine().contains("126815"));
    ASSERT_EQ(logs.Count(), 1);
    ExpectSamples(logs.Item(1)->Samples(), e);

    clsIntervals missing;
    // A path that does not exist makes ReadBinaryLog return false and leave a reason in FailLine.
    EXPECT_FALSE(missing.ReadBinaryLog(dir_.filePath("nothing.DAT")));
    EXPECT_FALSE(missing.FailLine().isEmpty());
}

TEST_F(IntervalParse, RecordBagsAndOrder)
{
    clsInterval r;
    // A fresh record answers with defaults: 0, dash-filled strings of 16 and 20 characters, the
    // date 2.0, null tags for unset fields, and "-101" at index 23 of a gas.
    EXPECT_EQ(r.GasBaseInfo(1).toInt(), 0);
    EXPECT_EQ(r.GasBaseInfo(6).toString(), QString(16, '-'));
    EXPECT_EQ(r.GasBaseInfo(8).toString(), QString(20, '-'));
    EXPECT_EQ(logs::DateOfTag(r.GasBaseInfo(2)).value(), 2.0);
    EXPECT_TRUE(logs::IsNullTag(r.GasBaseInfo(4)));
    EXPECT_TRUE(logs::IsNullTag(r.GasBaseInfo(22)));
    EXPECT_TRUE(logs::IsEmptyTag(r.GasListInfo(3, 0)));
    EXPECT_TRUE(logs::IsNullTag(r.GasListInfo(0, 25)));
    EXPECT_EQ(r.GasListInfo(0, 23).toString(), "-101");
    EXPECT_FALSE(r.GasListInfo(0, 10).toBool());
    // Setting only blanks leaves the dash default, and text that is not a number reads back as 0.
    r.SetGasBaseInfo(6, "   ");
    EXPECT_EQ(r.GasBaseInfo(6).toString(), QString(16, '-'));
    r.SetGasBaseInfo(11, "abc");
    EXPECT_EQ(r.GasBaseInfo(11).toInt(), 0);
    // Integer reads round halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    r.SetGasBaseInfo(16, "2.5");
    EXPECT_EQ(r.GasBaseInfo(16).toInt(), 2);
    r.SetGasBaseInfo(16, "3.5");
    EXPECT_EQ(r.GasBaseInfo(16).toInt(), 4);
    // Index 24 of a gas still reads -101 after being set to 5.
    r.SetGasListInfo(0, 24, 5.0f);
    EXPECT_FLOAT_EQ(r.GasListInfo(0, 24).toFloat(), -101.0f);

    // Samples at 10:00:00 and 10:00:20, one event: the time-ordered walk.
    const OleDate t0 = OleDateFromParts(2020, 1, 1, 10, 0, 0);
    // getOrder returns the 1-based sample number, -1 for the event, and 0 once the walk is done. A
    // sample and an event at the same second come sample first, so an offset of 20 gives 1, 2, -1,
    // 0, while an offset of -1 puts the event ahead of both samples.
    struct Case {
        int eventOffset;
        std::vector<int> order;
    } cases[] = {{0, {1, -1, 2, 0}}, {10, {1, -1, 2, 0}}, {20, {1, 2, -1, 0}}, {-1, {-1, 1, 2, 0}}};
    for (const Case& c : cases) {
        clsInterval rec;
        rec.AddValue(0, t0, 1.0f);
        rec.AddValue(0, Plus(t0, 20), 2.0f);
        rec.AddEvents(0, Plus(t0, c.eventOffset), -104, t0, QString());
        rec.SetGetOrder(0);
        std::vector<int> got;
        for (int i = 0; i < 4; ++i)
            got.push_back(rec.getOrder());
        EXPECT_EQ(got, c.order) << c.eventOffset;
    }
}

TEST_F(IntervalParse, SearchForTheItemAfterADate)
{
    const OleDate t0 = OleDateFromParts(2020, 1, 1, 10, 0, 0);
    clsInterval r;
    r.AddValue(0, t0, 1.0f);
    r.AddValue(0, Plus(t0, 20), 2.0f);
    r.AddEvents(0, Plus(t0, 20), -104, t0, QString());
    // SerchDatas gives sample 1 at t0, and at t0 + 20, where the event lies, it gives -1, the same
    // code getOrder uses for an event.
    EXPECT_EQ(r.SerchDatas(t0, 0), 1);
    EXPECT_EQ(r.SerchDatas(Plus(t0, 20), 0), -1);
    EXPECT_EQ(r.SerchValue(t0), -1);  // sample and event at the same second: the event
    // Five seconds before t0 the search gives 1, while a date years earlier gives 0.
    EXPECT_EQ(r.SerchValue(Plus(t0, -5)), 1);
    EXPECT_EQ(r.SerchValue(OleDateFromParts(1998, 1, 1)), 0);
}

// The simulator's standard image is what a newcomer downloads and opens first: each closed trend's
// summary tells of the readings its samples hold (the highest and the lowest reading with the time
// of the first sample that read it, the average between them, markers left out), so the summary
// and the table never contradict each other; the trend still recording has no summary yet.
TEST_F(IntervalParse, StandardImageSummariesAgreeWithTheirSamples)
{
    clsIntervals logs;
    ASSERT_TRUE(logs.ReadBinaryImage(StandardImage().image));
    int summaries = 0;
    for (int i = 1; i <= logs.Count(); ++i) {
        const TrendHead& h = logs.Item(i)->Head();
        // SampleRecords unpacks the stored sample bytes into records, each with a time and one
        // value per channel.
        const std::vector<modTrendFile::SampleRecord> samples = modTrendFile::SampleRecords(logs.Item(i)->Samples().Bytes());
        for (size_t g = 0; g < 2; ++g) {
            SCOPED_TRACE(h.Names.toStdString() + " gas " + std::to_string(g));
            const TrendGas& gas = h.Gas[g];
            std::vector<const modTrendFile::SampleRecord*> read;
            for (const modTrendFile::SampleRecord& s : samples) {
                const float v = s.values[g];
                // The three marker values are left out, so only real readings count toward the
                // summary.
                if (v != -101.0f && v != -118.0f && v != -121.0f)
                    read.push_back(&s);
            }
            // A cleared Last date, meaning the trend is still recording, or a gas with no readings
            // must leave the summary at three -101 markers.
            if (h.Last == modBinaryDump::kClearedDate || read.empty()) {
                EXPECT_EQ(std::vector<float>({gas.Avr, gas.Max, gas.Min}), std::vector<float>({-101, -101, -101}));
                continue;
            }
            ++summaries;
            // Both extremes start at the first reading and are replaced only on a strict
            // comparison, so a tie keeps the earliest sample and its time.
            const modTrendFile::SampleRecord* high = read.front();
            const modTrendFile::SampleRecord* low = read.front();
            double sum = 0;
            for (const modTrendFile::SampleRecord* s : read) {
                sum += s->values[g];
                high = s->values[g] > high->values[g] ? s : high;
                low = s->values[g] < low->values[g] ? s : low;
            }
            // With Point 1, the tolerance on the average below works out to 0.05.
            EXPECT_FLOAT_EQ(gas.Max, high->values[g]);
            EXPECT_EQ(OleDateToSeconds(gas.MaxDate), OleDateToSeconds(high->time));
            EXPECT_FLOAT_EQ(gas.Min, low->values[g]);
            EXPECT_EQ(OleDateToSeconds(gas.MinDate), OleDateToSeconds(low->time));
            // The average is one reading word: within half its last digit of the mean.
            EXPECT_NEAR(gas.Avr, sum / static_cast<double>(read.size()), 0.5 * std::pow(10.0, -gas.Point));
        }
    }
    EXPECT_EQ(summaries, 6);  // three closed trends of two gases each
}
