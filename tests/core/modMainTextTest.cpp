/*
 * Tests modMain's locale and text helpers: separators and number reading in point and comma
 * locales, language identifier packing, rescaling between decimal counts, character checks for ids
 * and names, parsing of key strings, event time cells, splitting a number out of a title, and
 * copying fonts and converting a client size to twips. Locale checks run under LocaleGuard, and
 * the comma part of a test starts only after the point guard's scope has closed.
 */
#include "core/modMainText.h"

#include "QtPrinters.h"
#include "support/LocaleGuard.h"

#include <QFont>
#include <QSize>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace modMain;

TEST(LocaleHelpers, PointAndCommaLocales)
{
    {
        LocaleGuard point(QLocale::English, QLocale::UnitedStates);
        EXPECT_FALSE(IsDecimalComma());
        EXPECT_EQ(ListSeparator(), ",");
        EXPECT_EQ(TextToSingle(QString("1.5")), 1.5f);
        // In a point locale a comma text is rejected, while the comma locale below reads both
        // forms.
        EXPECT_THROW(TextToSingle(QString("1,5")), std::invalid_argument);
        EXPECT_TRUE(IsNumericText("1.5"));
        // The locale text comes back raw, with its terminating null character kept.
        EXPECT_EQ(GetLocaleText(0x1009), QString("1") + QChar(0));
        EXPECT_EQ(DateSeparator(), "/");
        EXPECT_EQ(TimeSeparator(), ":");
    }
    LocaleGuard comma(QLocale::German, QLocale::Germany);
    EXPECT_TRUE(IsDecimalComma());
    EXPECT_EQ(ListSeparator(), ";");
    EXPECT_EQ(TextToSingle(QString("1.5")), 1.5f);
    EXPECT_EQ(TextToSingle(QString("2,5")), 2.5f);
    EXPECT_EQ(TextToSingle(QVariant(2.5)), 2.5f);
    EXPECT_TRUE(IsNumericText("1.5"));
    EXPECT_FALSE(IsNumericText("abc"));
    EXPECT_THROW(TextToSingle(QString("abc")), std::invalid_argument);
    EXPECT_EQ(DateSeparator(), ".");
}

TEST(LocaleHelpers, LanguageIdentifiers)
{
    EXPECT_EQ(MakeLangId(0, 1), 0x0400);
    // An LCID built from a language id with no sort part keeps the same value.
    EXPECT_EQ(MakeLcid(MakeLangId(0, 1)), 0x0400);
    EXPECT_EQ(MakeLangId(0x111, 0x101), 0x0411);
}

TEST(LocaleHelpers, RescaleValue)
{
    // The value is multiplied by ten to the power of the second argument minus the third, so 123
    // from 1 to 2 gives 12.3.
    EXPECT_FLOAT_EQ(RescaleValue(123, 1, 2), 12.3f);
    // The -101 marker passes through unscaled.
    EXPECT_EQ(RescaleValue(-101, 3, 0), -101.0f);
    EXPECT_EQ(RescaleValue(5, 0, 0), 5.0f);
    // 3e38 times 100 is past the float range and throws.
    EXPECT_THROW(RescaleValue(3e38f, 2, 0), std::overflow_error);
}

TEST(IdAndNameCharacters, IsIdTextAndKey)
{
    EXPECT_FALSE(IsIdText(""));
    // Letters, digits, dash, space and star are allowed, while an empty text, "#" and non-ASCII
    // letters are rejected.
    EXPECT_TRUE(IsIdText("AB-12 *"));
    EXPECT_FALSE(IsIdText("A#"));
    EXPECT_FALSE(IsIdText("#A"));
    EXPECT_FALSE(IsIdText(QString::fromUtf8("ÄB")));
    // Backspace is accepted as a key, but underscore is not.
    EXPECT_TRUE(IsIdKey(8));
    EXPECT_FALSE(IsIdKey('_'));
    EXPECT_TRUE(IsIdKey('z'));
}

TEST(IdAndNameCharacters, CheckNameKey)
{
    const struct {
        int key;
        bool wide, apostrophe;
        bool accepted;
        int after;
    } cases[] = {
        {'a', false, false, true, 'A'}, {'a', true, true, true, 'a'},  {'\'', false, false, false, '\''},
        {'\'', true, false, false, '\''}, {'\'', true, true, true, '\''}, {9, false, false, false, 9},
        {9, true, true, false, 9},      {8, false, false, true, 8},    {'!', true, true, true, '!'},
        {'!', false, false, false, '!'}, {'_', false, false, true, '_'}, {127, true, true, false, 127},
        {0xC4, true, true, false, 0xC4},
    };
    for (const auto& c : cases) {
        int key = c.key;
        // The key is changed in place: without the wide flag a lowercase letter becomes uppercase.
        // The apostrophe passes only with both flags, "!" only with the wide flag, and tab, DEL
        // and 0xC4 never in these cases.
        EXPECT_EQ(CheckNameKey(key, c.wide, c.apostrophe), c.accepted) << c.key;
        EXPECT_EQ(key, c.after) << c.key;
    }
}

