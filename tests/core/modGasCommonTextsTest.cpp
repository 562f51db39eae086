/*
 * Tests the functions that build gas reading texts: FormatGasValue with its range, sign and unit
 * handling, unit suffixes, over-range checks on text, gas and column titles, fixed-width upload
 * values and small numeric helpers. The GasTexts fixture fixes a point locale and wraps
 * FormatGasValue for a gas with 0 decimals and full scale 100 ppm, plus a low range with 1 decimal
 * and full scale 10 ppb, picked by the low flag. FakeRecord implements GasColumnSource with fixed
 * answers so column titles can be checked without a real record.
 */
#include "core/modGasCommon.h"

#include "QtPrinters.h"
#include "support/LocaleGuard.h"

#include <gtest/gtest.h>
#include <limits>

using namespace modGasCommon;

namespace {

class GasTexts : public ::testing::Test {
protected:
    // As a fixture member the guard is built before each test body and destroyed after it.
    LocaleGuard point{QLocale::English, QLocale::UnitedStates};

    // A 0-decimal gas of full scale 100 ppm with a 1-decimal low range of full scale 10 ppb.
    QString Format(float value, int16_t lowFlag, QString& unitOut, float upperLimit = 0, float fullScale = 100)
    {
        // In these tests a non-empty unitOut on entry returns the bare value with the unit written
        // to unitOut, while an empty one gets the unit appended to the text.
        return FormatGasValue(value, 0, upperLimit, fullScale, 1, 10, lowFlag, "ppm", "ppb", unitOut);
    }
};

}  // namespace

TEST_F(GasTexts, FormatGasValueRoundsBeforeTheOverRangeTest)
{
    QString unit;
    // The value is rounded to the range's decimals before the comparison with full scale: 100.4
    // becomes 100 and is shown, 100.6 becomes 101 and is OVER.
    EXPECT_EQ(Format(100.4f, 0, unit), "100 ppm");
    EXPECT_EQ(unit, "");
    EXPECT_EQ(Format(100.6f, 0, unit), "OVER");
    // The low range rounds to one decimal against 10, and its over text is lowercase.
    EXPECT_EQ(Format(10.04f, 1, unit), "10.0 ppb");
    EXPECT_EQ(Format(10.06f, 1, unit), "over");
}

TEST_F(GasTexts, FormatGasValueNegativeOverRange)
{
    QString unit;
    // With an upper limit of 50, -5.0 is still shown and -5.1 is -OVER; with 0 there is no
    // negative limit, so -500 is shown.
    EXPECT_EQ(Format(-5.1f, 0, unit, 50), "-OVER");
    EXPECT_EQ(Format(-5.0f, 0, unit, 50), "-5 ppm");
    EXPECT_EQ(Format(-500.0f, 0, unit, 0), "-500 ppm");
}

