/*
 * Checks the path from a parsed memory image to storage and back. clsIntervals and clsAlarms parse
 * logs, Update or UpdateAll stores them, and a fresh clsInterval or clsAlarm given a sequence
 * number rebuilds the same header bags, samples and events with ReLoad. Other tests cover an alarm
 * slot's valid stretch and its 9-byte samples, the order in which slots are walked, the raw data
 * text file written from a reloaded log, and clsAlarm's fixed-column text lines. Storing must
 * follow parsing, and reloading must follow storing.
 */
#include <cstring>
#include "support/FileSizeLimit.h"
#include "support/TrendFixture.h"
#include "logs/TaggedValue.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "logs/trend/TrendRawData.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"

#include <QFile>

using namespace imagetest;

namespace {

// Builds an alarm slot plan of 360 samples 2 s apart, with the alarm date moving one day per slot
// number. Sample n reads n on channel 0 and 1000 - n on channel 1, and its temperature word is
// 215.
AlarmSlotPlan Slot(int slot)
{
    AlarmSlotPlan s;
    s.slot = slot;
    s.alarm = {19, 6, 1 + slot, 10, 0, 0};
    s.interval = 2;
    for (int n = 0; n < 360; ++n) {
        AlarmSample& a = s.samples[static_cast<size_t>(n)];
        a.mask = n % 3 == 0 ? 0x07 : 0x03;  // every third sample without temperature
        a.raw = {static_cast<uint16_t>(n), static_cast<uint16_t>(1000 - n), 215};
        // Sign 0x05 on every fifth sample sets bit 2, which negates the temperature, as the -21.5
        // of sample index 110 shows.
        a.sign = n % 5 == 0 ? 0x05 : 0x00;
    }
    return s;
}

}  // namespace

class TrendReload : public TrendFixture {};

TEST_F(TrendReload, IntervalReloadGivesBackWhatWasStored)
{
    ImageBuilder b;
    IntervalLogPlan plan;
    plan.gases = {{0, "CH4", 1, 1}, {1, "CO", 0, 2, 500, 1, 25, 50, 35, 25}};
    plan.blocks = {{ValueRun(0, 100, 2), ValueRun(1, 0, 3), StatusEvent(0, 2, 10), ValueRun(2, 250, 3),
                    StatusEvent(1, 60, 0, "NEW")}};
    const ExpectedLog e = b.AddIntervalLog(plan);
    clsIntervals logs;
    // The model name must match on both sides; a reload under another model finds nothing, as the
    // end of this test shows.
    logs.SetModelName("ZL-4");
    ASSERT_TRUE(logs.ReadBinaryImage(b.Image()));
    // Update stores the parsed log, and the reloads below read it back by sequence number 1.
    logs.Item(1)->Update();
    ASSERT_FALSE(logs.Item(1)->Error()) << logs.Item(1)->FailLine().toStdString();
    const clsInterval& parsed = *logs.Item(1);

    clsInterval r;
    r.SetSeqNo(1);
    r.SetModelName("ZL-4");
    ASSERT_TRUE(r.ReLoad()) << r.FailLine().toStdString();
    // Indices not in this list are not compared between the parsed and the reloaded record.
    for (int i : {0, 2, 3, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21})
        EXPECT_EQ(r.GasBaseInfo(i), parsed.GasBaseInfo(i)) << "GasBaseInfo " << i;
    EXPECT_EQ(r.GasBaseInfo(13).toInt(), 3 + 2);  // samples plus events
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i <= 24; ++i)
            EXPECT_EQ(r.GasListInfo(g, i), parsed.GasListInfo(g, i)) << "gas " << g << " index " << i;
    }
    EXPECT_FLOAT_EQ(r.GasListInfo(2, 7).toFloat(), -121.0f);  // the temperature has no summary
    ASSERT_EQ(r.DataCount(), static_cast<int>(e.samples.size()));
    for (int n = 0; n < r.DataCount(); ++n) {
        EXPECT_EQ(OleDateToSeconds(r.DateTimes(n)), OleDateToSeconds(e.samples[static_cast<size_t>(n)].time));
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(r.GasValue(c, n).toFloat(), e.samples[static_cast<size_t>(n)].values[static_cast<size_t>(c)]);
    }
    EXPECT_FLOAT_EQ(r.GasValue(1, 0).toFloat(), 0.0f);  // a stored zero is zero, not "no value"
    ASSERT_EQ(r.EventCount(), 2);
    EXPECT_FLOAT_EQ(r.GasEvent(0, 0).toFloat(), -104.0f);
    // The reloaded event text is padded with blanks to 16 characters.
    EXPECT_EQ(r.ComEvent(1).toString(), "NEW             ");

    // ReLoad under another model name still returns true but loads no samples and no names.
    clsInterval wrongModel;
    wrongModel.SetSeqNo(1);
    wrongModel.SetModelName("OTHER");
    ASSERT_TRUE(wrongModel.ReLoad());
    EXPECT_EQ(wrongModel.DataCount(), 0);
    EXPECT_TRUE(wrongModel.Head().Names.isEmpty());
}

