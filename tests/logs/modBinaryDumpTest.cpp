/*
 * Checks the helpers that turn a device memory image into readings, dates and texts, and the
 * searches that find where the interval ring and the alarm trend slots begin and end. Each test
 * starts from an image of kImageSize 0xFF bytes, which read as unwritten memory. It writes a few
 * bytes at chosen offsets with Put and checks what the helpers find there. The ring tests set the
 * write position and the wrapped flag through SetRingStatus before FindIntervalRing runs, and
 * ReadRingStream then reads the range that FindIntervalRing returns. The file tests write images
 * to a temporary folder and load them back through LoadImage.
 */
#include "logs/modBinaryDump.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace modBinaryDump;

namespace {

// Every byte reads as unwritten, so a test sees only the bytes it writes itself.
QByteArray BlankImage() { return QByteArray(kImageSize, '\xFF'); }

// Overwrites the bytes in place and adds none, so the image keeps its size while at plus the byte
// count stays inside it.
void Put(QByteArray& image, qint64 at, const QByteArray& bytes)
{
    image.replace(at, bytes.size(), bytes);
}

// Lays out the 15-byte status block: the write position big-endian in bytes 4 and 5, the wrapped
// flag in byte 12, and zeros elsewhere. For example, w = 1000 gives bytes 03 E8.
void SetRingStatus(QByteArray& image, uint16_t w, uint8_t wrapped)
{
    QByteArray status(15, '\0');
    status[4] = static_cast<char>(w >> 8);
    status[5] = static_cast<char>(w & 0xFF);
    status[12] = static_cast<char>(wrapped);
    Put(image, kRingStatusBlock.first, status);
}

OleDate At(int y, int mo, int d, int h, int mi, int s) { return OleDateFromParts(y, mo, d, h, mi, s); }

}  // namespace

TEST(BinaryDumpBytes, MarkerCodesAndCounts)
{
    // Only the equal pairs DD DD, FE FE and FF FF are markers; a mixed pair or any other pair
    // gives 0.
    EXPECT_EQ(MarkerCode(0xDD, 0xDD), -121);
    EXPECT_EQ(MarkerCode(0xFE, 0xFE), -118);
    EXPECT_EQ(MarkerCode(0xFF, 0xFF), -101);
    EXPECT_EQ(MarkerCode(0xDD, 0xFE), 0);
    EXPECT_EQ(MarkerCode(0x00, 0x00), 0);

    // Up to 0xD000 (53248) the raw count is the value. Above it, each step adds 100 to 50000:
    // 53249 gives 50000 + 1 × 100 = 50100, and 65277 gives 50000 + 12029 × 100 = 1252900.
    struct { qint32 raw; float value; } counts[] = {
        {0, 0}, {53248, 53248}, {53249, 50100}, {65277, 1252900}, {65534, 1278600}};
    for (const auto& c : counts)
        EXPECT_FLOAT_EQ(DecodeReading(c.raw >> 8, c.raw & 0xFF, 0), c.value) << c.raw;

    // 0x0032 is 50, and one decimal gives 5.0.
    EXPECT_FLOAT_EQ(DecodeReading(0x00, 0x32, 1), 5.0f);
    EXPECT_FLOAT_EQ(DecodeReading(0xDD, 0xDD, 2), -121.0f);  // markers are never divided
    EXPECT_FLOAT_EQ(DecodeReading(0xFE, 0xFE, 0), -118.0f);
    EXPECT_FLOAT_EQ(DecodeReading(0xFF, 0xFF, 3), -101.0f);
    // 0xD001 is first scaled to 50100 and then divided by ten for its one decimal.
    EXPECT_FLOAT_EQ(DecodeReading(0xD0, 0x01, 1), 5010.0f);  // large count, then the decimals
    EXPECT_FLOAT_EQ(DecodeReading(0x01, 0x00, -101), 256.0f); // a cleared gas divides by nothing
}

TEST(BinaryDumpBytes, DatesAndTexts)
{
    // Each date is six bytes: year, month, day, hour, minute and second. The test expects year
    // byte 0x13 to read as 2019 and 0x78 as 2020.
    const QByteArray bytes = QByteArray::fromHex("13051F173B3B" "FFFFFFFFFFFF" "780101000000" "13021E000000");
    const Bytes b = View(bytes);
    EXPECT_EQ(BytesToDate(b, 0), At(2019, 5, 31, 23, 59, 59));
    EXPECT_EQ(BytesToDate(b, 6), kClearedDate);
    EXPECT_EQ(BytesToDate(b, 12), At(2020, 1, 1, 0, 0, 0));
    EXPECT_EQ(BytesToDate(b, 18), kClearedDate);  // 30 February
    // Offset 22 leaves only two of the six bytes inside the array. The missing bytes read as FF,
    // so the date reads as cleared.
    EXPECT_EQ(BytesToDate(b, 22), kClearedDate);  // past the end reads as unwritten bytes

    // The NUL byte is expected to come back as a space, the byte E9 as é, and the trailing blank
    // is kept.
    const QByteArray text("AB\0C\xE9 ", 6);
    EXPECT_EQ(BytesToText(View(text), 0, 6), QString::fromUtf8("AB C\u00E9 "));
    EXPECT_EQ(RecordKey(28736), QStringLiteral("28736 L"));
}