TEST(IdAndNameCharacters, IsNameTextAndDigits)
{
    EXPECT_TRUE(IsNameText("ST-01/A", false, false));
    // The per-character rules apply to whole texts, so lowercase fails without the wide flag and
    // an empty text passes.
    EXPECT_FALSE(IsNameText("st-01", false, false));
    EXPECT_TRUE(IsNameText("", false, false));
    EXPECT_TRUE(IsNameText("st-01!", true, false));
    EXPECT_FALSE(IsNameText("o'k", true, false));
    EXPECT_TRUE(IsNameText("o'k", true, true));
    EXPECT_FALSE(IsNameText(QString(QChar(8)), true, true));
    // An empty text counts as all digits.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12a"));
}

TEST(Keys, PayloadLetterNumber)
{
    // The payload is the part before the space, and it is empty when there is no space.
    EXPECT_EQ(KeyPayload("12 G"), "12");
    EXPECT_EQ(KeyPayload("ab"), "");
    EXPECT_EQ(KeyLetter("3 17 G"), "G");
    EXPECT_EQ(KeyLetter("G"), "G");
    EXPECT_EQ(KeyLetter(""), "");
    EXPECT_EQ(KeyNumber(""), 0);
    EXPECT_EQ(KeyNumber("12 G"), 12);
    // A key with no letter part or a non-numeric payload throws, while an empty key gives 0.
    EXPECT_THROW(KeyNumber("12"), std::invalid_argument);
    EXPECT_THROW(KeyNumber("x G"), std::invalid_argument);
}

TEST(Cells, FormatEventTime)
{
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    const OleDate date = OleDateFromParts(2024, 3, 7, 14, 5, 9);
    // A -118 value shows dashes whatever the date, and a null or missing date shows stars.
    EXPECT_EQ(FormatEventTime(-118, date), "-----");
    EXPECT_EQ(FormatEventTime(-118, kNullEventDate), "-----");
    EXPECT_EQ(FormatEventTime(5, kNullEventDate), "*****");
    EXPECT_EQ(FormatEventTime(5, kNoDate), "*****");
    // Month and day use the locale's date separator, and the time is 24-hour.
    EXPECT_EQ(FormatEventTime(5, date), "03/07 14:05:09");
    EXPECT_EQ(FormatEventTime2(5, date), "03/07 14:05:09");
    LocaleGuard comma(QLocale::German, QLocale::Germany);
    EXPECT_EQ(FormatEventTime(5, date), "03.07 14:05:09");
}

TEST(Cells, SplitParenNumber)
{
    QString rest, number;
    {
        LocaleGuard point(QLocale::English, QLocale::UnitedStates);
        // The first number is moved out of the text, reading the locale's decimal separator, and
        // the rest keeps everything around it.
        SplitParenNumber("Methane(50%LEL)", rest, number);
        EXPECT_EQ(number, "50");
        EXPECT_EQ(rest, "Methane(%LEL)");
        SplitParenNumber("12.5 ppm", rest, number);
        EXPECT_EQ(number, "12.5");
        EXPECT_EQ(rest, " ppm");
        SplitParenNumber("CO(ppm)", rest, number);
        // With no number, the number is empty and the text stays unchanged.
        EXPECT_EQ(number, "");
        EXPECT_EQ(rest, "CO(ppm)");
    }
    LocaleGuard comma(QLocale::German, QLocale::Germany);
    SplitParenNumber("O2(20,9vol%)", rest, number);
    EXPECT_EQ(number, "20,9");
    EXPECT_EQ(rest, "O2(vol%)");
}

TEST(Windows, CopyFontAndClientSize)
{
    QFont source("Arial", 11);
    source.setBold(true);
    source.setItalic(true);
    source.setUnderline(true);
    QFont target;
    CopyFont(target, source);
    EXPECT_EQ(target.family(), source.family());
    EXPECT_TRUE(target.bold());
    EXPECT_TRUE(target.italic());
    EXPECT_TRUE(target.underline());
    // Family, bold, italic, underline and point size are copied.
    EXPECT_EQ(target.pointSizeF(), 11.0);

    int32_t width = 0, height = 0;
    GetClientSizeTwips(QSize(200, 100), width, height);
    // Pixels become twips at 15 per pixel: 200 × 15 = 3000.
    EXPECT_EQ(width, 3000);
    EXPECT_EQ(height, 1500);
}
