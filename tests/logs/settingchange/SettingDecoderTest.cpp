// The decoder of setting images: one line per changed item with the value by the item's rule,
// the password numbers masked, and damaged texts refused without a read outside them.
#include "logs/settingchange/SettingDecoder.h"
#include "logs/settingchange/clsSettingEvent.h"
#include "support/ImageBuilder.h"
#include "support/LocaleGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace imagetest;

namespace {

// Gives the upper-case hex text of the whole image, which is the form that DecodeSettingChange and
// getChangeData take.
QString Text(const QByteArray& image) { return QString::fromLatin1(image.toHex()).toUpper(); }

// Each item overwrites its bytes at its offset in the default image, so an empty list gives the
// default image unchanged.
QString ImageWith(const std::vector<SettingItem>& changes)
{
    QByteArray image = ImageBuilder::DefaultSettingImage();
    for (const SettingItem& c : changes)
        image.replace(c.offset, c.bytes.size(), c.bytes);
    return Text(image);
}

// Each int is cut to one byte, so the values are written as plain bytes.
QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

// Lists the expected lines in the order the decoder is expected to give them.
struct Case {
    const char* what;
    std::vector<SettingItem> before;  // on the default image: the previous image
    std::vector<SettingItem> after;   // on the default image: the current image
    QStringList lines;
};

// The default image: gas 1 CH4 with one decimal (unit byte 0x11), gas 2 CO with none (0x20).
const Case kCases[] = {
    {"equal images", {}, {}, {}},
    {"bytes 143 to 151 carry no item", {}, {{143, B({1, 2, 3, 4, 5, 6, 7, 8, 9})}}, {}},
    {"COMB has its star", {}, {{34, B({5})}}, {QStringLiteral("★ gas2 COMB\t5")}},
    {"decimal", {}, {{35, B({7})}}, {QStringLiteral("gas2 SUBCOMB\t7")}},
    {"alarm point FF FF is the marker", {}, {{49, B({0xFF, 0xFF})}}, {QStringLiteral("gas2 2nd警報点\tFFFF")}},
    {"alarm point DD DD is the marker", {}, {{49, B({0xDD, 0xDD})}}, {QStringLiteral("gas2 2nd警報点\tDDDD")}},
    // FF 00 is no marker: the raw number 65280, counted in hundreds above 0xD000.
    {"alarm point FF 00 is a number", {}, {{47, B({0xFF, 0x00})}}, {QStringLiteral("gas2 1st警報点\t1253200")}},
    {"decimals 1 and raw 500", {}, {{13, B({0x01, 0xF4})}}, {QStringLiteral("gas1 1st警報点\t50.0")}},
    {"decimals 0 and raw 53249", {}, {{47, B({0xD0, 0x01})}}, {QStringLiteral("gas2 1st警報点\t50100")}},
    {"decimals 5 and raw 12345",
     {},
     {{36, B({0x25})}, {47, B({0x30, 0x39})}},
     {QStringLiteral("gas2 単位・小数桁\t00100101"), QStringLiteral("gas2 1st警報点\t0")}},
    // The alarm points now scale differently, but only the byte that changed is listed.
    {"unit byte alone", {}, {{2, B({0x12})}}, {QStringLiteral("gas1 単位・小数桁\t00010010")}},
    {"unit byte 0", {}, {{2, B({0x00})}}, {QStringLiteral("gas1 単位・小数桁\t00000000")}},
    {"text", {}, {{68, QByteArray("SEP0002")}}, {QStringLiteral("SEP No\tSEP0002   ")}},
    {"a gas name from zero bytes to blanks is no change", {{6, QByteArray(7, '\0')}}, {}, {}},
    {"letter", {}, {{25, B({2})}}, {QStringLiteral("gas1 CALグループ\tC")}},
    {"a group beyond the letters shows its number", {}, {{25, B({70})}}, {QStringLiteral("gas1 CALグループ\t70")}},
    {"date", {}, {{26, B({24, 5, 1})}}, {QStringLiteral("gas1 メンテナンスお知らせ日\t24/5/1")}},
    {"date and time", {{138, B({23, 1, 1, 0, 0})}}, {}, {QStringLiteral("起床日時\t24/5/1 7:30")}},
    {"four digits", {{79, B({0, 31})}}, {}, {QStringLiteral("バックライト時間\t0030")}},
    {"four digits of a longer number", {}, {{79, B({0x30, 0x39})}}, {QStringLiteral("バックライト時間\t2345")}},
    {"16-bit decimal", {}, {{96, B({0x12, 0x34})}}, {QStringLiteral("校正期限\t4660")}},
    {"ON/OFF 2 is OFF", {}, {{84, B({2})}}, {QStringLiteral("余力表示設定\tOFF")}},
    {"ON/OFF 1 is ON", {}, {{124, B({1})}}, {QStringLiteral("オートゼロ\tON")}},
    {"LEL standard 0", {{83, B({1})}}, {}, {QStringLiteral("可燃性LEL数値設定\tVLN")}},
    {"LEL standard 3", {}, {{83, B({3})}}, {QStringLiteral("可燃性LEL数値設定\t")}},
    {"confirmation 5 with the LEL standard",
     {},
     {{83, B({2})}, {94, B({5})}},
     {QStringLiteral("可燃性LEL数値設定\tUSA"), QStringLiteral("ｺﾝﾌｧｰﾒｰｼｮﾝ選択\t")}},
    {"destination", {}, {{78, B({1})}}, {QStringLiteral("仕向け\t輸出")}},
    {"three-way", {}, {{99, B({1})}, {104, B({7})}},
     {QStringLiteral("校正期限ﾁｪｯｸ方法\t使用不可"), QStringLiteral("バンプ期限切れ動作\t何もしない")}},
    {"four or all", {}, {{100, B({1})}}, {QStringLiteral("校正期限ﾁｪｯｸガス\tALLガス")}},
    {"suppress in both gas blocks",
     {},
     {{32, B({0})}, {66, B({1})}},
     {QStringLiteral("サプレスのONOFF設定\tOFF"), QStringLiteral("サプレスのONOFF設定\tON")}},
    {"password numbers are masked",
     {},
     {{128, B({0x11, 0x11})}, {130, B({0x22, 0x22})}},
     {QStringLiteral("USERﾓｰﾄﾞﾊﾟｽﾜｰﾄﾞ番号\t****"), QStringLiteral("MEINTEﾓｰﾄﾞﾊﾟｽﾜｰﾄﾞ番号\t****")}},
};

}  // namespace

