/*
 * Checks the vb conversion and formatting helpers: rounding conversions with range limits, hex and
 * octal literal parsing, locale-aware numeric tests and parsing, pattern formatting of Double and
 * Single values, the general text form and variant text. Each test that depends on the decimal
 * separator first sets a point or comma locale with LocaleGuard, and the guard's scope ends the
 * override when the test returns.
 */
#include "core/Vb.h"

#include "support/LocaleGuard.h"

#include "QtPrinters.h"
#include <QDateTime>
#include <gtest/gtest.h>
#include <stdexcept>

// CInt rounds exact halves to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and negative
// halves mirror this. The range is 16-bit: 32767.4 rounds to 32767 and fits, and -32768.0 is the
// minimum itself.
TEST(Vb, CIntRoundsHalvesToEven)
{
    const struct {
        double in;
        int out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {32767.4, 32767},
                 {-32768.0, -32768}};
    for (const auto& c : cases)
        EXPECT_EQ(vb::CInt(c.in), c.out) << c.in;
    EXPECT_THROW(vb::CInt(32767.5), std::overflow_error);  // rounds to 32768
    // -32768.6 rounds to -32769, one below the 16-bit minimum, so it throws like the upper case.
    EXPECT_THROW(vb::CInt(-32768.6), std::overflow_error);
    // CLng has the 32-bit range, and 2147483648 is one past its maximum; 100000.5 rounds to the
    // even 100000.
    EXPECT_THROW(vb::CLng(2147483648.0), std::overflow_error);
    EXPECT_EQ(vb::CLng(100000.5), 100000);
}

TEST(Vb, HexTexts)
{
    int64_t v = 0;
    // The prefix is case-insensitive, since "&h" is accepted like "&H".
    ASSERT_TRUE(vb::ParseHex("&H1F", v));
    EXPECT_EQ(v, 31);
    ASSERT_TRUE(vb::ParseHex("&hFFFF", v));
    EXPECT_EQ(v, -1);  // four digits are a 16-bit value
    // With eight digits the value is read as 32-bit, so the same low bits stay positive as 65535.
    ASSERT_TRUE(vb::ParseHex("&H0000FFFF", v));
    EXPECT_EQ(v, 65535);
    ASSERT_TRUE(vb::ParseHex("&O17", v));
    EXPECT_EQ(v, 15);
    // A bare prefix, non-hex digits and a missing prefix each return false rather than throwing.
    EXPECT_FALSE(vb::ParseHex("&H", v));
    EXPECT_FALSE(vb::ParseHex("&HXY", v));
    EXPECT_FALSE(vb::ParseHex("1F", v));
    EXPECT_EQ(vb::CDbl("&H10"), 16.0);
    EXPECT_EQ(vb::Hex(255), "FF");
    // A negative value prints as its four-digit 16-bit form, matching how "&hFFFF" parses back to
    // -1.
    EXPECT_EQ(vb::Hex(-1), "FFFF");
}

TEST(Vb, NumericTestInPointAndCommaLocales)
{
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* text;
        bool numeric;
    } pointCases[] = {{"12", true}, {" 12.5 ", true}, {"-0.5", true}, {"+3", true}, {".5", true}, {"5.", true},
                      {"1E+3", true}, {"1e-2", true}, {"&H10", true}, {"", false}, {" ", false}, {".", false},
                      {"1,5", false}, {"12a", false}, {"1E", false}, {"--1", false}, {"1.2.3", false}};
    // Blanks around the text, a sign, a lone leading or trailing point, an exponent with digits
    // and a hex literal all pass; an empty or blank text, a bare point, a comma, trailing letters,
    // a dangling exponent, a doubled sign or a second point fail.
    for (const auto& c : pointCases)
        EXPECT_EQ(vb::IsNumeric(c.text), c.numeric) << c.text;
    EXPECT_DOUBLE_EQ(vb::CDbl(" 12.5 "), 12.5);
    EXPECT_THROW(vb::CDbl("abc"), std::invalid_argument);
    // A value beyond the float range throws instead of becoming infinity.
    EXPECT_THROW(vb::CSng("1E+300"), std::overflow_error);

    // This guard replaces the point locale for the rest of the test, so the comma is now the
    // decimal separator and "1.5" stops being numeric.
    LocaleGuard comma(QLocale::German, QLocale::Germany);
    EXPECT_TRUE(vb::IsNumeric("1,5"));
    EXPECT_FALSE(vb::IsNumeric("1.5"));
    EXPECT_DOUBLE_EQ(vb::CDbl("2,25"), 2.25);
}

TEST(Vb, FormatPatterns)
{
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    const struct {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {12.345, "#0.00", "12.35"}, {0.5, "#0", "1"},     {2.5, "#0", "3"},       {-2.5, "#0", "-3"},
        {0.04, "#0.0", "0.0"},      {-0.04, "#0.0", "0.0"}, {9.96, "#0.0", "10.0"}, {7, "#0.000", "7.000"},
        {3, "00", "03"},            {0.5, "#.00", ".50"},   {1234567.891, "#,##0.0", "1,234,567.9"},
        {1.25, "0.0#", "1.25"},     {1.2, "0.0#", "1.2"},   {123456789012.0, "#0", "123456789012"},
    };
    // Format rounds halves away from zero (2.5 gives 3, -2.5 gives -3), unlike CInt, and a value
    // that rounds to zero loses its sign (-0.04 gives "0.0"). "#" drops a leading zero, "0" pads,
    // "," groups thousands and "0.0#" shows a second decimal only when it is not zero.
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
    // A Single is rounded from its 7-digit form: 12.345f is 12.3450002... but also 1.005f is 1.00499999...
    EXPECT_EQ(vb::FormatSingle(1.005f, "#0.00"), "1.01");
    EXPECT_EQ(vb::FormatSingle(12.345f, "#0.0"), "12.3");
    // An empty pattern falls back to the general form.
    EXPECT_EQ(vb::Format(12.5, ""), "12.5");
}