TEST_F(TrendReload, CondensedViewKeepsTheEdgesOfEachRun)
{
    ImageBuilder b;
    IntervalLogPlan plan;
    plan.blocks = {{ValueRun(0, 1, 3), ValueRun(0, 2, 2), ValueRun(0, 3, 1)}};  // A A A B B C
    b.AddIntervalLog(plan);
    clsIntervals logs;
    logs.ReadBinaryImage(b.Image());
    logs.Item(1)->Update();

    clsInterval full;
    full.SetSeqNo(1);
    ASSERT_TRUE(full.ReLoad());
    EXPECT_EQ(full.DataCount(), 6);

    clsInterval condensed;
    condensed.SetSeqNo(1);
    // ReLoad({true, false}) gives the condensed view: of the six samples only four remain, reading
    // 1, 1, 2 and 3.
    ASSERT_TRUE(condensed.ReLoad({true, false}));
    ASSERT_EQ(condensed.DataCount(), 4);
    const float expected[] = {1, 1, 2, 3};
    for (int n = 0; n < 4; ++n)
        EXPECT_FLOAT_EQ(condensed.GasValue(0, n).toFloat(), expected[n]) << n;
    // The first two kept samples are the first and last of run A, two 60 s intervals apart.
    EXPECT_EQ(OleDateToSeconds(condensed.DateTimes(1)) - OleDateToSeconds(condensed.DateTimes(0)), 120);
}

TEST_F(TrendReload, AlarmSlotOf360SamplesWithMasksAndSigns)
{
    ImageBuilder b;
    AlarmSlotPlan slot = Slot(0);
    slot.samples[99].blank = true;    // before the alarm: the stretch starts at sample 101
    const ExpectedLog e = b.AddAlarmSlot(slot);
    clsAlarms alarms;
    alarms.SetModelName("ZL-4");
    ASSERT_TRUE(alarms.ReadBinaryImage(b.Image()));
    ASSERT_EQ(alarms.Count(), 1);
    clsAlarm& parsed = *alarms.Item(1);
    // Slot 0's key is 1600 L; later slots step by 3392, as the keys in
    // AlarmSlotsOnlyZeroToSevenAndWrappedOrder show.
    EXPECT_EQ(parsed.Key(), "1600 L");
    EXPECT_EQ(parsed.Head().Names, e.names);
    // Parsed alarm samples are kept as packed bytes in Samples(), so DataCount stays 0 until
    // ReLoad.
    EXPECT_EQ(parsed.DataCount(), 0);
    ExpectSamples(parsed.Samples(), e);
    EXPECT_FLOAT_EQ(e.samples[99].values[0], -101.0f);
    EXPECT_FLOAT_EQ(e.samples[101].values[0], 10.1f);  // 101 / 10^1
    EXPECT_FLOAT_EQ(e.samples[110].values[2], -21.5f); // sign bit 2
    EXPECT_FLOAT_EQ(e.samples[111].values[2], -101.0f); // mask 07: no temperature
    EXPECT_EQ(e.samples[180].time, e.dates);           // record 181 is the alarm moment

    parsed.Update();
    ASSERT_FALSE(parsed.Error()) << parsed.FailLine().toStdString();
    // Update writes one Log_head row of type 2 with 360 samples, no Last date and names starting
    // with al, and it puts no rows into Alarm_Data.
    EXPECT_EQ(CountRows("Log_head", "Types = 2 AND Dcount = 360 AND Last IS NULL AND Names LIKE 'al%'"), 1);
    EXPECT_EQ(CountRows("Alarm_Data"), 0);
    // Parsing and storing the same image again must not add a second Log_head row.
    clsAlarms again;
    again.SetModelName("ZL-4");
    again.ReadBinaryImage(b.Image());
    again.Item(1)->Update();
    EXPECT_FALSE(again.Item(1)->Error());
    EXPECT_EQ(CountRows("Log_head"), 1);

    clsAlarm r;
    r.SetSeqNo(1);
    ASSERT_TRUE(r.ReLoad()) << r.FailLine().toStdString();
    ASSERT_EQ(r.DataCount(), 360);
    EXPECT_TRUE(logs::IsNullTag(r.GasBaseInfo(3)));
    for (int n = 0; n < 360; ++n) {
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(r.Value(c, n), e.samples[static_cast<size_t>(n)].values[static_cast<size_t>(c)]) << n;
    }
    // Channel 3, beyond the three decoded ones, reads 0.
    EXPECT_EQ(r.Value(3, 0), 0.0f);
}