TEST(SettingDecoder, EachRuleGivesItsLine)
{
    // Pins the C locale so that scaled values are written with a decimal point.
    LocaleGuard locale{QLocale::c()};
    for (const Case& c : kCases) {
        // The previous image comes first and the current second. The expected lines in each case
        // come from the current image's values.
        const settingchange::DecodeResult r = settingchange::DecodeSettingChange(ImageWith(c.before), ImageWith(c.after));
        EXPECT_TRUE(r.ok) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.lines, c.lines) << c.what << ": " << r.lines.join('|').toStdString();
    }
}

TEST(SettingDecoder, TheRecordsMemberGivesOneEmptyLineForNoChange)
{
    // getChangeData replaces the lines it is given. The "old" entry and the count of 9 must not
    // survive.
    clsSettingEvent e;
    QStringList lines{QStringLiteral("old")};
    int16_t count = 9;
    ASSERT_TRUE(e.getChangeData(ImageWith({}), ImageWith({}), lines, count));
    EXPECT_EQ(count, 0);
    // With no change, the result is a single empty line rather than an empty list.
    EXPECT_EQ(lines, QStringList{QString()});
    // Two changed bytes that belong to two items give a count of 2 and two lines.
    ASSERT_TRUE(e.getChangeData(ImageWith({}), ImageWith({{84, B({1})}, {85, B({3})}}), lines, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lines.size(), 2);
}

// The user's decimal separator: 1.00 in a point locale, 1,00 in a comma locale.
TEST(SettingDecoder, ScaledValuesUseTheUsersDecimalSeparator)
{
    // Raw 200 before and raw 100 after. The new unit byte 0x12 gives two decimals, as 0x11 gives
    // one, so 100 reads as 1.00.
    const QString before = ImageWith({{13, B({0x00, 0xC8})}});
    const QString after = ImageWith({{2, B({0x12})}, {13, B({0x00, 0x64})}});
    for (const auto& [locale, value] : {std::pair{QLocale::c(), QStringLiteral("1.00")},
                                        std::pair{QLocale(QLocale::German, QLocale::Germany), QStringLiteral("1,00")}}) {
        // Sets the locale for this pass only; the guard restores the previous locale when the pass
        // ends.
        LocaleGuard guard{locale};
        const settingchange::DecodeResult r = settingchange::DecodeSettingChange(before, after);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.lines, (QStringList{QStringLiteral("gas1 単位・小数桁\t00010010"), QStringLiteral("gas1 1st警報点\t") + value}));
    }
}

