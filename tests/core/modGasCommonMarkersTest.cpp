/*
 * Tests the modGasCommon functions that turn raw reading values into display text and back:
 * StatusText and the kind it records in modMain::LastTextKind, texts for codes, conversions of
 * status numbers and flag words into negative codes, parsing of reading words, decoding of
 * compressed counts, and StatusNumber, which must agree with StatusText. Certain reserved values
 * are shown as dashes, stars or words instead of a formatted number, and the tests list them by
 * value.
 */
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "core/modMainText.h"

#include "QtPrinters.h"
#include "support/LocaleGuard.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using namespace modGasCommon;

TEST(SpecialValues, StatusTextOfCodesAndMarkers)
{
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    const struct {
        float value;
        int16_t decimals;
        const char* text;
        int kind;
    } cases[] = {
        {-101, 0, "-----", 9},     {-101, 3, "-----", 9},   {65535, 2, "-----", 9}, {65287, 2, "-----", 9},
        {56797, 0, "*****", 9},    {-121, 1, "*****", 9},   {-118, 1, "-----", 9},  {-158, 0, "NORMAL", 3},
        {-102, 0, "NORMAL", 1},    {-132, 0, "Fail(Sen.)", 2}, {-176, 0, "ELE ON", 4}, {-298, 0, "Temp NORMAL", 1},
        {-208, 0, "-208", 0},      {-209, 1, "-209.0", 0},  {12.345f, 1, "12.3", 0}, {12.345f, 5, "12", 0},
        {12.345f, -1, "12", 0},    {12.345f, 2, "12.35", 0}, {65286, 0, "65286", 0}, {-101.5f, 0, "-102", 0},
        // no number at all (a damaged sample file): unreadable, not a formatted 0
        {std::numeric_limits<float>::quiet_NaN(), 1, "*****", 9}, {-std::numeric_limits<float>::infinity(), 0, "*****", 9},
    };
    for (const auto& c : cases) {
        // LastTextKind is a global written as a side effect of StatusText; resetting it to -1
        // first proves that each call sets it. Kind 9 goes with dashes and stars, 0 with a
        // formatted number, and other kinds with word texts.
        modMain::LastTextKind = -1;
        // Decimal counts of 5 and -1 give no decimals ("12"), and -101.5 with none rounds away
        // from zero to -102 instead of matching the -101 marker.
        EXPECT_EQ(StatusText(c.value, c.decimals), c.text) << c.value;
        EXPECT_EQ(modMain::LastTextKind, c.kind) << c.value;
    }
}

TEST(SpecialValues, StatusTextUsesTheUsersSeparator)
{
    LocaleGuard comma(QLocale::German, QLocale::Germany);
    // The number part follows the user's decimal comma.
    EXPECT_EQ(StatusText(12.345f, 1), "12,3");
}

TEST(SpecialValues, StatusCodeText)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {{-101, ""},       {-118, "*****"}, {-121, "NODATA"}, {-208, "DOWN"},  {-209, "PANIC"},
                 {-181, ""},       {-182, ""},      {-198, ""},       {-199, ""},      {-139, "Fail(iSen.)"},
                 {-170, "CALON"},  {-172, "CLR"},   {-176, "EL. ON"}, {0, ""},         {65535, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StatusCodeText(c.code), c.text) << c.code;
}

TEST(SpecialValues, StatusNumberToCode)
{
    const struct {
        const char* text;
        int code;
    } cases[] = {{"x", 0},     {"", 0},     {"0", -102}, {" 5", -107}, {"80", -101}, {"255", -101}, {"72", -198},
                 {"27", -101}, {"61", -101}, {"79", -210}, {"78", -298}, {"2.5", -104}, {"3.5", -106}, {"-1", -101}};
    for (const auto& c : cases)
        EXPECT_EQ(StatusNumberToCode(c.text), c.code) << c.text;
    // 40000 is past the 16-bit range, so the conversion throws instead of mapping to -101.
    EXPECT_THROW(StatusNumberToCode("40000"), std::overflow_error);
}

