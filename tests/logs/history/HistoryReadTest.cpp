// The history reader over images the builder writes: values, signs, judgements, the gathering of
// a calibration's blocks into one entry set, and the blocks and entries it must leave out without
// losing the history around them.
#include "logs/TaggedValue.h"
#include "logs/history/clsHistorys.h"
#include "support/ImageBuilder.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using imagetest::HistoryBlockPlan;
using imagetest::HistoryEntryPlan;

namespace {

// Block plan with an index, entries, a minus-bits byte and a date given as year, month, day, hour,
// minute, second (by default 2019-07-01 09:00:00).
HistoryBlockPlan Block(int block, std::vector<HistoryEntryPlan> entries, uint8_t minus = 0,
                       std::array<int, 6> date = {19, 7, 1, 9, 0, 0})
{
    HistoryBlockPlan p;
    p.block = block;
    p.entries = std::move(entries);
    p.minusBits = minus;
    p.date = date;
    return p;
}

// One history case. The blocks go through the builder and so into its expectation; each raw block
// is written onto an image of its own beside them. failLines is checked on the first image only;
// refused and skippedEntries are the counts expected on every image; adjust edits the expectation
// where the reader differs from the builder.
struct ReadCase {
    const char* name;
    std::vector<HistoryBlockPlan> blocks;
    // Blocks written as they stand, outside the builder's expectation (refused ones).
    std::vector<HistoryBlockPlan> raw = {};
    QStringList failLines = {};  // what FailLine must say, one text per problem
    int refused = 0;
    int skippedEntries = 0;
    std::function<void(imagetest::Expected&)> adjust = nullptr;
};

// Each expected history must exist by key and hold one entry set only if one of its gases is
// present, with matching type, date, serials and, for gases 0 to 2, readings, judgement and name.
// Keys gathered into another record must exist with no entries. Counting records with entries at
// the end makes sure no record beyond the expected ones gained any.
void ExpectLikeBuilder(const clsHistorys& read, const imagetest::Expected& expected)
{
    int withEntries = 0;
    for (const imagetest::ExpectedHistory& h : expected.histories) {
        const auto record = read.Item(h.key);
        ASSERT_TRUE(record) << h.key.toStdString();
        bool any = false;
        for (const auto& g : h.gases)
            any = any || g.present;
        EXPECT_EQ(record->Dcount(), any ? 1 : 0) << h.key.toStdString();
        withEntries += any ? 1 : 0;
        if (!any)
            continue;
        EXPECT_EQ(record->Types(), h.types) << h.key.toStdString();
        EXPECT_EQ(record->Dates(0), h.date);
        EXPECT_EQ(record->GasBaseInfo(8).toString(), h.serialNo);
        EXPECT_EQ(record->GasBaseInfo(9).toString(), h.stationSerial);
        for (int g = 0; g < 3; ++g) {
            const imagetest::ExpectedHistoryReading& e = h.gases[static_cast<size_t>(g)];
            if (!e.present)
                continue;
            EXPECT_FLOAT_EQ(record->Before(g, 0), e.before) << h.key.toStdString() << " gas " << g;
            EXPECT_FLOAT_EQ(record->After(g, 0), e.after) << h.key.toStdString() << " gas " << g;
            EXPECT_EQ(record->Judge(g, 0), e.judge) << h.key.toStdString() << " gas " << g;
            EXPECT_EQ(record->gasName(g, 0), e.gasName);
        }
        for (const QString& key : h.gatheredKeys) {
            ASSERT_TRUE(read.Item(key)) << key.toStdString();
            EXPECT_EQ(read.Item(key)->Dcount(), 0) << key.toStdString();
        }
    }
    int stored = 0;
    for (const auto& r : read)
        stored += r->Dcount() > 0 ? 1 : 0;
    EXPECT_EQ(stored, withEntries);
}

}  // namespace