// The valid stretch of a slot's samples: it begins after the last sample of the first half whose
// bytes 5 to 8 are all FF, and ends before the first sample of the second half whose bytes 0 to 3
// are; other bytes at FF cut nothing.
TEST_F(TrendReload, AlarmValidStretchTestsTheBytesOfEachHalf)
{
    struct Blank {
        int sample;     // 1..360
        int from, to;   // its bytes set to FF
    };
    struct Case {
        const char* name;
        std::vector<Blank> blanks;
        int16_t first, last;
    };
    // Sample 180 is the last of the first half and 181 the first of the second. That is why bytes
    // 0 to 3 of sample 180 and bytes 5 to 8 of sample 200 cut nothing.
    const Case cases[] = {
        {"no blank sample", {}, 1, 360},
        {"bytes 5-8 of sample 100", {{100, 5, 8}}, 101, 360},
        {"bytes 5-8 of samples 50 and 100: the later counts", {{50, 5, 8}, {100, 5, 8}}, 101, 360},
        {"bytes 5-8 of sample 180", {{180, 5, 8}}, 181, 360},
        {"bytes 0-3 of sample 100", {{100, 0, 3}}, 1, 360},
        {"bytes 4-7 of sample 100", {{100, 4, 7}}, 1, 360},
        {"bytes 0-3 of sample 181", {{181, 0, 3}}, 1, 180},
        {"bytes 0-3 of samples 200 and 300: the earlier counts", {{200, 0, 3}, {300, 0, 3}}, 1, 199},
        {"bytes 1-4 of sample 200", {{200, 1, 4}}, 1, 360},
        {"bytes 5-8 of sample 200", {{200, 5, 8}}, 1, 360},
        {"bytes 0-3 of sample 180", {{180, 0, 3}}, 1, 360},
        {"both halves", {{150, 5, 8}, {250, 0, 3}}, 151, 249},
    };
    for (const Case& c : cases) {
        // The slot starts all zero, so only the listed bytes are FF. Sample s begins at byte 144 +
        // 9 × (s - 1); for example, sample 100 begins at byte 1035.
        QByteArray slot(int(kAlarmSlotSize), '\0');
        for (const Blank& b : c.blanks) {
            for (int i = b.from; i <= b.to; ++i)
                slot[144 + 9 * (b.sample - 1) + i] = '\xFF';
        }
        int16_t first = 0, last = 0;
        // validPeriod writes a 1-based, inclusive range into first and last.
        clsAlarms::validPeriod(modBinaryDump::View(slot), first, last);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
    }
}