TEST(Vb, FormatSingleWithSeparatorsReadOnceGivesTheSameTextAndTheNumberItReads)
{
    // In both kinds of locale: the text of the plain call, and as the shown number exactly what
    // reading that text back gives (the over-range test compares it with a full scale).
    for (const bool comma : {false, true}) {
        LocaleGuard locale(comma ? QLocale::German : QLocale::English, comma ? QLocale::Germany : QLocale::UnitedStates);
        // The separators are read once from the current locale and passed to the four-argument
        // FormatSingle, which must give the same text as the two-argument call.
        const vb::NumberSeparators separators = vb::UserSeparators();
        const float values[] = {0.0f, 1.005f, 12.345f, 99.95f, 99.96f, 100.04f, -0.04f, -2.5f, 9.995f, 1e-6f,
                                123456.7f, 3.4e38f, -3.4e38f, 20.9f - 0.3f, 0.0005f};
        const char* patterns[] = {"#0", "#0.0", "#0.00", "#0.000", "00", "#.00", "0.0#", "#,##0.0", ""};
        for (const float v : values)
            for (const char* pattern : patterns) {
                SCOPED_TRACE(testing::Message() << comma << " " << v << " " << pattern);
                // -1 is a starting value that the call is expected to overwrite with the number it
                // shows.
                float shown = -1;
                const QString text = vb::FormatSingle(v, pattern, separators, &shown);
                EXPECT_EQ(text, vb::FormatSingle(v, pattern));
                QString plain = text;
                plain.remove(separators.group);  // reading back takes no thousands separators
                // When group and decimal separators are the same character, removing group
                // separators would also remove the decimal one, so grouped patterns skip the
                // read-back check.
                if (QString(pattern).contains(',') && separators.group == separators.decimal)
                    continue;
                // The shown number must equal what CSng reads from the text, not the input; 99.96f
                // with "#0.0" shows "100.0" and so must report 100.
                EXPECT_EQ(shown, vb::CSng(plain));
            }
    }
}

TEST(Vb, FormatUsesTheUsersSeparatorUnlessInvariant)
{
    LocaleGuard comma(QLocale::German, QLocale::Germany);
    // Format and CStr take the user's decimal comma here, while the Invariant variants keep the
    // point.
    EXPECT_EQ(vb::Format(12.345, "#0.00"), "12,35");
    EXPECT_EQ(vb::FormatInvariant(12.345, "#0.00"), "12.35");
    EXPECT_EQ(vb::CStr(1.5f), "1,5");
    EXPECT_EQ(vb::CStrInvariant(1.5f), "1.5");
}

TEST(Vb, GeneralFormOfSingleAndDouble)
{
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    const struct {
        float value;
        const char* text;
    } singles[] = {{12.3f, "12.3"},         {0.1f, "0.1"},    {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"},
                   {0.0001f, "0.0001"},     {0.00001f, "1E-05"}, {-2.5f, "-2.5"},     {0.0f, "0"},
                   {1e20f, "1E+20"},        {3.1415927f, "3.141593"}};
    // A Single prints with up to seven significant digits: 3.1415927f becomes 3.141593, and
    // 12345678 needs eight so it turns to 1.234568E+07. Small magnitudes also switch, 0.0001
    // staying plain but 0.00001 giving 1E-05, with a signed two-digit exponent.
    for (const auto& c : singles)
        EXPECT_EQ(vb::CStr(c.value), c.text) << c.text;
    EXPECT_EQ(vb::CStr(0.1), "0.1");
    // A Double allows 15 significant digits, so 123456789012345 fits while 1e15 would need 16 and
    // switches to exponent form.
    EXPECT_EQ(vb::CStr(123456789012345.0), "123456789012345");
    EXPECT_EQ(vb::CStr(1e15), "1E+15");
    // Widening 12.3f to double exposes its binary error at 15 digits.
    EXPECT_EQ(vb::CStr(static_cast<double>(12.3f)), "12.3000001907349");
}

TEST(Vb, VariantText)
{
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    // Booleans give True, numbers and integers their general form, strings themselves, and dates
    // the US month/day/year form with 12-hour time.
    EXPECT_EQ(vb::VariantText(QVariant(true)), "True");
    EXPECT_EQ(vb::VariantText(QVariant(2.5)), "2.5");
    EXPECT_EQ(vb::VariantText(QVariant("x")), "x");
    EXPECT_EQ(vb::VariantText(QVariant(42)), "42");
    // dates in the general date form: four year digits and the seconds
    EXPECT_EQ(vb::VariantText(QVariant(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)))), "3/7/2024 2:05:09 PM");
    EXPECT_EQ(vb::VariantText(QVariant(QDate(2024, 3, 7))), "3/7/2024");
}