TEST(HistoryRead, TheWorkedExampleHasItsEntriesAt147And153AndTheMinusByteAt159)
{
    // Two entries with minus bits 0x02; the block comes out as 160 bytes.
    HistoryBlockPlan p = Block(0, {{0x60, 12, 100, 1}, {0x61, 209, 210, 0}}, 0x02);
    const QByteArray bytes = imagetest::ImageBuilder::HistoryBlockBytes(p);
    ASSERT_EQ(bytes.size(), 160);
    EXPECT_EQ(uint8_t(bytes[147]), 0x60);
    EXPECT_EQ(uint8_t(bytes[153]), 0x61);
    EXPECT_EQ(uint8_t(bytes[159]), 0x02);
    clsHistory record;
    qint64 pos = 0;
    const auto view = modBinaryDump::View(bytes);
    ASSERT_TRUE(record.SetHeader(view, pos));
    // SetHeader leaves pos two bytes short of the first entry at 147; entries are 6 bytes apart
    // (147, 153) and the minus byte is the block's last, at 159.
    EXPECT_EQ(pos + 2, 147);
    EXPECT_EQ(record.GasBaseInfo(0).toString(), "al01090000_SN12345");
    // Gas 1 is titled from its name and range as the column header shows it.
    EXPECT_EQ(modGasCommon::GasColumnTitle(&record, 1), "O2(25.0vol%)");
    EXPECT_TRUE(logs::IsEmptyTag(record.GasListInfo(2, 0)));
}

