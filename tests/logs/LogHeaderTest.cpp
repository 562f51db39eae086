/*
 * Builds log headers byte by byte, feeds them to ReadLogHeader and ReadUpperLimits, and checks the
 * fields and statuses they return, including rejected and cut-short input. Header lays out the
 * fixed part, the gas entries from Gas, a terminator byte with an optional range block, then the
 * date and two trailing bytes. ReadUpperLimits is always called at the offset just past a header
 * that has already been read, because it needs that header's present gases. The last test checks
 * FileKey and FolderIdOf under the C locale.
 */
#include "logs/LogHeader.h"

#include "support/LocaleGuard.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace logs;
using modBinaryDump::View;

namespace {

// A header: fixed part, gas entries, terminator (with range words for 0x08), date, lunch, AH1.
QByteArray Header(const QByteArray& serial, uint16_t interval, const QList<QByteArray>& gases, uint8_t terminator,
                  const QByteArray& range = QByteArray::fromHex("DDDD0064000003E800000064"))
{
    QByteArray h = QByteArray::fromHex("EEEE0007") + QByteArray(1, '\0');
    h += QByteArray("USER").leftJustified(16, '\0');
    // An all-zero station field, which the reader returns as 16 dashes.
    h += QByteArray("").leftJustified(16, '\0');
    h += QByteArray(1, '\0');
    // Padded with zeros to 20 bytes: an all-zero serial reads back as 20 dashes, while all 0xFF
    // bytes is rejected.
    h += serial.leftJustified(20, '\0');
    // High byte first, so an interval of 60 is written as 0x00 then 0x3C.
    h += char(interval >> 8);
    h += char(interval & 0xFF);
    for (const QByteArray& g : gases)
        h += g;
    h += char(terminator);
    // Only these three terminator values carry the range words and their zero byte; with 0x09 the
    // reader reports no range and leaves range[0] at 0.
    if (terminator == 0x08 || terminator == 0x28 || terminator == 0x48)
        h += range + QByteArray(1, '\0');
    // Six date bytes, then the two bytes returned as lunchBreak and ah1; afterAh1 equals the whole
    // size because they end the header.
    h += QByteArray::fromHex("13051F080F1E") + QByteArray::fromHex("0102");
    return h;
}

// The unit byte sits inside the words, after the first four bytes, so with kWords an entry is 1 +
// 10 + 4 + 1 + 12 = 28 bytes.
QByteArray Gas(uint8_t code, const char* name, uint8_t dpUnit, const QByteArray& words)
{
    QByteArray g(1, char(code));
    g += QByteArray(name).leftJustified(10, ' ');
    g += words.left(4);
    g += char(dpUnit);
    g += words.mid(4);
    return g;
}

const QByteArray kWords = QByteArray::fromHex("0064" "0001" "FEFE" "0014" "001E" "0028" "FEFE" "DDDD");

}  // namespace

TEST(LogHeaderReader, FixedPartGasEntriesRangeAndDate)
{
    const QByteArray bytes = Header("AB123", 60, {Gas(0x02, "CH4", 0x12, kWords), Gas(0x03, "CO", 0x20, kWords)}, 0x08);
    LogHeader h;
    ASSERT_EQ(ReadLogHeader(View(bytes), 0, h), HeaderStatus::Ok);
    EXPECT_EQ(h.logNo, 7);
    EXPECT_EQ(h.userId, "USER");
    EXPECT_EQ(h.stationId, QString(16, '-'));
    EXPECT_EQ(h.serialNo, "AB123");
    EXPECT_EQ(h.interval, 60);
    EXPECT_EQ(h.sampling, 0);
    ASSERT_TRUE(h.gases[0].present && h.gases[1].present);
    EXPECT_FALSE(h.gases[2].present);
    EXPECT_EQ(h.gases[0].name, "CH4");
    EXPECT_EQ(h.gases[0].point, 2);
    EXPECT_EQ(h.gases[0].unit, "%LEL");
    EXPECT_FLOAT_EQ(h.gases[0].full, 1.0f);
    EXPECT_FLOAT_EQ(h.gases[0].desit, 0.01f);
    EXPECT_FLOAT_EQ(h.gases[0].warning, -118.0f);
    EXPECT_FLOAT_EQ(h.gases[0].ratio, 1253000.0f / 100);  // %LEL: a count, no special values
    EXPECT_FLOAT_EQ(h.gases[1].ratio, -121.0f);           // other units: always -121
    EXPECT_FLOAT_EQ(h.gases[1].third, -121.0f);
    EXPECT_EQ(h.gases[1].unit, "ppm");
    EXPECT_TRUE(h.hasRange);
    EXPECT_EQ(h.range[0], -121);
    EXPECT_EQ(h.range[1], 100);
    EXPECT_EQ(h.start, OleDateFromParts(2019, 5, 31, 8, 15, 30));
    EXPECT_EQ(h.lunchBreak, 1);
    EXPECT_EQ(h.ah1, 2);
    EXPECT_EQ(h.afterAh1, bytes.size());
}

