// A snapshot block read into a record: the header with its interval check and the temperature
// slot, the readings by mode, and the region walk of an image file with its refused blocks.
#include "SnapshotFixture.h"

#include "core/CommandLine.h"
#include "core/modGasCommon.h"
#include "logs/TaggedValue.h"
#include "logs/snapshot/clsSnapShots.h"

#include <cmath>
#include <functional>

using namespace imagetest;
using modBinaryDump::View;

namespace {

// An empty subclass, so that the tests below run under the SnapShotParse suite name with
// SnapshotFixture's setup and helpers.
class SnapShotParse : public SnapshotFixture {};

// A block with a single gas block: slot 0 "CH4" with one decimal.
SnapshotPlan OneGas()
{
    SnapshotPlan p;
    p.gases = {{0, "CH4", 1, 1}};
    return p;
}

}  // namespace

TEST_F(SnapShotParse, NewRecordIsClearedAndTheBagsAnswerTheirSlots)
{
    clsSnapShot r;
    EXPECT_EQ(r.SnapCount(), 0);
    // -101 is the cleared marker: a new record gives it for the reading, the event and list column
    // 1 of slot 0.
    EXPECT_FLOAT_EQ(r.GasValue(0, 0), -101.0f);
    EXPECT_FLOAT_EQ(r.GasEvent(1, 0).toFloat(), -101.0f);
    EXPECT_FLOAT_EQ(r.GasListInfo(0, 1).toFloat(), -101.0f);
    // List row 6 answers an empty tag, while column 16 of a served row answers a null tag; the two
    // cases are told apart by IsEmptyTag and IsNullTag.
    EXPECT_TRUE(logs::IsEmptyTag(r.GasListInfo(6, 0)));
    EXPECT_TRUE(logs::IsNullTag(r.GasListInfo(0, 16))) << "Third is not served";
    EXPECT_TRUE(logs::IsNullTag(r.GasBaseInfo(13)));
    // Blank IDs read as dash placeholders: 20 dashes for base index 8, 16 for index 6, and, after
    // the empty set below, 16 for index 7.
    EXPECT_EQ(r.GasBaseInfo(8).toString(), QString(20, '-'));
    EXPECT_EQ(r.GasBaseInfo(6).toString(), QString(16, '-'));
    // Column 23 of slot 0 answers the cleared marker as the text "-101", not as a number.
    EXPECT_EQ(r.GasListInfo(0, 23).toString(), "-101");
    r.SetGasBaseInfo(7, QString());
    EXPECT_EQ(r.GasBaseInfo(7).toString(), QString(16, '-'));
    // The setter ignores index 3 even when given a proper date tag, so it keeps 2.0, the cleared
    // date.
    r.SetGasBaseInfo(3, logs::TagDate(At(1, 1, 0, 0)));
    EXPECT_EQ(r.GasBaseInfo(3).value<logs::DateValue>().value, 2.0) << "Last is read only";
    // Index 4 accepts dates (see the next test), but text that forms no date is refused and the
    // cleared 2.0 stays.
    r.SetGasBaseInfo(4, QStringLiteral("no date"));
    EXPECT_EQ(r.GasBaseInfo(4).value<logs::DateValue>().value, 2.0);
    // Every slot the record holds answers a title; one it lacks is the blank title.
    EXPECT_EQ(modGasCommon::GasColumnTitle(&r, 5), "----(---)");
    // Slot 9 gives the same blank title as the unnamed slot 5.
    EXPECT_EQ(modGasCommon::GasColumnTitle(&r, 9), "----(---)");
}

TEST_F(SnapShotParse, ClearDatasKeepsAh1AndThePowerOnSpan)
{
    clsSnapShot r;
    SnapshotPlan p = OneGas();
    p.ah1 = 7;
    ASSERT_NO_FATAL_FAILURE(Parse(r, p));
    // Index 4 is set after the parse, so the test can tell that ClearDatas keeps what was stored
    // there rather than resetting it.
    r.SetGasBaseInfo(4, logs::TagDate(At(5, 31, 7, 0)));
    r.ClearDatas();
    EXPECT_EQ(r.GasBaseInfo(15).toInt(), 7);
    EXPECT_EQ(r.GasBaseInfo(4).value<logs::DateValue>().value, At(5, 31, 7, 0));
    // The gas name is cleared to empty text and the reading to -101, while indices 15 and 4
    // survive.
    EXPECT_EQ(r.GasListInfo(0, 0).toString(), "");
    EXPECT_FLOAT_EQ(r.GasValue(0, 0), -101.0f);
}