TEST(HistoryRead, BlocksEntriesAndWhatIsLeftOut)
{
    // A header with three gases and a range block needs 166 bytes.
    HistoryBlockPlan tooLong = Block(1, {{0x60, 1, 2, 1}});
    // Each of these three blocks must be refused by its header alone.
    tooLong.gases = {{0, "CH4", 0, 1}, {1, "O2", 1, 0}, {2, "CO", 0, 2}};
    tooLong.rangeBlock = true;
    tooLong.entries.clear();
    HistoryBlockPlan badSerial = Block(1, {{0x60, 999, 999, 1}, {0x61, 999, 999, 1}});
    badSerial.serialNo = "SN#1";
    HistoryBlockPlan fourthGas = Block(1, {{0x60, 999, 999, 1}});
    fourthGas.gases = {{0, "CH4", 0, 1}, {3, "H2S", 1, 2}};

    const ReadCase cases[] = {
        {"markers become their codes and are never negated",
         {Block(0, {{0x60, 0xDDDD, 0xFEFE, 0}, {0x61, 0xFEFE, 0xFFFF, 0}}, 0x03),
          Block(1, {{0x60, 0xFFFF, 0xDDDD, 0}}, 0x01, {19, 7, 2, 9, 0, 0})}},
        {"the minus bit: a failed calibration and every bump test are negated",
         {Block(0, {{0x60, 30, 50, 0}, {0x61, 30, 209, 1}}, 0x03),
          Block(1, {{0x70, 30, 50, 1}, {0x71, 30, 209, 0}}, 0x03)}},
        {"two blocks of one calibration gather into one entry set",
         {Block(0, {{0x60, 3, 50, 1}}), Block(2, {{0x61, 205, 209, 1}}, 0x02)}},
        {"a calibration and a bump test of one date are two records",
         {Block(0, {{0x60, 3, 50, 1}}), Block(1, {{0x70, 48, 50, 1}})}},
        {"codes 0x66 and 0x50 keep nothing; a gas-4 entry is left out and the walk goes on",
         {Block(0, {{0x66, 1, 1, 1}, {0x50, 1, 1, 1}}), Block(1, {{0x63, 1, 1, 1}, {0x61, 205, 209, 1}}, 0, {19, 7, 2, 9, 0, 0}),
          Block(5, {{0x60, 7, 50, 1}}, 0, {19, 7, 3, 9, 0, 0})},
         {},
         {"104560 L: the entry at byte 147 was skipped, since it is for a gas beyond gas 3"},
         0,
         1},
        {"refused headers give no entries to the record before them",
         {Block(0, {{0x60, 3, 50, 1}}), Block(2, {{0x60, 4, 50, 1}}, 0, {19, 7, 4, 9, 0, 0})},
         {tooLong, badSerial, fourthGas},
         {"104560 L: the block header was refused, since it runs past"},
         1},
        {"a first block with an unreadable date begins its own record",
         {Block(0, {{0x60, 3, 50, 1}}, 0, {19, 13, 1, 9, 0, 0})},
         {},
         {},
         0,
         0,
         [](imagetest::Expected& e) { e.histories[0].date = modBinaryDump::kClearedDate; }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refused block is read on its own image beside the good blocks.
        const size_t images = std::max<size_t>(c.raw.size(), 1);
        for (size_t k = 0; k < images; ++k) {
            imagetest::ImageBuilder b;
            for (const HistoryBlockPlan& p : c.blocks)
                b.AddHistoryBlock(p);
            if (k < c.raw.size())
                b.Poke(104400 + 160 * c.raw[k].block, imagetest::ImageBuilder::HistoryBlockBytes(c.raw[k]));
            imagetest::Expected expected = b.Expectation();
            if (c.adjust)
                c.adjust(expected);
            clsHistorys read;
            ASSERT_TRUE(read.ReadBinaryImage(b.Image()));
            ExpectLikeBuilder(read, expected);
            EXPECT_EQ(read.RefusedCount(), c.refused);
            EXPECT_EQ(read.SkippedEntries(), c.skippedEntries);
            for (const QString& line : c.failLines) {
                // Only the first image's fail line is checked: in the refused case its text
                // belongs to the too-long header, the first raw block.
                if (k == 0) {
                    EXPECT_TRUE(read.FailLine().contains(line)) << read.FailLine().toStdString();
                }
            }
        }
    }
}

TEST(HistoryRead, EmptyRegionsAndImagesThatCannotBeRead)
{
    clsHistorys blank;
    // An image all FF reads, with no records and no fail line.
    EXPECT_TRUE(blank.ReadBinaryImage(QByteArray(imagetest::kImageSize, '\xFF')));
    EXPECT_EQ(blank.Count(), 0);
    EXPECT_TRUE(blank.FailLine().isEmpty());

    // A missing image is not "no history": it is refused, and nothing is made in its place.
    QTemporaryDir dir;
    const QString path = dir.filePath("ZL4.DAT");
    clsHistorys missing;
    EXPECT_FALSE(missing.ReadBinaryLog(path));
    EXPECT_TRUE(missing.FailLine().contains("Cannot read the memory image")) << missing.FailLine().toStdString();
    // A failed read does not create the missing file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(HistoryRead, TheStandardImageHoldsTwoCalibrationsAndABumpTest)
{
    const imagetest::BuiltImage built = imagetest::StandardImage();
    ASSERT_EQ(built.expected.histories.size(), 3u);
    clsHistorys read;
    ASSERT_TRUE(read.ReadBinaryImage(built.image));
    ExpectLikeBuilder(read, built.expected);
    // The standard image must read without any fail line.
    EXPECT_TRUE(read.FailLine().isEmpty()) << read.FailLine().toStdString();
}

TEST(HistoryRead, TextLinesAddToOneRecordAndAnImproperDateIsReported)
{
    clsHistorys c;
    // A line too short for its fields is refused.
    EXPECT_FALSE(c.SetDatas(0, "short line", 0));
    EXPECT_TRUE(c.SetDatas(0, "xx190701093000  1.5 50.0PASS      ", 0));
    // Lines with the same date and time go to one record, "01 L", as readings of gases 0 and 1 in
    // one entry set.
    EXPECT_TRUE(c.SetDatas(1, "xx190701093000 20.9 20.8PASS      ", 0));
    EXPECT_TRUE(c.SetDatas(0, "xx190702093000  0.0 49.0PASS      ", 1));  // read, not added
    const auto r = c.Item("01 L");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Dcount(), 1);
    EXPECT_FLOAT_EQ(r->Before(0, 0), 1.5f);
    EXPECT_FLOAT_EQ(r->After(1, 0), 20.8f);
    // gasName returns the text after the two readings, "PASS" here.
    EXPECT_EQ(r->gasName(0, 0), "PASS");
    EXPECT_FALSE(r->Error());
    // Month 13 is still accepted as a line, but it sets the record's error and the fail line
    // reports an improper date; the record's single entry set is kept.
    EXPECT_TRUE(c.SetDatas(0, "xx191301093000  1.5 50.0PASS      ", 0));
    EXPECT_TRUE(r->Error());
    EXPECT_TRUE(c.FailLine().contains("improper date")) << c.FailLine().toStdString();
    EXPECT_EQ(r->Dcount(), 1);
}
