/*
 * Tests ParseGasInfo, which reads one fixed-width gas-info record into a single channel of
 * clsInstrument through its setters, and GasColumnTitle, which builds a channel's column caption.
 * The records are built with Record or written out in full. The tests cover a full record, an
 * all-star empty record, number fields that fail to parse, and a decimal-comma locale.
 */
#include "instrument/modGasCommonInstrument.h"

#include "instrument/clsInstrument.h"

#include "support/LocaleGuard.h"

#include <gtest/gtest.h>

namespace {

// A gas-info record from its fields: 3 unread characters, name (10), full scale (8), step (8),
// unit (4).
QString Record(const char* name, const char* fullScale, const char* step, const char* unit)
{
    // The fields add up to 3+10+8+8+4 = 33 characters, the length asserted below.
    return QStringLiteral("001") + QString::fromLatin1(name).leftJustified(10) +
           QString::fromLatin1(fullScale).rightJustified(8) + QString::fromLatin1(step).rightJustified(8) +
           QString::fromLatin1(unit).leftJustified(4);
}

}  // namespace

TEST(ParseGasInfo, RecordFillsTheChannelThroughItsSets)
{
    clsInstrument inst;
    // The table number is preset to 7 to show that parsing resets it to 0.
    inst.SetTableNo(1, 7);
    const QString record = Record("H2S", "30.0", "0.05", "ppm");
    ASSERT_EQ(record.size(), 33);
    ASSERT_TRUE(modGasCommon::ParseGasInfo(record, inst, 1));
    EXPECT_EQ(inst.TableNo(1), 0);
    EXPECT_EQ(inst.gasName(1), QStringLiteral("H2S"));
    EXPECT_TRUE(inst.GasEnabled(1));
    EXPECT_EQ(inst.GasFullScale(1), 30.0f);
    EXPECT_EQ(inst.GasDesit(1), 0.05f);
    // The point count comes from the step "0.05", which has 2 decimals.
    EXPECT_EQ(inst.GasPoint(1), 2);
    EXPECT_EQ(inst.GasUnit(1), QStringLiteral("ppm"));
    EXPECT_TRUE(inst.Change_GasEnable(1));
    EXPECT_TRUE(inst.Change_GasPoint(1));
    // Parsing leaves the warning flag alone, and channel 0 stays untouched.
    EXPECT_FALSE(inst.Change_Warn(1));
    EXPECT_FALSE(inst.GasEnabled(0));

    // Blanks after the step count as decimals, as the instrument's field is read.
    ASSERT_TRUE(modGasCommon::ParseGasInfo(QStringLiteral("001CH4          100.00.5     %LEL"), inst, 0));
    EXPECT_EQ(inst.GasFullScale(0), 100.0f);
    EXPECT_EQ(inst.GasDesit(0), 0.5f);
    // The step field "0.5" followed by five blanks counts 1 + 5 = 6 decimals.
    EXPECT_EQ(inst.GasPoint(0), 6);
}

TEST(ParseGasInfo, EmptyRecordClearsTheChannel)
{
    clsInstrument inst;
    ASSERT_TRUE(modGasCommon::ParseGasInfo(Record("CO", "500", "1", "ppm"), inst, 0));
    inst.SetWarning(0, 25.0f);
    inst.SetAlarmH(0, 100.0f);
    inst.ClearChangeFlags();
    inst.SetChange_AlarmH(0, false);
    // A record of 33 stars counts as empty.
    ASSERT_TRUE(modGasCommon::ParseGasInfo(QString(33, QLatin1Char('*')), inst, 0));
    EXPECT_EQ(inst.gasName(0), QString());
    EXPECT_FALSE(inst.GasEnabled(0));
    // -101 marks a value that is absent.
    EXPECT_EQ(inst.GasFullScale(0), -101.0f);
    EXPECT_EQ(inst.GasDesit(0), 0.0f);
    EXPECT_EQ(inst.GasPoint(0), -101);
    EXPECT_EQ(inst.Warning(0), -101.0f);
    EXPECT_EQ(inst.AutoCalib(0), -101.0f);
    // The high alarm keeps its value and stays unflagged, while the warning and auto-calibration
    // values are reset and flagged.
    EXPECT_EQ(inst.AlarmH(0), 100.0f);
    EXPECT_TRUE(inst.Change_Warn(0));
    EXPECT_TRUE(inst.Change_AutoCal(0));
    EXPECT_FALSE(inst.Change_AlarmH(0));
}

TEST(ParseGasInfo, NumberFieldThatIsNoNumberStopsAfterTheName)
{
    clsInstrument inst;
    // The name and the enable flag are stored before the full scale fails, so the result is false
    // with the name kept.
    EXPECT_FALSE(modGasCommon::ParseGasInfo(Record("O2", "ABC", "0.1", "%"), inst, 0));
    EXPECT_EQ(inst.gasName(0), QStringLiteral("O2"));
    EXPECT_TRUE(inst.GasEnabled(0));
    EXPECT_EQ(inst.GasFullScale(0), -101.0f);
    // A record that ends after the name fails in the same way.
    EXPECT_FALSE(modGasCommon::ParseGasInfo(QStringLiteral("001O2"), inst, 1));
    EXPECT_EQ(inst.gasName(1), QStringLiteral("O2"));
}

TEST(GasColumnTitle, InstrumentChannelTitle)
{
    clsInstrument inst;
    // A channel with nothing set gets dashes for the name and the value.
    EXPECT_EQ(modGasCommon::GasColumnTitle(inst, 0), QStringLiteral("----(---)"));
    inst.SetgasName(0, QStringLiteral("H2S"));
    inst.SetGasFullScale(0, 30.0f);
    inst.SetGasPoint(0, 1);
    inst.SetGasUnit(0, QStringLiteral("ppm"));
    // The full scale is printed with GasPoint decimals: 1 gives "30.0".
    EXPECT_EQ(modGasCommon::GasColumnTitle(inst, 0), QStringLiteral("H2S(30.0ppm)"));
}

TEST(ParseGasInfo, InstrumentNumbersReadAlikeInADecimalCommaLocale)
{
    // Instrument numbers use a decimal point whatever the locale.
    const LocaleGuard german(QLocale::German, QLocale::Germany);
    clsInstrument inst;
    ASSERT_TRUE(modGasCommon::ParseGasInfo(Record("O2", "25.0", "0.1", "vol%"), inst, 0));
    EXPECT_EQ(inst.GasFullScale(0), 25.0f);
    EXPECT_EQ(inst.GasDesit(0), 0.1f);
    EXPECT_EQ(inst.GasPoint(0), 1);
}
