/*
 * Tests how a settings object reaches a clsInstrument and comes back out, and when built-in gas
 * defaults fill a channel. The first test applies default values and two gas lines to a fresh
 * instrument, checks what lands on each channel, then stores the instrument into an empty settings
 * object. The second test applies the built-in defaults twice: first to a fresh instrument, then
 * after one channel's full scale is set to zero.
 */
#include "instrument/DefaultInstrument.h"

#include <gtest/gtest.h>

TEST(DefaultInstrument, SettingsLinesReachTheInstrument)
{
    modMain::Settings settings;
    settings.DefaultValue1 = modMain::DefaultValue1Values{};
    settings.DefaultValue1->Intervals = 60;
    settings.DefaultValue2 = modMain::DefaultValue2Values{};
    modMain::GasInstValues gas;
    gas.gasName = QStringLiteral("H2S");
    gas.GasEnabled = true;
    gas.GasPoint = 1;
    gas.GasUnit = QStringLiteral("ppm");
    gas.Warning = 5;
    gas.Alarm = 30;
    gas.Stel = -101;
    gas.Twa = 1;
    gas.GasDesit = 0.1f;
    gas.GasFullScale = 30;
    gas.AutoCalib = 25;
    settings.GasInst[1] = gas;
    settings.GasInst[2] = gas;

    clsInstrument inst;
    modMain::ApplySettingsToInstrument(settings, inst);
    // Of these five values only Intervals is set above, so the other four come from the value
    // objects as constructed or from ApplySettingsToInstrument itself.
    EXPECT_EQ(inst.CalLimit(), 90);
    EXPECT_EQ(inst.LcdBackLight(), 30);
    EXPECT_EQ(inst.Intervals(), 60);
    EXPECT_EQ(inst.FlowValue(), 128);
    EXPECT_EQ(inst.DemandZero(), 1);
    // GasInst[1] lands on instrument index 1 with every field, including Stel -101 as given.
    EXPECT_EQ(inst.gasName(1), QStringLiteral("H2S"));
    EXPECT_TRUE(inst.GasEnabled(1));
    EXPECT_EQ(inst.GasPoint(1), 1);
    EXPECT_EQ(inst.Stel(1), -101.0f);
    EXPECT_EQ(inst.GasFullScale(1), 30.0f);
    EXPECT_EQ(inst.AutoCalib(1), 25.0f);
    EXPECT_EQ(inst.gasName(0), QString());  // no line for channel 1: unchanged
    // GasInst[2] reaches instrument index 2 only in part: Warning arrives, but the full scale
    // stays 0.
    EXPECT_EQ(inst.Warning(2), 5.0f);       // a third channel keeps only its alarm levels
    EXPECT_EQ(inst.GasFullScale(2), 0.0f);

    modMain::Settings written;
    // Storing back produces a gas line only for index 1, not for index 2, even though index 2
    // holds a Warning of 5.
    modMain::StoreInstrumentInSettings(inst, written);
    ASSERT_TRUE(written.GasInst[1].has_value());
    EXPECT_EQ(written.GasInst[1]->gasName, QStringLiteral("H2S"));
    EXPECT_EQ(written.GasInst[1]->Warning, 5.0f);
    EXPECT_FALSE(written.GasInst[2].has_value());
    ASSERT_TRUE(written.DefaultValue1.has_value());
    EXPECT_EQ(written.DefaultValue1->Intervals, 60);
    EXPECT_EQ(written.DefaultValue2->FlowValue, 128);
}

TEST(DefaultInstrument, BuiltInGasesOnlyWhereTheFullScaleIsZero)
{
    modMain::Settings settings;
    clsInstrument inst;  // fresh: full scale -101, nothing applied
    // The fresh full scale is not zero, so this call changes neither the instrument nor
    // FactAutoCal[0].
    modMain::ApplyBuiltInGasDefaults(inst, settings);
    EXPECT_EQ(inst.gasName(0), QString());
    EXPECT_EQ(settings.FactAutoCal[0], -101.0f);

    inst.SetGasFullScale(1, 0.0f);
    // Only index 1, whose full scale is now zero, takes the built-in values and sets
    // FactAutoCal[1] to 12; index 0 stays empty.
    modMain::ApplyBuiltInGasDefaults(inst, settings);
    EXPECT_EQ(inst.gasName(0), QString());
    EXPECT_EQ(inst.gasName(1), QStringLiteral("O2"));
    EXPECT_EQ(inst.Warning(1), 19.5f);
    EXPECT_EQ(inst.Stel(1), -1.0f);
    EXPECT_EQ(inst.GasFullScale(1), 40.0f);
    EXPECT_EQ(settings.FactAutoCal[1], 12.0f);
    // DefaultInstrument hands back the same object on every call.
    EXPECT_EQ(&modMain::DefaultInstrument(), &modMain::DefaultInstrument());
}