TEST(BinaryDumpBytes, BlocksReadOutsideTheImageAreUnwritten)
{
    const QByteArray image = QByteArray::fromHex("0102030405");
    // Bytes outside the image read as FF. For example, offset -2 with count 4 gives two FF bytes
    // followed by 01 02. A zero or negative count gives an empty result.
    struct { qint64 offset, count; const char* hex; } cases[] = {
        {0, 5, "0102030405"},  {1, 3, "020304"},       {-2, 4, "FFFF0102"},  {3, 4, "0405FFFF"},
        {-1, 7, "FF0102030405FF"}, {5, 2, "FFFF"},     {-9, 2, "FFFF"},      {2, 0, ""},
        {2, -3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ReadDumpBytes(View(image), c.offset, c.count).toHex().toUpper(), QByteArray(c.hex));
    }

    // A wrapped ring read from an image that ends inside the ring: what the image does not hold is
    // unwritten, on both sides of the ring's end.
    QByteArray shortImage = BlankImage().left(kRingFirst + 100);
    // EEEE sits at the ring's first byte, and ABCD fills the last two bytes that the shortened
    // image holds, at kRingFirst + 98.
    Put(shortImage, kRingFirst, QByteArray::fromHex("EEEE"));
    Put(shortImage, kRingFirst + 98, QByteArray::fromHex("ABCD"));
    RingRange r;
    // The range starts 4 bytes before the ring's end, so the stream takes those 4 bytes (all
    // beyond the image) and then 100 bytes from kRingFirst.
    r.start = kRingEnd - 4;
    r.streamLength = 104;
    const QByteArray stream = ReadRingStream(View(shortImage), r);
    ASSERT_EQ(stream.size(), 104);
    EXPECT_EQ(stream.left(6).toHex().toUpper(), QByteArray("FFFFFFFFEEEE"));
    EXPECT_EQ(stream.mid(102).toHex().toUpper(), QByteArray("ABCD"));
}

TEST(BinaryDumpRing, StatusFlagRaisedOnlyByDataWellAfterTheWritePosition)
{
    QByteArray image = BlankImage();
    // Write position 100 with the wrapped flag clear. The only difference between the two checks
    // is whether a nonzero byte lies 20 or 40 bytes past that position.
    SetRingStatus(image, 100, 0);
    const qint64 p = kRingFirst + 100;
    image[p + 20] = '\x01';
    EXPECT_FALSE(ReadRingStatus(View(image)).Wrapped());
    image[p + 40] = '\x01';
    EXPECT_TRUE(ReadRingStatus(View(image)).Wrapped());
}

TEST(BinaryDumpRing, EmptyBlankAndLinearRings)
{
    QByteArray image = BlankImage();
    // A blank status block: not wrapped, write position 65535 - bounded to the ring.
    RingRange r = FindIntervalRing(View(image));
    EXPECT_EQ(r.mode, kLinear);
    EXPECT_EQ(r.start, kRingFirst);
    EXPECT_EQ(r.streamLength, kRingSize);

    // A write position of 0 with no wrap means there is nothing to read.
    SetRingStatus(image, 0, 0);
    r = FindIntervalRing(View(image));
    EXPECT_EQ(r.mode, kEmpty);
    EXPECT_EQ(r.streamLength, 0);

    SetRingStatus(image, 500, 0);
    r = FindIntervalRing(View(image));
    EXPECT_EQ(r.mode, kLinear);
    EXPECT_EQ(r.end, kRingFirst + 500);
    EXPECT_EQ(r.streamLength, 500);
}

TEST(BinaryDumpRing, WrappedRingEndsBeforeTheFillerAndReadsAcrossTheRingEnd)
{
    QByteArray image = BlankImage();
    const uint16_t w = 1000;
    const qint64 p = kRingFirst + w;
    SetRingStatus(image, w, 1);
    // These 16 bytes end at the write position: eight data bytes, then 12 34, then six FF filler
    // bytes. The ring's end is the 34 byte, the last one before the filler.
    Put(image, p - 16, QByteArray::fromHex("01020304050607081234FFFFFFFFFFFF"));
    Put(image, p + 48, QByteArray::fromHex("EEEE00"));  // the oldest block, three 16-byte steps on
    const RingRange r = FindIntervalRing(View(image));
    EXPECT_EQ(r.mode, kWrapped);
    EXPECT_EQ(r.start, p + 48);
    EXPECT_EQ(r.end, p - 16 + 9);  // the byte 34
    // The stream runs from the oldest block to the ring's end, then from kRingFirst through the
    // end byte. The +10 is the end offset 9 plus one, because the end byte is included.
    EXPECT_EQ(r.streamLength, (kRingEnd - (p + 48)) + (p - 16 + 10 - kRingFirst));

    // AB CD at the ring's last two bytes and EF at its first byte must come out adjacent in the
    // stream.
    Put(image, kRingEnd - 2, QByteArray::fromHex("ABCD"));
    Put(image, kRingFirst, QByteArray::fromHex("EF"));
    const QByteArray stream = ReadRingStream(View(image), r);
    const qint64 atEnd = kRingEnd - 2 - r.start;
    EXPECT_EQ(stream.mid(atEnd, 3), QByteArray::fromHex("ABCDEF"));
    // Stream index atEnd + 2 is the first byte after the wrap, so it maps back to kRingFirst.
    EXPECT_EQ(RingOffset(r, atEnd + 2), kRingFirst);
    EXPECT_EQ(stream.right(2), QByteArray::fromHex("1234"));
}