TEST_F(TrendReload, AlarmSampleDecoding)
{
    // 00 03 00 FA 01 2C 00 DC 01 with decimals 1, 0, 1: -25.0, 300, 22.0; mask 07 drops the temperature.
    const QByteArray sample = QByteArray::fromHex("000300FA012C00DC01");
    // The three gases are enabled with decimals 1, 0 and 1 before decoding.
    clsAlarm a;
    a.Head().Gas[0].Point = 1;
    a.Head().Gas[0].Enable = true;
    a.Head().Gas[1].Point = 0;
    a.Head().Gas[1].Enable = true;
    a.Head().Gas[2].Point = 1;
    a.Head().Gas[2].Enable = true;
    qint64 c = 0;
    // SetData reads at position c and moves it past the 9-byte sample; its last argument picks the
    // record, 0 here and 1 below.
    ASSERT_TRUE(a.SetData(modBinaryDump::View(sample), c, 0));
    EXPECT_EQ(c, 9);
    QByteArray withMask7 = sample;
    // Byte 1 is the mask; 07 drops the temperature, so record 1 reads -101 on channel 2.
    withMask7[1] = '\x07';
    c = 0;
    a.SetData(modBinaryDump::View(withMask7), c, 1);
    const QByteArray bytes = a.Samples().Bytes();
    // There are two records of 20 bytes each. Channel ch's float sits at byte 8 + 4 × ch of its
    // record and goes through StoredToValue.
    ASSERT_EQ(bytes.size(), 40);
    auto value = [&](int record, int ch) {
        float v;
        std::memcpy(&v, bytes.constData() + record * 20 + 8 + ch * 4, 4);
        return modTrendFile::StoredToValue(v);
    };
    EXPECT_FLOAT_EQ(value(0, 0), -25.0f);
    EXPECT_FLOAT_EQ(value(0, 1), 300.0f);
    EXPECT_FLOAT_EQ(value(0, 2), 22.0f);
    EXPECT_FLOAT_EQ(value(1, 2), -101.0f);
}

