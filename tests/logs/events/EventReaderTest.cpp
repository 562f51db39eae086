// The event readers over built memory images: which blocks and records become items, what the
// items hold, and what a damaged region gives.
#include "logs/events/EventCollections.h"
#include "support/ImageBuilder.h"
#include "support/LocaleGuard.h"

#include "core/CommandLine.h"
#include "core/modMain.h"
#include "logs/TaggedValue.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace imagetest;

namespace {

// Builds an OleDate from year, month, day, hour, minute and second, as the power cases' expected
// date.
OleDate At(int y, int mo, int d, int h, int mi, int s) { return OleDateFromParts(y, mo, d, h, mi, s); }

// Compares a read collection with the builder's expected logs in order: items are numbered from 1
// (Item(k + 1)) and entries within an item from 0. Dates are compared as whole seconds through
// OleDateToSeconds, so sub-second differences in the floating OleDate never fail a test. Power
// items are checked on log count and on/off flag, the other kinds on gas number, code and the
// header's user, station, serial and date.
template <typename Collection>
void ExpectItems(const Collection& read, const std::vector<ExpectedEventLog>& expected)
{
    // An ASSERT here because the loop indexes the expected list by item number, so a count
    // mismatch would otherwise run past its end.
    ASSERT_EQ(read.Count(), int(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) {
        const ExpectedEventLog& log = expected[k];
        SCOPED_TRACE(log.key.toStdString());
        const auto item = read.Item(int(k) + 1);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Key(), log.key);
        // Read items have not been stored yet, so each one's SeqNo is still 0.
        EXPECT_EQ(item->SeqNo(), 0);
        ASSERT_EQ(item->DataCount(), int(log.events.size()));
        for (size_t i = 0; i < log.events.size(); ++i) {
            const ExpectedEventEntry& e = log.events[i];
            EXPECT_EQ(OleDateToSeconds(item->Dates(int(i))), OleDateToSeconds(e.dates)) << "entry " << i;
            if (item->Kind() == EventKind::Power) {
                EXPECT_EQ(item->LogCnt(int(i)), e.logCnt);
                // Only whether the flag is zero is compared with the expected on state, not its
                // value.
                EXPECT_EQ(item->Flags(int(i)) != 0, e.on);
            } else {
                EXPECT_EQ(item->GasNo(int(i)), e.gasNo) << "entry " << i;
                EXPECT_EQ(item->Events(int(i)), e.code) << "entry " << i;
            }
        }
        if (item->Kind() != EventKind::Power) {
            EXPECT_EQ(item->GasBaseInfo(6).toString(), log.userId);
            EXPECT_EQ(item->GasBaseInfo(7).toString(), log.stationId);
            EXPECT_EQ(item->GasBaseInfo(8).toString(), log.serialNo);
            EXPECT_EQ(OleDateToSeconds(logs::DateOfTag(item->GasBaseInfo(2)).value()), OleDateToSeconds(log.dates));
        }
    }
}

// Reads one image through all three collections. The bools are declared after the collections, so
// the collections are constructed before the initializer list calls ReadBinaryImage on them;
// declaring the bools first would call into unconstructed members.
struct ReadAll {
    clsAlarmEvents alarms;
    clsTroubleEvents troubles;
    clsPowerEvents powers;
    bool alarmsRead, troublesRead, powersRead;
    explicit ReadAll(const QByteArray& image)
        : alarmsRead(alarms.ReadBinaryImage(image)), troublesRead(troubles.ReadBinaryImage(image)),
          powersRead(powers.ReadBinaryImage(image))
    {
    }
};

// Every test runs with a LocaleGuard set to the C locale, so texts built from numbers and dates do
// not vary with the machine's locale.
class EventReader : public ::testing::Test {
protected:
    LocaleGuard locale_{QLocale::c()};
};

// The blocks of the alarm-event and trouble-event regions and what the readers must make of them.
TEST_F(EventReader, BlocksOfBothRegionsTable)
{
    // Each entry is a gas byte and a code byte; 0x7F gives gas 15, so this block holds a body
    // event and two gas-0 and gas-1 events.
    EventBlockPlan plain;
    plain.entries = {{0x70, 2}, {0x71, 1}, {0x7F, 200}};
    struct Case {
        const char* name;
        std::function<void(ImageBuilder&)> build;
        QStringList refused;  // keys of blocks that must give no item but a fail line
    };
    // Each case writes its blocks onto a fresh image; the builder's expectation lists every block
    // it wrote, and refused keys are taken out of it before comparing.
    const Case cases[] = {
        {"all FF", [](ImageBuilder&) {}, {}},
        {"EE then not EE is skipped",
         [](ImageBuilder& b) {
             // These raw bytes are outside the builder's expectation, so both readers must give no
             // item for them.
             b.Poke(kAlarmEventsFirst, QByteArray("\xEE\x00", 2));
             b.Poke(kTroubleEventsFirst + kEventBlockSize, QByteArray("\xEE\xEF", 2));
         },
         {}},
        {"three entries then FF", [&](ImageBuilder& b) { b.AddAlarmEventBlock(plain); }, {}},
        {"first entry FF: no events",
         [](ImageBuilder& b) {
             // Block 5 with no entries: its entry area starts with FF, and the readers must match
             // whatever the builder expects for it.
             EventBlockPlan empty;
             empty.block = 5;
             b.AddAlarmEventBlock(empty);
         },
         {}},
        {"a full block, then another: both read",
         [&](ImageBuilder& b) {
             EventBlockPlan full;
             // Entries fill the block's whole room, alternating gases 0 and 1 and codes 0 to 5, so
             // no FF ends them and the reader must stop at the block's end rather than read into
             // block 1.
             for (int n = 0; n < ImageBuilder::EventRoom(full); ++n)
                 full.entries.push_back({uint8_t(0x70 + n % 2), uint8_t(n % 6)});
             b.AddAlarmEventBlock(full);
             EventBlockPlan next = plain;
             next.block = 1;
             // A different date keeps this block's events apart from the full block's.
             next.date = {20, 1, 2, 3, 4, 5};
             b.AddAlarmEventBlock(next);
             // Without the range block the entries end one byte short of the block's end.
             EventBlockPlan odd = full;
             odd.block = 2;
             odd.rangeBlock = false;
             odd.entries.clear();
             for (int n = 0; n < ImageBuilder::EventRoom(odd); ++n)
                 odd.entries.push_back({0x7F, 1});
             b.AddAlarmEventBlock(odd);
             // Block 3 after the odd block checks that the reader resumes at the next block
             // boundary despite the byte left over.
             b.AddAlarmEventBlock([&] { EventBlockPlan p = plain; p.block = 3; return p; }());
         },
         {}},
        {"a refused header, then a good block",
         [&](ImageBuilder& b) {
             EventBlockPlan bad = plain;
             // A serial of twenty FF bytes refuses block 0, keyed by its byte offset "72400 L";
             // block 2 lies 2 × 160 bytes further, at "72720 L".
             bad.serialNo = QByteArray(20, char(0xFF));
             b.AddAlarmEventBlock(bad);
             EventBlockPlan good = plain;
             good.block = 1;
             b.AddAlarmEventBlock(good);
             EventBlockPlan fourGases = plain;
             fourGases.block = 2;
             // A gas with index 3 in the header refuses the whole block.
             fourGases.gases = {{0, "CH4", 0, 1}, {3, "H2S", 0, 2}};
             fourGases.entries = {{0x70, 2}};
             b.AddAlarmEventBlock(fourGases);
         },
         {"72400 L", "72720 L"}},
        {"trouble: one entry each, an unwritten one too",
         [](ImageBuilder& b) {
             EventBlockPlan t;
             t.entries = {{0x7F, 2}, {0x70, 1}};  // only the first is the block's
             b.AddTroubleEventBlock(t);
             EventBlockPlan unwritten;
             // Block 99 has no entries; the trouble reader must give exactly the items the builder
             // expects, with none for it if none is expected.
             unwritten.block = 99;
             b.AddTroubleEventBlock(unwritten);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuilder b;
        c.build(b);
        const ReadAll read(b.Image());
        EXPECT_TRUE(read.alarmsRead);
        EXPECT_TRUE(read.troublesRead);
        std::vector<ExpectedEventLog> alarms;
        for (const ExpectedEventLog& log : b.Expectation().alarmEvents)
            if (!c.refused.contains(log.key))
                alarms.push_back(log);
        ExpectItems(read.alarms, alarms);
        ExpectItems(read.troubles, b.Expectation().troubleEvents);
        // Each refused block is counted once, and the fail line names each refused key.
        EXPECT_EQ(read.alarms.RefusedCount(), c.refused.size());
        for (const QString& key : c.refused)
            EXPECT_TRUE(read.alarms.FailLine().contains(key)) << read.alarms.FailLine().toStdString();
        // None of these cases writes the power region, so no power item may appear.
        EXPECT_EQ(read.powers.Count(), 0);
    }
}

// The gas number is the entry byte minus 0x70: 0x7F gives 15, 0x72 gives 2, and a byte below 0x70
// gives -1. Code bytes are not kept as they stand: 2 reads as -104 and 200 as -101. No model was
// set, so the model name is empty.
TEST_F(EventReader, EntryBytesBecomeGasAndCode)
{
    ImageBuilder b;
    EventBlockPlan plan;
    plan.entries = {{0x7F, 2}, {0x70, 200}, {0x72, 0}, {0x6F, 3}};
    b.AddAlarmEventBlock(plan);
    clsAlarmEvents read;
    ASSERT_TRUE(read.ReadBinaryImage(b.Image()));
    const auto item = read.Item(QStringLiteral("72400 L"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GasNo(0), 15);
    EXPECT_EQ(item->Events(0), -104);
    EXPECT_EQ(item->Events(1), -101);
    EXPECT_EQ(item->GasNo(2), 2);
    EXPECT_EQ(item->GasNo(3), -1);  // a byte below 0x70
    EXPECT_EQ(item->ModelName(), QString());
}

// A nine-byte power record: two bytes of log count, high byte first (0x002A is 42, 0xFF01 is
// 65281), six bytes of date as year, month, day, hour, minute, second (14 03 0F 0A 1E 00 is
// 2020-03-15 10:30:00), and a last byte where 01 reads as on while 00 and 02 read as off.
TEST_F(EventReader, PowerRecordsTable)
{
    struct Case {
        QByteArray bytes;
        bool read;
        int logCnt;
        OleDate date;
        bool on;
    };
    const OleDate when = At(2020, 3, 15, 10, 30, 0);
    const Case cases[] = {
        {QByteArray::fromHex("002A14030F0A1E0001"), true, 42, when, true},
        {QByteArray::fromHex("002A14030F0A1E0000"), true, 42, when, false},
        {QByteArray::fromHex("002A14030F0A1E0002"), true, 42, when, false},
        {QByteArray::fromHex("FF0114030F0A1E0001"), true, 0xFF01, when, true},  // FF at byte 0 only
        {QByteArray::fromHex("FFFF14030F0A1E0001"), false, 0, 0, false},        // a free record
        {QByteArray::fromHex("0001FFFFFFFFFFFF01"), true, 1, 2.0, true},         // no date: 1900-01-01
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        ImageBuilder b;
        // The record is written at byte 16 × 7 = 112, which gives the item key "112 L".
        b.Poke(16 * 7, c.bytes);
        clsPowerEvents read;
        ASSERT_TRUE(read.ReadBinaryImage(b.Image()));
        ASSERT_EQ(read.Count(), c.read ? 1 : 0);
        if (!c.read)
            continue;
        const auto item = read.Item(1);
        EXPECT_EQ(item->Key(), QStringLiteral("112 L"));
        ASSERT_EQ(item->DataCount(), 1);
        EXPECT_EQ(item->LogCnt(0), c.logCnt);
        EXPECT_EQ(OleDateToSeconds(item->Dates(0)), OleDateToSeconds(c.date));
        EXPECT_EQ(item->Flags(0) != 0, c.on);
        // The record holds no serial, so the item shows twenty dashes.
        EXPECT_EQ(item->GasBaseInfo(8).toString(), QString(20, '-'));
    }
}

TEST_F(EventReader, TheStandardImageHoldsEveryKind)
{
    const BuiltImage built = StandardImage();
    const ReadAll read(built.image);
    ExpectItems(read.alarms, built.expected.alarmEvents);
    ExpectItems(read.troubles, built.expected.troubleEvents);
    ExpectItems(read.powers, built.expected.powerEvents);
    // These lower bounds keep the comparisons above from passing on empty expectations.
    EXPECT_GE(built.expected.alarmEvents.size(), 2u);
    EXPECT_GE(built.expected.troubleEvents.size(), 2u);
    EXPECT_GE(built.expected.powerEvents.size(), 2u);
}

// A missing file makes ReadBinaryLog return false with a fail line and no items. A file cut one
// block and 20 bytes into the trouble region still reads: its first trouble block is whole and
// gives the single item, the cut block gives the fail line, and the alarm region, ahead of the
// cut, reads in full.
TEST_F(EventReader, AMissingOrShortFileIsALineAndWhatCanBeReadIsRead)
{
    QTemporaryDir dir;
    clsTroubleEvents missing;
    EXPECT_FALSE(missing.ReadBinaryLog(dir.filePath("gone.dat")));
    EXPECT_FALSE(missing.FailLine().isEmpty());
    EXPECT_EQ(missing.Count(), 0);

    const BuiltImage built = StandardImage();
    const QString path = dir.filePath("short.dat");
    // Cut inside the trouble-event region: the blocks before the cut are read.
    ASSERT_TRUE(WriteImageFile(path, built.image.left(kTroubleEventsFirst + kEventBlockSize + 20)));
    clsTroubleEvents shortRead;
    EXPECT_TRUE(shortRead.ReadBinaryLog(path));
    EXPECT_FALSE(shortRead.FailLine().isEmpty());
    EXPECT_EQ(shortRead.Count(), 1);
    clsAlarmEvents alarms;
    EXPECT_TRUE(alarms.ReadBinaryLog(path));
    EXPECT_EQ(alarms.Count(), int(built.expected.alarmEvents.size()));
}

// With debug mode off a read leaves no message and no notice keys.
TEST_F(EventReader, TheNoticeListGivesOneNoticePerInstrumentInDebugMode)
{
    const BuiltImage built = StandardImage();
    {
        clsAlarmEvents quiet;
        quiet.ReadBinaryImage(built.image);
        EXPECT_TRUE(quiet.MessageString().isEmpty());
        EXPECT_TRUE(quiet.NoticeKeys()[0].isEmpty());
    }
    // DebugMode and the message language are process-wide state, so they are set only around the
    // reads and restored before any expectation can stop the test.
    modMain::DebugMode = true;
    modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
    clsAlarmEvents loud;
    loud.ReadBinaryImage(built.image);
    loud.ReadBinaryImage(built.image);  // a second reading announces nobody again
    modMain::DebugMode = false;
    modMain::SetMessageLanguageOverride(QString());
    EXPECT_EQ(loud.MessageString(), QStringLiteral("New Data! Name - Alarm Events"));
    EXPECT_FALSE(loud.NoticeKeys()[1].isEmpty());  // two users
    EXPECT_TRUE(loud.NoticeKeys()[2].isEmpty());
    // A notice key is 32 characters; IsNoticeKey ignores surrounding spaces but not case.
    EXPECT_EQ(loud.NoticeKeys()[0].size(), 32);
    EXPECT_TRUE(loud.IsNoticeKey(QStringLiteral("  ") + loud.NoticeKeys()[0] + QStringLiteral(" ")));
    EXPECT_FALSE(loud.IsNoticeKey(loud.NoticeKeys()[0].toLower()));
    // Clear empties both the items and the notice keys.
    loud.Clear();
    EXPECT_EQ(loud.Count(), 0);
    EXPECT_TRUE(loud.NoticeKeys()[0].isEmpty());

    clsPowerEvents full;
    // 101 keys are added but the 101st, "key 100", is not kept, so at most 100 are held.
    for (int k = 0; k < 101; ++k)
        full.AddNoticeKey(QStringLiteral("key %1").arg(k));
    EXPECT_TRUE(full.IsNoticeKey(QStringLiteral("key 99")));
    EXPECT_FALSE(full.IsNoticeKey(QStringLiteral("key 100")));
}

// A new record starts with dashes for serial (20) and user (16), the date 2.0, null or empty tags,
// and -101 as the gas list's float and text defaults; gas index -1 gives an empty tag rather than
// failing.
TEST_F(EventReader, ANewRecordStartsCleared)
{
    clsAlarmEvent alarm;
    EXPECT_EQ(alarm.GasBaseInfo(8).toString(), QString(20, '-'));
    EXPECT_EQ(alarm.GasBaseInfo(6).toString(), QString(16, '-'));
    EXPECT_EQ(logs::DateOfTag(alarm.GasBaseInfo(2)).value(), 2.0);
    EXPECT_TRUE(logs::IsNullTag(alarm.GasBaseInfo(3)));
    EXPECT_EQ(alarm.GasListInfo(0, 1).value<float>(), -101.0f);
    EXPECT_EQ(alarm.GasListInfo(0, 23).toString(), QStringLiteral("-101"));
    EXPECT_TRUE(logs::IsNullTag(alarm.GasListInfo(0, 16)));
    EXPECT_TRUE(logs::IsEmptyTag(alarm.GasListInfo(2, 0)));
    EXPECT_TRUE(logs::IsEmptyTag(alarm.GasListInfo(-1, 0)));

    alarm.SetGasBaseInfo(16, 12.5);
    // Whole-number fields round half to even: 12.5 becomes 12 and 13.5 becomes 14.
    EXPECT_EQ(alarm.GasBaseInfo(16).value<qint32>(), 12);
    alarm.SetGasBaseInfo(16, 13.5);
    EXPECT_EQ(alarm.GasBaseInfo(16).value<qint32>(), 14);
    alarm.SetGasBaseInfo(16, QStringLiteral("many"));
    // A text that is not a number leaves the previous value, 14, in place.
    EXPECT_EQ(alarm.GasBaseInfo(16).value<qint32>(), 14);
    alarm.SetGasBaseInfo(6, QStringLiteral("  ANN  "));
    EXPECT_EQ(alarm.GasBaseInfo(6).toString(), QStringLiteral("ANN"));

    clsPowerEvent power;
    EXPECT_TRUE(logs::IsNullTag(power.GasBaseInfo(15)));
    EXPECT_TRUE(logs::IsNullTag(power.GasListInfo(0, 18)));
    // An entry index past the end, such as 1024, gives 0.0 rather than failing.
    EXPECT_EQ(power.Dates(1024), 0.0);
    clsTroubleEvent trouble;
    trouble.SetDataCount(2000);
    // The entry count is capped at 1024, so 2000 becomes 1024.
    EXPECT_EQ(trouble.DataCount(), 1024);
    trouble.SetGasListInfo(0, 18, 5.0);
    EXPECT_EQ(trouble.GasListInfo(0, 18).value<float>(), -101.0f);  // read, but not set
}

}  // namespace