TEST(LogHeaderReader, SamplingCodesAndShortTerminator)
{
    const QByteArray bytes = Header("AB123", 60, {Gas(0x42, "CH4", 0x10, kWords), Gas(0x23, "CO", 0x50, kWords)}, 0x09);
    LogHeader h;
    ASSERT_EQ(ReadLogHeader(View(bytes), 0, h), HeaderStatus::Ok);
    EXPECT_EQ(h.sampling, 1);  // 0x22.. keeps what 0x42 said
    EXPECT_EQ(h.gases[1].unit, " ");
    EXPECT_FALSE(h.hasRange);
    EXPECT_EQ(h.range[0], 0);
    EXPECT_EQ(h.start, OleDateFromParts(2019, 5, 31, 8, 15, 30));
}

TEST(LogHeaderReader, RejectedHeaders)
{
    LogHeader h;
    // The same layout with only the serial changed separates BadSerialNo from the all-zero case
    // accepted next.
    const QByteArray unwritten = Header(QByteArray(20, '\xFF'), 60, {}, 0x09);
    EXPECT_EQ(ReadLogHeader(View(unwritten), 0, h), HeaderStatus::BadSerialNo);

    const QByteArray zeros = Header(QByteArray(20, '\0'), 60, {}, 0x09);
    ASSERT_EQ(ReadLogHeader(View(zeros), 0, h), HeaderStatus::Ok);
    EXPECT_EQ(h.serialNo, QString(20, '-'));

    QList<QByteArray> seven;
    for (int i = 0; i < 7; ++i)
        seven << Gas(0x02, "X", 0, kWords);
    EXPECT_EQ(ReadLogHeader(View(Header("S1", 60, seven, 0x09)), 0, h), HeaderStatus::TooManyGases);

    const QByteArray full = Header("S1", 60, {Gas(0x02, "CH4", 0, kWords)}, 0x08);
    // Each cut, down to one byte short of the whole, must give Truncated rather than a partly
    // filled header.
    for (int cut : {10, 70, 100, static_cast<int>(full.size()) - 1})
        EXPECT_EQ(ReadLogHeader(View(full.left(cut)), 0, h), HeaderStatus::Truncated) << cut;
}

TEST(LogHeaderReader, UpperLimitsFollowThePresentGases)
{
    QByteArray bytes = Header("S1", 60, {Gas(0x02, "A", 0x01, kWords), Gas(0x04, "T", 0x00, kWords)}, 0x09);
    const qint64 after = bytes.size();
    // Two limit words for the two present gases, then a marker; reading consumes four bytes, and
    // the gas coded 0x04 lands in slot 2 while slot 1 stays unread.
    bytes += QByteArray::fromHex("00640032EEEE");
    LogHeader h;
    ASSERT_EQ(ReadLogHeader(View(bytes), 0, h), HeaderStatus::Ok);
    std::array<float, 3> limits{-101, -101, -101};
    std::array<bool, 3> read{};
    EXPECT_EQ(ReadUpperLimits(View(bytes), after, h, true, limits, read), after + 4);
    EXPECT_TRUE(read[0] && !read[1] && read[2]);
    EXPECT_FLOAT_EQ(limits[0], 10.0f);
    EXPECT_FLOAT_EQ(limits[2], 50.0f);

    // A leading FFFF with the flag off, or EEEE with it on, stops at once and returns the start
    // offset; EEEE with the flag off is read past.
    const QByteArray skip = QByteArray::fromHex("FFFF0064");
    EXPECT_EQ(ReadUpperLimits(View(skip), 0, h, false, limits, read), 0);
    const QByteArray marker = QByteArray::fromHex("EEEE0064");
    EXPECT_EQ(ReadUpperLimits(View(marker), 0, h, true, limits, read), 0);
    EXPECT_EQ(ReadUpperLimits(View(marker), 0, h, false, limits, read), 4);  // alarm trends read on
}

TEST(LogHeaderNames, FileKeyAndFolder)
{
    // The C locale keeps the digits of the key and folder id independent of the machine's locale.
    const LocaleGuard cLocale(QLocale::c());
    const OleDate start = OleDateFromParts(2019, 5, 5, 14, 3, 9);
    // The prefix, then day, hour, minute and second as two digits each, then an underscore and the
    // serial.
    EXPECT_EQ(FileKey("iv", start, "AB123"), "iv05140309_AB123");
    EXPECT_EQ(FolderIdOf(start).left(2), "05");
    EXPECT_EQ(FolderIdOf(start).right(2), "19");
}