TEST_F(SnapShotParse, HeaderAcceptsOrRefusesAndMovesTheCursor)
{
    struct Case {
        const char* name;
        std::function<void(SnapshotPlan&)> plan;
        qint64 cursor;
        bool accepted;
    };
    // Every refusal stops the cursor at 96, whatever check fails. An accepted header moves it to
    // 138 with a range block and to 125 without one, so the range block takes 13 bytes.
    const Case cases[] = {
        {"interval 15 is none of the list", [](SnapshotPlan& p) { p.interval = 15; }, 96, false},
        {"a serial number with a character outside the ID set", [](SnapshotPlan& p) { p.serialNo = "SN#1"; }, 96, false},
        {"two gas blocks and a range block", [](SnapshotPlan&) {}, 138, true},
        {"two gas blocks without a range block", [](SnapshotPlan& p) { p.rangeBlock = false; }, 125, true},
        {"three gas blocks and a range block run past the block",
         [](SnapshotPlan& p) { p.gases.push_back({1, "CO", 0, 2}); }, 96, false},
        {"every interval of the list: 600", [](SnapshotPlan& p) { p.interval = 600; }, 138, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotPlan plan;
        c.plan(plan);
        const QByteArray block = Block(plan);
        clsSnapShot r;
        qint64 cursor = 0;
        EXPECT_EQ(r.SetHeader(View(block), cursor), c.accepted);
        EXPECT_EQ(cursor, c.cursor);
        // FailLine is filled exactly when the header is refused.
        EXPECT_EQ(r.FailLine().isEmpty(), c.accepted);
        if (!c.accepted) {
            // A refused header leaves both the gas slot and the temperature slot unnamed.
            EXPECT_EQ(r.GasListInfo(0, 0).toString(), "") << "no gas read";
            EXPECT_EQ(r.GasListInfo(5, 0).toString(), "") << "no temperature slot";
        } else {
            EXPECT_EQ(r.GasListInfo(0, 0).toString(), "CH4");
            EXPECT_EQ(r.GasListInfo(3, 0).toString(), "H2S");
            // The digits 31081530 match day 31, 08:15:30 of the header date checked on the next
            // line, and the serial number follows the underscore.
            EXPECT_EQ(r.GasBaseInfo(0).toString(), "iv31081530_SN12345");
            EXPECT_EQ(r.GasBaseInfo(2).value<logs::DateValue>().value, At(5, 31, 8, 15, 30));
        }
    }
}

TEST_F(SnapShotParse, SlotFiveIsTheTemperatureEvenAfterAGasBlockOfCode7)
{
    SnapshotPlan plan;
    // The second gas block names slot 5, but slot 5 still answers as the temperature slot.
    plan.gases = {{0, "CH4", 1, 1}, {5, "C6H6", 2, 2}};
    const QByteArray block = Block(plan);
    clsSnapShot r;
    qint64 cursor = 0;
    ASSERT_TRUE(r.SetHeader(View(block), cursor));
    EXPECT_EQ(r.GasListInfo(5, 0).toString(), "TEMP");
    // The temperature slot's fixed values: span 60, one decimal, unit degree sign plus C, column
    // 11 at -121 and column 10 set.
    EXPECT_FLOAT_EQ(r.GasListInfo(5, 1).toFloat(), 60.0f);
    EXPECT_EQ(r.GasListInfo(5, 3).toInt(), 1);
    EXPECT_EQ(r.GasListInfo(5, 4).toString(), QString(QChar(0xB0)) + "C");
    EXPECT_FLOAT_EQ(r.GasListInfo(5, 11).toFloat(), -121.0f);
    EXPECT_TRUE(r.GasListInfo(5, 10).toBool());
    // The title joins the gas name to its scaled full scale and unit.
    EXPECT_EQ(modGasCommon::GasColumnTitle(&r, 0), "CH4(10.0%LEL)");
}

TEST_F(SnapShotParse, ReadingsGoToTheirSlotsByMode)
{
    struct Case {
        const char* name;
        std::vector<GasPlan> gases;
        uint8_t mode;
        SnapshotEntry entry0;
        std::function<void(clsSnapShot&)> before;  // after the header, before the readings
        int slot;                                  // where entry 0 lands
        float value;
        qint64 cursorMove;
    };
    const std::vector<GasPlan> ch4 = {{0, "CH4", 1, 1}};
    // 0x03E8 is 1000, so one decimal gives 100.0. Status 0x40 scales by column 22 (2 decimals
    // gives 10.0), and with column 22 left at -101 the word stays 1000. 0xFFFF becomes -101 and
    // 0xDDDD becomes -121. Mode 4 puts entry 0 in the first named slot, slot 1 here. Mode 5
    // without a named block puts 250 into the temperature slot as 25.0. Mode 7 reads nothing, so
    // slot -1 matches no slot.
    const Case cases[] = {
        {"03 E8 with one decimal", ch4, 0, {0x03E8, 0}, {}, 0, 100.0f, 18},
        {"status 0x40 with low-range decimals 2", ch4, 0, {0x03E8, 0x40},
         [](clsSnapShot& r) { r.SetGasListInfo(0, 22, 2); }, 0, 10.0f, 18},
        {"FF FF is no value, its status kept", ch4, 0, {0xFFFF, 0x05}, {}, 0, -101.0f, 18},
        {"DD DD whatever the decimals", ch4, 1, {0xDDDD, 0}, {}, 0, -121.0f, 18},
        {"low range that no header filled: the word unscaled", ch4, 0, {0x03E8, 0x40}, {}, 0, 1000.0f, 18},
        {"mode 4 with slot 0 unnamed and slot 1 named", {{1, "C6H6", 2, 2}}, 4, {0x03E8, 0}, {}, 1, 10.0f, 18},
        {"mode 5 without a named gas block: the temperature slot", {}, 5, {0x00FA, 0}, {}, 5, 25.0f, 18},
        {"mode 2 reads entry 0 into slot 0", ch4, 2, {0x0064, 0}, {}, 0, 10.0f, 18},
        {"mode 7 reads nothing", ch4, 7, {0x03E8, 0}, {}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotPlan plan;
        plan.gases = c.gases;
        plan.mode = c.mode;
        plan.entries[0] = c.entry0;
        const QByteArray block = Block(plan);
        clsSnapShot r;
        qint64 cursor = 0;
        ASSERT_TRUE(r.SetHeader(View(block), cursor));
        if (c.before)
            c.before(r);
        // Two bytes lie between the header's end and the first reading. Every reading mode but 7
        // then moves the cursor 18 bytes.
        cursor += 2;
        const qint64 at = cursor;
        EXPECT_TRUE(r.SetData(View(block), cursor));
        EXPECT_EQ(cursor, at + c.cursorMove);
        for (int s = 0; s < clsSnapShot::kSlots; ++s) {
            const float v = r.GasValue(s, 0);
            if (s == c.slot) {
                EXPECT_FLOAT_EQ(v, c.value) << "slot " << s;
                EXPECT_FLOAT_EQ(r.GasEvent(s, 0).toFloat(), c.entry0.status) << "slot " << s;
            } else if (c.mode >= 4) {
                EXPECT_FLOAT_EQ(v, -101.0f) << "slot " << s;
            }
        }
    }
}

// A slot without a gas block has the decimals -101, and a reading in the low range the low
// range's -101, which no header read fills: counted as no decimals, the word is the value (not
// an overflow or an infinite number).
TEST_F(SnapShotParse, ReadingsOfSlotsWithoutDecimalsAreTheWordItself)
{
    SnapshotPlan plan = OneGas();
    // Slot 0 has one decimal, so 0x0010 (16) reads 1.6. Slot 1 has no gas block, so 0x04D2 reads
    // 1234. Slot 2 is in the unfilled low range and also reads 1234. Slot 5 is the temperature,
    // 250 read as 25.0.
    plan.entries = {{{0x0010, 0}, {0x04D2, 0}, {0x04D2, 0x40}, {0x0007, 0}, {0x0001, 0x40}, {0x00FA, 0}}};
    clsSnapShot r;
    ASSERT_NO_FATAL_FAILURE(Parse(r, plan));
    const float expected[] = {1.6f, 1234.0f, 1234.0f, 7.0f, 1.0f, 25.0f};
    for (int s = 0; s < 6; ++s) {
        EXPECT_FLOAT_EQ(r.GasValue(s, 0), expected[s]) << "slot " << s;
        // The decimals -101 must not be used as an exponent; the result is checked finite.
        EXPECT_TRUE(std::isfinite(r.GasValue(s, 0)));
    }
}

TEST_F(SnapShotParse, ReaderFindsTheBlocksOfTheRegion)
{
    const BuiltImage built = SnapshotImage();
    clsSnapShots snaps;
    snaps.SetModelName("ZL-4");
    ASSERT_TRUE(snaps.ReadBinaryImage(built.image));
    // The fixture's image holds six blocks, each read into one record in region order.
    ASSERT_EQ(snaps.Count(), 6);
    EXPECT_TRUE(snaps.FailLine().isEmpty()) << snaps.FailLine().toStdString();
    for (int i = 0; i < 6; ++i) {
        const ExpectedSnapshot& e = built.expected.snapshots[static_cast<size_t>(i)];
        const auto r = snaps.Item(i + 1);
        SCOPED_TRACE(e.key.toStdString());
        EXPECT_EQ(r->Key(), e.key);
        EXPECT_EQ(r->ModelName(), "ZL-4");
        EXPECT_EQ(r->GasBaseInfo(14).toInt(), e.mode);
        EXPECT_EQ(r->GasBaseInfo(2).value<logs::DateValue>().value, e.dates);
        for (int s = 0; s < 6; ++s) {
            EXPECT_FLOAT_EQ(r->GasValue(s, 0), e.values[static_cast<size_t>(s)]) << "slot " << s;
            EXPECT_FLOAT_EQ(r->GasEvent(s, 0).toFloat(), e.status[static_cast<size_t>(s)]) << "slot " << s;
        }
    }
    // Keys are byte offsets: 196608 is where the region's first block starts, and the next key is
    // 160 bytes on.
    EXPECT_EQ(snaps.Item(1)->Key(), "196608 L");
    EXPECT_EQ(snaps.Item(2)->Key(), "196768 L");
    // Lookup by an unknown key and by index 0 both give null; indices start at 1.
    EXPECT_TRUE(snaps.Item("1 L") == nullptr);
    EXPECT_TRUE(snaps.Item(0) == nullptr);
}

TEST_F(SnapShotParse, ReaderLeavesOutWhatIsNoReading)
{
    struct Case {
        const char* name;
        std::function<void(ImageBuilder&)> build;
        int records;
        int refused;
    };
    const Case cases[] = {
        {"EE 00 is no block", [](ImageBuilder& b) {
             b.AddSnapshot(SnapshotPlan{});
             // Zeroing the marker's second byte makes the slot no block at all, so nothing is
             // refused.
             b.Poke(kSnapshotFirst + 1, QByteArray(1, '\0'));
         }, 0, 0},
        {"EE EE on zeros: a refused header (interval 0), no record", [](ImageBuilder& b) {
             b.AddSnapshot(SnapshotPlan{});
             // A proper EE EE marker with a zeroed header is a block, but its interval 0 is
             // refused.
             b.Poke(kSnapshotFirst, QByteArray("\xEE\xEE", 2) + QByteArray(158, '\0'));
         }, 0, 1},
        {"a header past the block beside a good block", [](ImageBuilder& b) {
             SnapshotPlan wide;
             wide.gases.push_back({1, "CO", 0, 2});
             b.AddSnapshot(wide);
             SnapshotPlan good;
             good.block = 5;
             b.AddSnapshot(good);
         }, 1, 1},
        {"readings past the block: three gas blocks without a range block", [](ImageBuilder& b) {
             SnapshotPlan wide;
             wide.rangeBlock = false;
             wide.gases.push_back({1, "CO", 0, 2});
             b.AddSnapshot(wide);
         }, 0, 1},
        {"the last whole block of the region", [](ImageBuilder& b) {
             SnapshotPlan last;
             // Block 408 is the last one that fits whole in the region; block 409 runs past the
             // region's end and is refused.
             last.block = 408;
             b.AddSnapshot(last);
         }, 1, 0},
        {"a block that the region's end cuts", [](ImageBuilder& b) {
             SnapshotPlan last;
             last.block = 409;
             b.AddSnapshot(last);
         }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuilder b;
        c.build(b);
        clsSnapShots snaps;
        EXPECT_TRUE(snaps.ReadBinaryImage(b.Image()));
        EXPECT_EQ(snaps.Count(), c.records);
        // Each refused block adds one count and one refusal line, and any refusal fills FailLine.
        EXPECT_EQ(snaps.RefusedCount(), c.refused);
        EXPECT_EQ(snaps.RefusalLines().size(), c.refused);
        EXPECT_EQ(snaps.FailLine().isEmpty(), c.refused == 0) << snaps.FailLine().toStdString();
    }
}

TEST_F(SnapShotParse, ImageFilesOfEverySize)
{
    struct Case {
        const char* name;
        qint64 size;  // of the snapshot image, cut or grown
        int records;
        bool line;    // the communication log hears of it
    };
    const Case cases[] = {
        {"the whole region", kSnapshotImageSize, 6, false},
        {"a downloaded image of 0x20000 bytes", 0x20000, 0, true},
        {"cut inside the fourth block", kSnapshotFirst + 3 * kSnapshotBlockSize + 40, 3, true},
        {"longer than the region", kSnapshotImageSize + 100, 6, true},
        {"empty", 0, 0, true},
    };
    const QByteArray image = SnapshotImage().image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = image.left(c.size);
        // Zeros are appended only when the asked size is longer than the built image, as in the
        // "longer than the region" case.
        bytes.append(QByteArray(std::max<qint64>(0, c.size - bytes.size()), '\0'));
        const QString path = dir_.filePath("snap.dat");
        ASSERT_TRUE(WriteImageFile(path, bytes));
        clsSnapShots snaps;
        EXPECT_TRUE(snaps.ReadBinaryLog(path));
        EXPECT_EQ(snaps.Count(), c.records);
        EXPECT_EQ(!snaps.FailLine().isEmpty(), c.line) << snaps.FailLine().toStdString();
        // Only the image cut inside the fourth block refuses a block; shorter or longer files just
        // end the walk or carry extra bytes.
        EXPECT_EQ(snaps.RefusedCount(), c.size == kSnapshotFirst + 3 * kSnapshotBlockSize + 40 ? 1 : 0);
    }
    clsSnapShots missing;
    // A file that cannot be opened is the only case shown where ReadBinaryLog returns false, and
    // it also fills FailLine.
    EXPECT_FALSE(missing.ReadBinaryLog(dir_.filePath("none.dat")));
    EXPECT_FALSE(missing.FailLine().isEmpty());
}

TEST_F(SnapShotParse, NewDataIsAnnouncedOncePerInstrumentInDebugModeOnly)
{
    ImageBuilder b;
    for (int k = 0; k < 3; ++k) {
        SnapshotPlan p;
        p.block = k;
        // Each block gets its own date, and the third a second serial number, so debug mode sees
        // two instruments among three records.
        p.date[4] = k;
        if (k == 2)
            p.serialNo = "OTHER";
        b.AddSnapshot(p);
    }
    const QByteArray image = b.Image();
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug mode" : "normal");
        modMain::DebugMode = debug;
        clsSnapShots snaps;
        snaps.ReadBinaryImage(image);
        // DebugMode is a global, so it is reset right after the read, before any assertion can
        // fail and leave it set for later tests.
        modMain::DebugMode = false;
        EXPECT_EQ(snaps.Count(), 3);
        // One notice per instrument: two serial numbers give two keys. Clear drops them along with
        // the records.
        EXPECT_EQ(snaps.NoticeKeyCount(), debug ? 2 : 0);
        EXPECT_EQ(snaps.MessageString().isEmpty(), !debug);
        snaps.Clear();
        EXPECT_EQ(snaps.NoticeKeyCount(), 0);
        EXPECT_EQ(snaps.Count(), 0);
    }
    // Make pads its fields to widths 12, 10 and 10: "ABC" plus 9 blanks, "S1" plus 8, "U1" plus 8.
    EXPECT_EQ(NoticeList::Make("ABC", "S1", "U1"), "ABC" + QString(9, ' ') + "S1" + QString(8, ' ') + "U1"
                                                         + QString(8, ' '));
}