TEST_F(GasTexts, FormatGasValueBlankMarkersAndMissingFullScale)
{
    for (float marker : {-101.0f, 65535.0f, -118.0f, 65287.0f}) {
        QString unit = "x";
        // Markers clear the unit as well as giving the marker text.
        EXPECT_EQ(Format(marker, 0, unit), "-----") << marker;
        EXPECT_EQ(unit, "");
    }
    for (float marker : {-121.0f, 56797.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        QString unit;
        EXPECT_EQ(Format(marker, 0, unit), "*****") << marker;
    }
    for (int16_t low : {0, 1}) {
        QString unit = "x";
        // A full scale of -101 blanks the value for both ranges.
        EXPECT_EQ(Format(5, low, unit, 0, -101), "-----");
        EXPECT_EQ(unit, "");
    }
}

TEST_F(GasTexts, FormatGasValueUnitApart)
{
    QString unit = "?";
    EXPECT_EQ(Format(50, 0, unit), "50");
    EXPECT_EQ(unit, "ppm");
    unit = "?";
    EXPECT_EQ(Format(20, 1, unit), "over");
    EXPECT_EQ(unit, "ppb");
}

TEST_F(GasTexts, FormatGasValueOnlyZeroToThreeDecimals)
{
    QString unit;
    EXPECT_EQ(FormatGasValue(1.23456f, 3, 0, 100, 0, 0, 0, "%", "", unit), "1.235 %");
    // Only 0 to 3 decimals are used; 4 falls back to none.
    EXPECT_EQ(FormatGasValue(1.23456f, 4, 0, 100, 0, 0, 0, "%", "", unit), "1 %");
}

TEST(GasTextsComma, FormatGasValueInACommaLocale)
{
    LocaleGuard comma(QLocale::German, QLocale::Germany);
    QString unit;
    // 99.96 rounds to 100.0, which equals full scale and is shown with the comma, while 100.06
    // rounds to 100.1 and is OVER.
    EXPECT_EQ(FormatGasValue(99.96f, 1, 0, 100, 0, 0, 0, "%LEL", "", unit), "100,0 %LEL");
    EXPECT_EQ(FormatGasValue(100.06f, 1, 0, 100, 0, 0, 0, "%LEL", "", unit), "OVER");
}

TEST_F(GasTexts, UnitSuffix)
{
    EXPECT_EQ(UnitSuffix(UnitLel, 1, 0, 0, "", "x"), " %LEL");
    EXPECT_EQ(UnitSuffix(UnitPpm, 1, 0, 0, "", "x"), " ppm");
    EXPECT_EQ(UnitSuffix(UnitVol, 0.5f, 0, 0, "", "x"), " vol%");
    EXPECT_EQ(UnitSuffix(-101, 1, 0, 0, "", "x"), "");
    // When the third argument is above the fourth and the fourth-position unit is not empty, that
    // alternative unit is used; at 100 or with no alternative the normal unit stays.
    EXPECT_EQ(UnitSuffix(UnitLel, 0, 120, 100, "vol%", "%LEL"), " vol%");
    EXPECT_EQ(UnitSuffix(UnitLel, 0, 100, 100, "vol%", "%LEL"), " %LEL");
    EXPECT_EQ(UnitSuffix(UnitLel, 0, 120, 100, "", "%LEL"), " %LEL");
}

TEST_F(GasTexts, OverRangeText)
{
    // A full scale of -101 blanks the text, a non-numeric text passes unchanged, and a number
    // above full scale or below zero is OVER.
    EXPECT_EQ(OverRangeText("12", -101), "-----");
    EXPECT_EQ(OverRangeText("FAIL", 100), "FAIL");
    EXPECT_EQ(OverRangeText("100", 100), "100");
    EXPECT_EQ(OverRangeText("100.1", 100), "OVER");
    EXPECT_EQ(OverRangeText("-0.1", 100), "OVER");
    // beyond the single range: over, never an error
    EXPECT_EQ(OverRangeText("1E39", 100), "OVER");
    EXPECT_EQ(OverRangeText("-1E39", 100), "OVER");
}

TEST_F(GasTexts, GasTitle)
{
    // A blank or empty name gives the placeholder, and a negative full scale drops the number from
    // the brackets.
    EXPECT_EQ(GasTitle("   ", "ppm", 30, 1), "----(---)");
    EXPECT_EQ(GasTitle("", "ppm", 30, 1), "----(---)");
    EXPECT_EQ(GasTitle("H2S", "ppm", 30, 1), "H2S(30.0ppm)");
    EXPECT_EQ(GasTitle("O2 ", "vol%", -1, 1), "O2 (vol%)");
    // Decimal counts 0 to 9 format the full scale with that many, while 12 uses the general form.
    EXPECT_EQ(GasTitle("CO", "ppm", 500, 12), "CO(500ppm)");  // general form outside 0..9
}

namespace {
struct FakeRecord : GasColumnSource {
    bool trend = false;
    GasColumnInfo GasColumn(int16_t gas) const override
    {
        // Gas 2 answers as a temperature column and every other index as H2S.
        if (gas == 2)
            return {"TEMP", 60, 0, "C"};
        return {"H2S", 30, 1, "ppm"};
    }
    bool IsTrendRecord() const override { return trend; }
};
}  // namespace

TEST_F(GasTexts, GasColumnTitle)
{
    FakeRecord instrument;
    FakeRecord trend;
    trend.trend = true;
    EXPECT_EQ(GasColumnTitle(&instrument, 0), "H2S(30.0ppm)");
    EXPECT_EQ(GasColumnTitle(&instrument, 2), "TEMP(60C)");
    // Only a trend record renames gas 2; an instrument record keeps its gas title, and a null
    // source gives the placeholder.
    EXPECT_EQ(GasColumnTitle(&trend, 2), "Temperature");
    EXPECT_EQ(GasColumnTitle(&trend, 1), "H2S(30.0ppm)");
    EXPECT_EQ(GasColumnTitle(nullptr, 0), "----(---)");
}

TEST(GasTextsUpload, AlwaysPointAndRightAligned)
{
    for (auto language : {QLocale::English, QLocale::German}) {
        LocaleGuard guard(language, language == QLocale::German ? QLocale::Germany : QLocale::UnitedStates);
        // The text is always eight characters, right-aligned, with a point in either locale.
        EXPECT_EQ(UploadValueText(12.34f, 2), "   12.34");
        // Negative values become eight stars, and 7 decimals, outside the accepted counts, give
        // none.
        EXPECT_EQ(UploadValueText(-0.5f, 2), "********");
        EXPECT_EQ(UploadValueText(5, 0), "       5");
        EXPECT_EQ(UploadValueText(5.25f, 7), "       5");
        EXPECT_EQ(UploadValueText(9999.999f, 3), "9999.999");
    }
}

TEST(GasTextsUpload, TooWideValueIsRefusedNotCut)
{
    // 10000 with three decimals needs nine characters, so it throws instead of being cut to eight.
    EXPECT_THROW(UploadValueText(10000.0f, 3), ValueTooWide);
    EXPECT_THROW(UploadValueText(123456789.0f, 0), ValueTooWide);
    EXPECT_THROW(UploadValueText(std::numeric_limits<float>::infinity(), 0), ValueTooWide);
}

TEST(GasTextsSmall, DecimalsFormatAndOfText)
{
    // Counts 0 to 9 give "#0" plus that many zeros, and anything else gives an empty pattern.
    EXPECT_EQ(DecimalsFormat(0), "#0");
    EXPECT_EQ(DecimalsFormat(3), "#0.000");
    EXPECT_EQ(DecimalsFormat(9), "#0.000000000");
    EXPECT_EQ(DecimalsFormat(10), "");
    EXPECT_EQ(DecimalsFormat(-1), "");
    EXPECT_EQ(DecimalsOfText("0.05"), 2);
    EXPECT_EQ(DecimalsOfText("100"), 0);
    // Every character after the first point counts, so trailing blanks and a second point add to
    // the result.
    EXPECT_EQ(DecimalsOfText("0.5  "), 3);
    EXPECT_EQ(DecimalsOfText("1.2.3"), 3);
}

TEST(GasTextsSmall, SnapToStep)
{
    // The value divided by the step is rounded with halves to even and multiplied back, so 2.5
    // gives 2 and 3.5 gives 4.
    EXPECT_EQ(SnapToStep(2.5f, 1), 2.0f);
    EXPECT_EQ(SnapToStep(3.5f, 1), 4.0f);
    EXPECT_FLOAT_EQ(SnapToStep(0.26f, 0.05f), 0.25f);
    // Negative values and a zero step both give 0.
    EXPECT_EQ(SnapToStep(-1, 1), 0.0f);
    EXPECT_EQ(SnapToStep(5, 0), 0.0f);
    // 100000 steps: far beyond a 16-bit quotient
    EXPECT_FLOAT_EQ(SnapToStep(100.0f, 0.001f), 100.0f);
    EXPECT_FLOAT_EQ(SnapToStep(65.4321f, 0.001f), 65.432f);
}

TEST(GasTextsSmall, IntervalIndex)
{
    const int seconds[] = {10, 20, 30, 60, 180, 300, 600, 45, 0};
    const int index[] = {0, 1, 2, 3, 4, 5, 6, 5, 5};
    for (size_t i = 0; i < std::size(seconds); ++i)
        EXPECT_EQ(IntervalIndex(static_cast<int16_t>(seconds[i])), index[i]) << seconds[i];
}