// A log's first change is decoded against an image of 0xFF bytes: every item with a byte other
// than 0xFF is listed, so a gas block of 0xFF bytes gives nothing.
TEST(SettingDecoder, AgainstTheBlankImageEveryWrittenItemIsListed)
{
    LocaleGuard locale{QLocale::c()};
    const QString image = ImageWith({});
    // BlankImageLike gives an all-0xFF image of the same length, as the first change of a log is
    // compared against.
    settingchange::DecodeResult r = settingchange::DecodeSettingChange(settingchange::BlankImageLike(image), image);
    ASSERT_TRUE(r.ok);
    // Gas 1's STEL and TWA points are FF FF in the default image.
    EXPECT_EQ(r.lines.size(), settingchange::kMaxLines - 2);
    EXPECT_FALSE(r.lines.filter(QStringLiteral("gas1 STEL")).size());
    EXPECT_TRUE(r.lines.contains(QStringLiteral("gas1 ガス名\tCH4       ")));
    EXPECT_TRUE(r.lines.contains(QStringLiteral("USERﾓｰﾄﾞﾊﾟｽﾜｰﾄﾞ番号\t****")));
    // The user password number must not leak into any line through its digits.
    EXPECT_FALSE(r.lines.join('|').contains(QStringLiteral("1234")));  // the user password number

    // Fills 34 bytes from offset 34 with FF. That blanks gas 2's items, which removes 15 more
    // lines.
    const QString noGas2 = ImageWith({{34, QByteArray(34, '\xFF')}});
    r = settingchange::DecodeSettingChange(settingchange::BlankImageLike(noGas2), noGas2);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines.size(), settingchange::kMaxLines - 2 - 15);
    EXPECT_TRUE(r.lines.filter(QStringLiteral("gas2")).isEmpty());
}

TEST(SettingDecoder, DamagedTextsAreRefused)
{
    const QString good = ImageWith({});
    struct Damaged {
        const char* what;
        QString previous, current;
    };
    QString notHex = good;
    // Character 101 is no longer a hex digit.
    notHex[101] = QLatin1Char('G');
    // The cases are: 301 characters (an odd count), 284 characters (142 bytes, one short of 143),
    // and a previous text longer than the current one. Each must be refused.
    const Damaged cases[] = {
        {"not hexadecimal", good, notHex},
        {"not hexadecimal before", notHex, good},
        {"odd length", good.left(301), good.left(301)},
        {"fewer than 143 bytes", good.left(284), good.left(284)},
        {"previous longer than current", good, good.left(290)},
        {"empty", QString(), QString()},
    };
    clsSettingEvent e;
    for (const Damaged& d : cases) {
        QStringList lines{QStringLiteral("old")};
        int16_t count = 5;
        QString error;
        // Each refusal also clears the output: count 0 and a single empty line, as when nothing
        // changed.
        EXPECT_FALSE(e.getChangeData(d.previous, d.current, lines, count, &error)) << d.what;
        EXPECT_FALSE(error.isEmpty()) << d.what;
        EXPECT_EQ(count, 0) << d.what;
        EXPECT_EQ(lines, QStringList{QString()}) << d.what;
    }
    // 143 bytes and lower-case digits are enough.
    QStringList lines;
    int16_t count = 0;
    // 286 characters give exactly 143 bytes. Hex case is ignored, so the two texts compare equal
    // and give no lines.
    EXPECT_TRUE(e.getChangeData(good.left(286).toLower(), good.left(286), lines, count));
    EXPECT_EQ(count, 0);
}

TEST(SettingDecoder, BaseTwoDigits)
{
    // Dec2Bin writes no leading zeros and gives an empty string for 0 and for negative numbers.
    EXPECT_EQ(clsSettingEvent::Dec2Bin(18), QStringLiteral("10010"));
    EXPECT_EQ(clsSettingEvent::Dec2Bin(0), QString());
    EXPECT_EQ(clsSettingEvent::Dec2Bin(-5), QString());
    EXPECT_EQ(clsSettingEvent::Bin2Dec(QStringLiteral("10010")), 18);
    // Any character other than '1' counts as a zero bit, so "1x1" reads as 101, which is 5.
    EXPECT_EQ(clsSettingEvent::Bin2Dec(QStringLiteral("1x1")), 5);
    EXPECT_EQ(clsSettingEvent::Bin2Dec(QString()), 0);
    // Fifteen ones are 32767, the largest value that fits; sixteen ones throw std::overflow_error.
    EXPECT_EQ(clsSettingEvent::Bin2Dec(QString(15, '1')), 32767);
    EXPECT_THROW(clsSettingEvent::Bin2Dec(QString(16, '1')), std::overflow_error);
}