TEST_F(TrendReload, AlarmSlotsOnlyZeroToSevenAndWrappedOrder)
{
    ImageBuilder b;
    // Slots 0, 1, 5, 6 and 7 are filled. Keys step by 3392 from 1600, so slot 5 gets 1600 + 5 ×
    // 3392 = 18560.
    for (int k : {0, 1, 5, 6, 7})
        b.AddAlarmSlot(Slot(k));
    AlarmSlotPlan far = Slot(1);
    far.logNo = 9;  // names a slot beyond the area
    // This plan writes over slot 1, whose header then names slot 9, and that header is refused.
    b.AddAlarmSlot(far);
    clsAlarms alarms;
    ASSERT_TRUE(alarms.ReadBinaryImage(b.Image()));
    // Slots 2..4 empty, 5..7 used: the walk starts at slot 5 and wraps to 0 and 1.
    ASSERT_EQ(alarms.Count(), 5);
    const char* keys[] = {"18560 L", "21952 L", "25344 L", "1600 L", "4992 L"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(alarms.Item(i + 1)->Key(), keys[i]);
    EXPECT_FALSE(alarms.Item(5)->HeaderValid());
    EXPECT_TRUE(alarms.FailLine().contains("slot 9"));
    // The refusal is the only line in FailLine.
    EXPECT_EQ(alarms.RefusalLines(), QStringList({alarms.FailLine()}));
    for (const auto& r : alarms)
        r->Update();
    EXPECT_EQ(CountRows("Log_head"), 4);  // no junk log for the rejected slot

    clsAlarms none;
    // Unlike clsIntervals, which returns true on an all-FF image, clsAlarms returns false and
    // finds no slot.
    EXPECT_FALSE(none.ReadBinaryImage(QByteArray(kImageSize, '\xFF')));
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(TrendReload, AlarmSlotWithARefusedHeaderIsSkippedAndSaysWhy)
{
    ImageBuilder b;
    AlarmSlotPlan unwritten = Slot(0);
    // An all-FF serial number gets slot 0's header refused, while slot 1 is still parsed.
    unwritten.serialNo = QByteArray(20, '\xFF');
    b.AddAlarmSlot(unwritten);
    const ExpectedLog e = b.AddAlarmSlot(Slot(1));
    clsAlarms alarms;
    ASSERT_TRUE(alarms.ReadBinaryImage(b.Image()));
    ASSERT_EQ(alarms.Count(), 2);
    EXPECT_FALSE(alarms.Item(1)->HeaderValid());
    ExpectSamples(alarms.Item(2)->Samples(), e);
    ASSERT_EQ(alarms.RefusedCount(), 1);
    EXPECT_TRUE(alarms.RefusalLines()[0].contains("1600 L"));
    EXPECT_TRUE(alarms.RefusalLines()[0].contains("serial number"));
    EXPECT_TRUE(alarms.FailLine().contains(alarms.RefusalLines()[0]));
}

TEST_F(TrendReload, RawDataFileOfAReloadedLog)
{
    ImageBuilder b;
    IntervalLogPlan plan;
    plan.gases = {{0, "CH4", 1, 1}, {1, "CO", 0, 2}};
    // Starting at 23:58 with a 60 s interval, the two samples fall at 23:59 and at midnight of 1
    // June, and the midnight time text is the date alone.
    plan.start = {19, 5, 31, 23, 58, 0};
    plan.blocks = {{ValueRun(0, 25, 2), StatusEvent(1, 2, 0)}};
    b.AddIntervalLog(plan);
    clsIntervals logs;
    logs.ReadBinaryImage(b.Image());
    logs.Item(1)->Update();
    clsInterval r;
    r.SetSeqNo(1);
    ASSERT_TRUE(r.ReLoad());
    QString error;
    ASSERT_TRUE(TrendRawData::WriteRawDataFile(dir_.path(), r, &error)) << error.toStdString();
    QFile file(TrendRawData::RawDataPath(dir_.path(), r.Head().Names));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines end in CR LF. After splitting on LF, each line keeps its CR, and the empty text after
    // the last LF is the fourth part.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);  // two samples, one event, and the end
    // Raw 25 with one decimal prints as 2.5, and the channels without a value print -101.
    EXPECT_TRUE(lines[0].endsWith(",2.5,-101,-101\r")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(vb::GeneralDateText(OleDateFromParts(2019, 6, 1)).toUtf8() + ","))
        << lines[1].toStdString();  // midnight: the date alone
    // The event row ends with the status text for -104 on gas 1, then for -101 on channel 2.
    EXPECT_TRUE(lines[2].endsWith("," + modGasCommon::StatusText(-104, 0).toUtf8() + ","
                                  + modGasCommon::StatusText(-101, 0).toUtf8() + "\r"))
        << lines[2].toStdString();
    file.close();

    // A full disk: the new file is reported as not written, and the one from before stays whole.
    const QString answer = testsupport::WithFileSizeLimit(16, [&] {
        QString reason;
        return TrendRawData::WriteRawDataFile(dir_.path(), r, &reason) ? QString("written") : reason;
    });
    EXPECT_TRUE(answer.contains("File too large")) << answer.toStdString();
    // The file written before must still read back unchanged, line by line.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().split('\n'), lines);
}

TEST_F(TrendReload, StandardImageFromFileStoredOnceAndReloaded)
{
    const BuiltImage built = StandardImage();
    const QString path = dir_.filePath("ZL4.DAT");
    ASSERT_TRUE(WriteImageFile(path, built.image));
    // Two rounds read and store the same file; the row count after the loop shows the second round
    // added nothing.
    for (int round = 0; round < 2; ++round) {
        clsIntervals intervals;
        intervals.SetModelName("ZL-4");
        ASSERT_TRUE(intervals.ReadBinaryLog(path));
        EXPECT_TRUE(intervals.FailLine().isEmpty()) << intervals.FailLine().toStdString();
        clsAlarms alarms;
        alarms.SetModelName("ZL-4");
        ASSERT_TRUE(alarms.ReadBinaryLog(path));
        ASSERT_EQ(intervals.Count(), static_cast<int>(built.expected.intervals.size()));
        ASSERT_EQ(alarms.Count(), static_cast<int>(built.expected.alarms.size()));
        for (int i = 0; i < intervals.Count(); ++i)
            EXPECT_EQ(intervals.Item(i + 1)->Key(), built.expected.intervals[static_cast<size_t>(i)].key);
        // Reading the image wrote nothing: no sample file, no folder, before the logs are stored.
        if (round == 0) {
            EXPECT_EQ(DataFolderEntries(), QStringList());
        }
        db::Connection conn = db::Connection::Open(dbPath_);
        EXPECT_EQ(intervals.UpdateAll(conn), 0);
        EXPECT_EQ(alarms.UpdateAll(conn), 0);
    }
    EXPECT_EQ(CountRows("Log_head"), static_cast<int>(built.expected.intervals.size() + built.expected.alarms.size()));
    for (const ExpectedLog& e : built.expected.intervals)
        ExpectSampleFile(e);
    for (const ExpectedLog& e : built.expected.alarms)
        ExpectSampleFile(e);
    // Interval logs are stored before alarms, so their sequence numbers run from 1 in the order of
    // the expected list.
    for (int64_t seq = 1; seq <= static_cast<int64_t>(built.expected.intervals.size()); ++seq) {
        clsInterval r;
        r.SetSeqNo(seq);
        ASSERT_TRUE(r.ReLoad());
        const ExpectedLog& e = built.expected.intervals[static_cast<size_t>(seq - 1)];
        EXPECT_EQ(r.Head().Names, e.names);
        EXPECT_EQ(r.DataCount(), static_cast<int>(e.samples.size()));
        EXPECT_EQ(r.EventCount(), static_cast<int>(e.events.size()));
    }
}

// Feeds fixed-column text lines to clsAlarm's line parsers, checking which lengths are accepted
// and which columns fill which fields.
TEST(AlarmTextLines, FixedColumnLines)
{
    clsAlarm a;
    a.Head().Dates = OleDateFromParts(2019, 6, 1, 10, 0, 0);
    a.Head().Interval = 2;
    // Columns 10 to 13 hold a record number. Record 181 is placed at Dates, and its value stays
    // -101.
    EXPECT_TRUE(a.SetDataXX("          0181", false));
    EXPECT_EQ(a.DateTimes(180), a.Head().Dates);
    EXPECT_FLOAT_EQ(a.Value(0, 180), -101.0f);
    EXPECT_EQ(a.DataCount(), 0);
    // Record number 721 is refused and leaves record 0's time at zero; a line too short for the
    // columns is refused too.
    EXPECT_FALSE(a.SetDataXX("          0721", false));
    EXPECT_EQ(OleDateToSeconds(a.DateTimes(0)), 0);
    EXPECT_FALSE(a.SetDataXX("     181", false));

    EXPECT_FALSE(a.SetDataBC(QString(68, ' '), false));
    // A 68-character line is refused and a 70-character one accepted. The name sits at columns 4
    // to 6, the full scale at 46 to 50, and the resolution 0.1, which gives Point 1, at 51 to 55.
    QString bc = QString(70, ' ');
    bc.replace(4, 3, "CO ");
    bc.replace(46, 5, "  500");
    bc.replace(51, 5, "  0.1");
    EXPECT_TRUE(a.SetDataBC(bc, true));
    EXPECT_FALSE(a.Head().Gas[3].Enable);  // test only: nothing stored
    EXPECT_TRUE(a.SetDataBC(bc, false));
    EXPECT_TRUE(a.Head().Gas[3].Enable);
    EXPECT_EQ(a.Head().Gas[3].Name, "CO");
    EXPECT_FLOAT_EQ(a.Head().Gas[3].Full, 500.0f);
    EXPECT_EQ(a.Head().Gas[3].Point, 1);

    // Field 1 neither a digit nor blank: refused, but field 2 is still stored.
    QString l96 = QString(24, ' ');
    l96.replace(4, 3, "CH4");
    l96.replace(14, 3, "CO ");
    l96.replace(17, 4, " 100");
    l96.replace(21, 3, "  0");
    l96[19] = '1';
    // Gas 3 takes its name from columns 14 to 16, keeping the trailing blank.
    EXPECT_FALSE(a.SetData96(l96, false));
    EXPECT_EQ(a.Head().Gas[3].Name, "CO ");

    QString bb = QString(23, ' ');
    bb.replace(4, 5, "AB123");
    bb.replace(17, 4, "0012");
    bb[22] = '1';
    // The serial number comes from columns 4 to 8 and the sampling setting from column 22.
    EXPECT_TRUE(a.SetDataBB(bb, false));
    EXPECT_EQ(a.Head().SerialNo, "AB123");
    EXPECT_EQ(a.Head().Sampling, 1);
}