TEST(BinaryDumpRing, OldestMarkerSearchStopsAtTheRingEnd)
{
    QByteArray image = BlankImage();
    // With the flag set but no block marker after position 200, the code falls back to a linear
    // read from kRingFirst.
    SetRingStatus(image, 200, 1);  // wrapped, but no marker after the write position
    const RingRange r = FindIntervalRing(View(image));
    EXPECT_EQ(r.mode, kLinear);  // what lies before the write position is still read
    EXPECT_EQ(r.start, kRingFirst);
    EXPECT_LE(r.streamLength, 200);

    // 60000 lies past the ring, and the length must still stay within 0 and kRingSize.
    SetRingStatus(image, 60000, 1);  // a write position past the ring
    const RingRange past = FindIntervalRing(View(image));
    EXPECT_GE(past.streamLength, 0);
    EXPECT_LE(past.streamLength, kRingSize);
}

TEST(BinaryDumpMarkers, HeaderMarkerSearch)
{
    QByteArray image = BlankImage();
    // A marker followed by 00 00 20 is expected to be rejected.
    Put(image, 1000, QByteArray::fromHex("EEEE000020"));
    EXPECT_EQ(FindRecordMarker(View(image), 990, 1010), -1);
    Put(image, 2000, QByteArray::fromHex("EEEEEEEE200040"));
    // In the run EEEEEEEE, the match is the pair at 2002, where 0x40 follows two bytes after the
    // marker, as it also does at 3000.
    EXPECT_EQ(FindRecordMarker(View(image), 1990, 2010), 2002);
    Put(image, 3000, QByteArray::fromHex("EEEE0000400000"));
    EXPECT_EQ(FindRecordMarker(View(image), 2999, 3001), 3000);
    // A search that starts one byte past the marker at 3000 does not find it.
    EXPECT_EQ(FindRecordMarker(View(image), 3001, 3100), -1);
    // A range that runs past the image's end gives -1.
    EXPECT_EQ(FindRecordMarker(View(image), kImageSize - 10, kImageSize + 100), -1);
}

TEST(BinaryDumpMarkers, AlarmTrendRanges)
{
    // Marks each listed slot as used by writing a marker at its start.
    auto withSlots = [](std::initializer_list<int> used) {
        QByteArray image = BlankImage();
        for (int k : used)
            Put(image, AlarmSlotStart(k), QByteArray::fromHex("EEEE000000"));
        return image;
    };
    struct Case {
        std::initializer_list<int> used;
        int mode;
        qint64 start, end;
    } cases[] = {
        {{}, kEmpty, 1600, 1600},
        {{0, 1, 2}, kLinear, 1600, 8384},
        {{1, 2, 3, 4, 5, 6, 7}, kFirstEmpty, 4992, 25344},
        {{0, 1, 2, 3, 4, 6, 7}, kWrapped, 21952, 15168},
        {{0, 1, 2, 3, 4, 5, 6, 7}, kLinear, 1600, 25344},
        {{0, 1, 2, 3, 4, 5, 6}, kLinear, 1600, 21952},
    };
    for (const Case& c : cases) {
        const QByteArray image = withSlots(c.used);
        const AlarmRange r = FindAlarmTrendRange(View(image));
        EXPECT_EQ(r.mode, c.mode) << c.used.size();
        EXPECT_EQ(r.start, c.start) << c.used.size();
        EXPECT_EQ(r.end, c.end) << c.used.size();
    }
}

TEST(BinaryDumpFile, BlankImageAndWrongSizes)
{
    QTemporaryDir dir;
    // A full-size blank image loads unchanged and without a message.
    const QString path = dir.filePath("ZL4.DAT");
    ASSERT_NO_FATAL_FAILURE(WriteFile(path, BlankImage()));
    QByteArray image;
    QString error;
    ASSERT_TRUE(LoadImage(path, image, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(image, BlankImage());

    // A 1000-byte file still loads, but it sets a message. The image is padded to kImageSize with
    // FF bytes after the file's last byte.
    QFile shortFile(dir.filePath("short.DAT"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(1000, '\x11'));
    shortFile.close();
    ASSERT_TRUE(LoadImage(shortFile.fileName(), image, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(image.size(), kImageSize);
    EXPECT_EQ(image[999], '\x11');
    EXPECT_EQ(image[1000], '\xFF');

    // A missing file fails and sets a message.
    EXPECT_FALSE(LoadImage(dir.filePath("missing.DAT"), image, &error));
    EXPECT_FALSE(error.isEmpty());
}