TEST(SpecialValues, FlagsToCodeTakesTheHighestAlarmFirst)
{
    const struct {
        int flags;
        int code;
    } cases[] = {{0x0A, -105}, {0x81, -107}, {0x04, -101}, {255, -101}, {0, -101}, {-3, -101},
                 {0x13, -106}, {0x03, -104}, {0x01, -103}, {0x90, -106}, {0x82, -107}};
    for (const auto& c : cases)
        EXPECT_EQ(FlagsToCode(static_cast<int16_t>(c.flags)), c.code) << c.flags;
}

TEST(SpecialValues, ParseReadingText)
{
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* text;
        float value;
    } cases[] = {{" over ", -107}, {"Normal", -102}, {"WARN", -103}, {"ALRM", -104}, {"stel", -105},
                 {"TWA", -106},    {"12.5", 12.5f},  {"", -101},     {"FAIL", -101}, {"MAX", -101},
                 {"MIN", -101},    {"xyz", -101},    {" 3 ", 3},       {"9E99", -101}, {"-1E39", -101}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseReadingText(c.text), c.value) << c.text;

    LocaleGuard comma(QLocale::German, QLocale::Germany);
    // In a comma locale both separators are accepted.
    EXPECT_EQ(ParseReadingText("12.5"), 12.5f);
    EXPECT_EQ(ParseReadingText("12,5"), 12.5f);
}

TEST(SpecialValues, DecodeCountSwitchesToHundredsAbove0xD000)
{
    EXPECT_EQ(DecodeCount(0), 0.0f);
    EXPECT_EQ(DecodeCount(53248), 53248.0f);
    // Up to 0xD000 (53248) the raw value is the count; above it each step is 100, so 53249 gives
    // 50100 and 65535 gives 50100 + 12286 × 100 = 1278700.
    EXPECT_EQ(DecodeCount(53249), 50100.0f);
    EXPECT_EQ(DecodeCount(65535), 1278700.0f);
}

// The graph takes a reading's number without its text: it must be the number the text reads
// back, in a point and a comma locale, for halves, signs, every decimal count (also those shown
// without decimals), large values, the codes that are no special (-208) and the markers and
// words (none).
TEST(SpecialValues, StatusNumberIsTheNumberItsTextReadsBack)
{
    // The values include rounding halves, decimals with no exact binary form, -0, thirds and
    // values needing many digits, so every rounding path of StatusText is compared.
    const float values[] = {0,       -0.0f,   0.05f,   -0.05f,  0.049999f, 12.345f, 12.355f, 20.9f,  99.95f,
                            99.96f,  100.0f,  -5.5f,   -6.5f,   1.005f,    2.675f,  0.0005f, 7.6f,   1234567.0f,
                            3.3e7f,  1.0e-6f, -100.5f, -208.0f, 65286.0f,  56796.5f, 17.2f,  1.0f / 3, 2.0f / 3};
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        LocaleGuard guard(locale);
        for (const float v : values)
            for (const int16_t decimals : {int16_t{-1}, int16_t{0}, int16_t{1}, int16_t{2}, int16_t{3}, int16_t{4}}) {
                const std::optional<float> number = StatusNumber(v, decimals);
                ASSERT_TRUE(number.has_value()) << v << " dec " << decimals;
                // The number must equal exactly what TextToSingle reads from the text, not the
                // input; 99.96 with one decimal must be 100.
                EXPECT_EQ(*number, modMain::TextToSingle(StatusText(v, decimals)))
                    << v << " dec " << decimals << " " << locale.name().toStdString();
            }
        for (const float word : {-101.0f, -102.0f, -118.0f, -121.0f, -173.0f, -298.0f, 65535.0f, 65287.0f, 56797.0f,
                                 std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
            EXPECT_FALSE(StatusNumber(word, 1).has_value()) << word;
    }
}
