/*
 * Tests the member tables and behaviour of clsInstrument: wide members, per-gas members of each
 * channel, list entries, the change flags setters raise, ClearDatas, SetChangeFlags, and matching
 * a gas channel against its library rows. The helpers flatten every flag into one bool vector in a
 * fixed order, so a test can check that one setter raised exactly one flag and left all others
 * down. Value and SetValue reach members through the MemberInfo and GasMemberInfo tables, so the
 * loops cover every listed member with its type, default, reset rule, flag and index rule. Members
 * the tables leave out are covered by tests that call their named getters and setters directly.
 */
#include "instrument/clsInstrument.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Inst = clsInstrument;

// A value of the member's type that differs from every default in the tables.
QVariant OtherValue(Inst::ValueType type)
{
    switch (type) {
    case Inst::ValueType::Text: return QStringLiteral("X7");
    case Inst::ValueType::Int: return 7;
    case Inst::ValueType::Long: return 70000;
    case Inst::ValueType::Single: return QVariant::fromValue(12.5f);
    case Inst::ValueType::Date: return 45000.5;
    case Inst::ValueType::Bool: return true;
    }
    // Reached only for a type value outside the enumerators.
    return {};
}

// Every change flag the object has, as one list: wide flags, per-gas flags of both channels,
// list-entry flags.
std::vector<bool> AllFlags(const Inst& inst)
{
    // The order is wide flags by enum value, then gas flags channel by channel, then station and
    // user flags in pairs per entry; WideFlagPos and GasFlagPos depend on this order.
    std::vector<bool> flags;
    for (int f = 0; f < Inst::kFlagCount; ++f)
        flags.push_back(inst.FlagValue(static_cast<Inst::Flag>(f)));
    for (int g = 0; g < Inst::kGasChannels; ++g)
        for (int f = 0; f < Inst::kGasFlagCount; ++f)
            flags.push_back(inst.FlagValue(static_cast<Inst::GasFlag>(f), g));
    for (int i = 0; i < Inst::kListEntries; ++i) {
        flags.push_back(inst.Change_StationList(i));
        flags.push_back(inst.Change_UserList(i));
    }
    return flags;
}

int WideFlagPos(Inst::Flag f) { return static_cast<int>(f); }
int GasFlagPos(Inst::GasFlag f, int gas)
{
    // For example, with 83 wide flags and 22 gas flags, gas flag 5 of channel 1 sits at 83 + 1 *
    // 22 + 5 = 110.
    return Inst::kFlagCount + gas * Inst::kGasFlagCount + static_cast<int>(f);
}

std::vector<bool> OnlyRaised(std::vector<int> positions, size_t size)
{
    // The vector has size entries, false except at each given position.
    std::vector<bool> expected(size, false);
    for (int p : positions)
        expected[static_cast<size_t>(p)] = true;
    return expected;
}

// The value a guarded getter returns outside its range: empty text, false, or 0 for every numeric
// and date type.
QVariant ZeroValue(Inst::ValueType type)
{
    switch (type) {
    case Inst::ValueType::Text: return QString();
    case Inst::ValueType::Bool: return false;
    default: return 0;
    }
}

// Values are compared in the member's own type; Single compares as float, so 12.5f matches
// exactly, and Int and Long compare through toInt.
bool SameValue(const QVariant& a, const QVariant& b, Inst::ValueType type)
{
    switch (type) {
    case Inst::ValueType::Text: return a.toString() == b.toString();
    case Inst::ValueType::Single: return a.toFloat() == b.toFloat();
    case Inst::ValueType::Date: return a.toDouble() == b.toDouble();
    case Inst::ValueType::Bool: return a.toBool() == b.toBool();
    default: return a.toInt() == b.toInt();
    }
}

}  // namespace

TEST(clsInstrumentMembers, EveryWideMemberDefaultsAndRaisesExactlyItsFlag)
{
    for (int m = 0; m < Inst::kMemberCount; ++m) {
        const auto member = static_cast<Inst::Member>(m);
        const Inst::MemberInfo& info = Inst::Info(member);
        SCOPED_TRACE(info.name);
        Inst inst;
        // Members whose reset rule is not Reset have no default to check here.
        if (info.reset == Inst::ResetRule::Reset) {
            EXPECT_TRUE(SameValue(inst.Value(member), info.defaultValue, info.type));
        }
        const std::vector<bool> before = AllFlags(inst);
        // A fresh object starts with every flag down.
        ASSERT_EQ(before, std::vector<bool>(before.size(), false));

        const QVariant value = OtherValue(info.type);
        inst.SetValue(member, value);
        EXPECT_TRUE(SameValue(inst.Value(member), value, info.type));
        std::vector<int> raised;
        // A member with Flag::None must raise nothing at all.
        if (info.flag != Inst::Flag::None)
            raised.push_back(WideFlagPos(info.flag));
        EXPECT_EQ(AllFlags(inst), OnlyRaised(raised, before.size()));

        // The same value again: raises the flag again, except for Intervals.
        if (info.flag != Inst::Flag::None) {
            inst.SetFlagValue(info.flag, false);
            inst.SetValue(member, value);
            EXPECT_EQ(inst.FlagValue(info.flag), member != Inst::Member::Intervals);
        }
    }
}

TEST(clsInstrumentMembers, EveryGasMemberDefaultsRaisesItsFlagAndChecksItsIndex)
{
    for (int m = 0; m < Inst::kGasMemberCount; ++m) {
        const auto member = static_cast<Inst::GasMember>(m);
        const Inst::GasMemberInfo& info = Inst::Info(member);
        SCOPED_TRACE(info.name);
        Inst inst;
        for (int g = 0; g < Inst::kGasChannels; ++g) {
            if (info.reset == Inst::ResetRule::Reset) {
                EXPECT_TRUE(SameValue(inst.Value(member, g), info.defaultValue, info.type)) << g;
            }
        }

        const QVariant value = OtherValue(info.type);
        const size_t size = AllFlags(inst).size();
        // Channel 1 is written so that a flag raised on channel 0 by mistake would show up as a
        // difference.
        inst.SetValue(member, 1, value);
        EXPECT_TRUE(SameValue(inst.Value(member, 1), value, info.type));
        std::vector<int> raised;
        if (info.flag != Inst::GasFlag::None)
            raised.push_back(GasFlagPos(info.flag, 1));
        EXPECT_EQ(AllFlags(inst), OnlyRaised(raised, size));

        // Guarded members ignore writes at -1, 2 and 3, read the zero value there and raise
        // nothing. Unguarded members accept record 2 without a flag and throw IndexError at 3 and
        // -1.
        if (info.rule == Inst::IndexRule::Guarded) {
            for (int bad : {-1, 2, 3}) {
                inst.SetValue(member, bad, value);  // ignored
                EXPECT_TRUE(SameValue(inst.Value(member, bad), ZeroValue(info.type), info.type)) << bad;
            }
            EXPECT_EQ(AllFlags(inst), OnlyRaised(raised, size));
        } else {
            inst.SetValue(member, 2, value);  // record 2 is reachable, its flag is not
            EXPECT_TRUE(SameValue(inst.Value(member, 2), value, info.type));
            EXPECT_EQ(AllFlags(inst), OnlyRaised(raised, size));
            EXPECT_THROW(inst.SetValue(member, 3, value), Inst::IndexError);
            EXPECT_THROW(inst.SetValue(member, -1, value), Inst::IndexError);
            EXPECT_THROW(inst.Value(member, 3), Inst::IndexError);
        }
    }
}

TEST(clsInstrumentMembers, TheFlagOfAMemberWithoutOneIsNoFlag)
{
    // Generic code lowers "the member's flag" for every member, also for those that have none.
    Inst inst;
    const std::vector<bool> before = AllFlags(inst);
    // RomNumber is used here as a member that has no flag.
    const Inst::Flag none = Inst::Info(Inst::Member::RomNumber).flag;
    ASSERT_EQ(none, Inst::Flag::None);
    // Raising Flag::None does nothing and reads back false. The checks that follow show that no
    // real flag and no gas value changed either.
    inst.SetFlagValue(none, true);
    EXPECT_FALSE(inst.FlagValue(none));
    EXPECT_EQ(AllFlags(inst), before);
    EXPECT_EQ(inst.gasName(0), QString());
    EXPECT_EQ(inst.TableNo(0), 0);
    // Both None flags belong to the NotCovered group, so SetChangeFlags skips them.
    EXPECT_EQ(Inst::Info(none).group, Inst::FlagGroup::NotCovered);
    EXPECT_EQ(Inst::Info(Inst::GasFlag::None).group, Inst::FlagGroup::NotCovered);
}

TEST(clsInstrumentMembers, GuardedGetOutsideReadsZeroValues)
{
    Inst inst;
    // Index 2 lies outside the named gas getters, so the set is ignored and gets read false, 0 or
    // empty.
    EXPECT_FALSE(inst.GasEnabled(2));
    inst.SetGasEnabled(2, true);
    EXPECT_FALSE(inst.GasEnabled(2));
    EXPECT_EQ(inst.GasPoint(-1), 0);
    EXPECT_EQ(inst.gasName(5), QString());
    EXPECT_EQ(inst.CalibDate(2), 0.0);
    EXPECT_FALSE(inst.Change_GasEnable(2));
}

TEST(clsInstrumentMembers, IdentityTextsAreNormalised)
{
    Inst inst;
    // Blank or empty IDs become the dash default of their width, 20 for SerialNo and 16 for
    // StationID and UserID, and the flag is raised either way. Other text is trimmed, while
    // DummySerial keeps empty as empty.
    inst.SetSerialNo(QStringLiteral("   "));
    EXPECT_EQ(inst.SerialNo(), QString(20, QLatin1Char('-')));
    EXPECT_TRUE(inst.Change_SerialNo());
    inst.SetStationID(QStringLiteral("  ST 01  "));
    EXPECT_EQ(inst.StationID(), QStringLiteral("ST 01"));
    EXPECT_TRUE(inst.Change_StationID());
    inst.SetUserID(QString());
    EXPECT_EQ(inst.UserID(), QString(16, QLatin1Char('-')));
    inst.SetDummySerial(QString());
    EXPECT_EQ(inst.DummySerial(), QString());
}

TEST(clsInstrumentMembers, IntervalsRaisesItsFlagOnlyOnAChange)
{
    Inst inst;
    // Setting 0 on a fresh object, whose Intervals is 0, raises nothing. The second 60 leaves the
    // flag raised because nothing lowered it.
    inst.SetIntervals(0);
    EXPECT_FALSE(inst.Change_Interval());
    inst.SetIntervals(60);
    EXPECT_TRUE(inst.Change_Interval());
    inst.SetIntervals(60);
    EXPECT_TRUE(inst.Change_Interval());
    // AlarmMode raises its flag even for a set of 0.
    inst.SetAlarmMode(0);
    EXPECT_TRUE(inst.Change_AlarmMode());
}

TEST(clsInstrumentMembers, StealthAndStealthMoterShareOneFlag)
{
    Inst inst;
    // Setting StealthMoter raises the Stealth flag and leaves Stealth itself at 0.
    inst.SetStealthMoter(1);
    EXPECT_TRUE(inst.Change_Stealth());
    EXPECT_EQ(inst.Stealth(), 0);
}

TEST(clsInstrumentMembers, ListsAndIndexedOptions)
{
    Inst inst;
    // List indices run from 0 to 127: index 128 and index -1 are ignored, read empty and raise
    // nothing.
    inst.SetStationList(127, QStringLiteral("LAST"));
    EXPECT_EQ(inst.StationList(127), QStringLiteral("LAST"));
    EXPECT_TRUE(inst.Change_StationList(127));
    EXPECT_FALSE(inst.Change_StationList(126));
    EXPECT_FALSE(inst.Change_UserList(127));
    inst.SetStationList(128, QStringLiteral("NO"));
    EXPECT_EQ(inst.StationList(128), QString());
    EXPECT_FALSE(inst.Change_StationList(128));
    inst.SetUserList(-1, QStringLiteral("NO"));
    EXPECT_EQ(inst.UserList(-1), QString());

    // CalGroup ignores index 5 and accepts index 4. ZeroFollower ignores index 2 and accepts index
    // 1, and it has its own flag, separate from ZeroSuppress.
    inst.SetCalGroup(5, 3);
    EXPECT_EQ(inst.CalGroup(5), 0);
    EXPECT_FALSE(inst.Change_CalGroup());
    inst.SetCalGroup(4, 3);
    EXPECT_EQ(inst.CalGroup(4), 3);
    EXPECT_TRUE(inst.Change_CalGroup());

    inst.SetZeroFollower(2, 1);
    EXPECT_FALSE(inst.Change_ZeroFollower());
    inst.SetZeroFollower(1, 1);
    EXPECT_EQ(inst.ZeroFollower(1), 1);
    EXPECT_TRUE(inst.Change_ZeroFollower());
    EXPECT_FALSE(inst.Change_ZeroSuppress());

    // LimitValue holds indices 0 to 4 and throws past them, LimitValueIsLo already throws at 3,
    // and AnalogValue accepts 16 but throws at 17.
    for (int i = 0; i < 5; ++i)
        inst.SetLimitValue(i, static_cast<float>(i) + 0.5f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(inst.LimitValue(i), static_cast<float>(i) + 0.5f);
    EXPECT_THROW(inst.SetLimitValue(5, 1.0f), Inst::IndexError);
    EXPECT_THROW(inst.LimitValueIsLo(3), Inst::IndexError);
    inst.SetAnalogValue(16, 99);
    EXPECT_EQ(inst.AnalogValue(16), 99);
    EXPECT_THROW(inst.AnalogValue(17), Inst::IndexError);
    // None of these indexed members adds a flag, so the flag vector keeps its length.
    EXPECT_EQ(AllFlags(inst).size(), AllFlags(Inst()).size());
}

TEST(clsInstrumentReset, NewInstanceReadsItsDefaults)
{
    // A fresh object reads these defaults, and -101 fills every per-gas value that has no other
    // default.
    Inst inst;
    EXPECT_EQ(inst.UserID(), QString(16, QLatin1Char('-')));
    EXPECT_EQ(inst.StationID(), QString(16, QLatin1Char('-')));
    EXPECT_EQ(inst.SerialNo(), QString(20, QLatin1Char('-')));
    for (int i = 0; i < Inst::kListEntries; ++i) {
        EXPECT_EQ(inst.StationList(i), QString(16, QLatin1Char('-')));
        EXPECT_EQ(inst.UserList(i), QString(16, QLatin1Char('-')));
    }
    EXPECT_EQ(inst.SpecType(), QStringLiteral("0"));
    EXPECT_EQ(inst.CalInitialGo(), -1);
    EXPECT_EQ(inst.BumpInitialGo(), -1);
    EXPECT_EQ(inst.BumpTime(), 2);
    EXPECT_EQ(inst.MainteDays(), 365);
    EXPECT_EQ(inst.CalLimit(), 1);
    EXPECT_EQ(inst.ZeroFollower(0), 1);
    EXPECT_EQ(inst.ZeroSuppress(1), 0);
    for (int g = 0; g < 2; ++g) {
        EXPECT_FALSE(inst.GasEnabled(g));
        EXPECT_EQ(inst.gasName(g), QString());
        EXPECT_EQ(inst.GasPoint(g), -101);
        EXPECT_EQ(inst.Warning(g), -101.0f);
        EXPECT_EQ(inst.CalibDate(g), -101.0);
        EXPECT_EQ(inst.GasUnit_l(g), QStringLiteral("-101"));
        EXPECT_EQ(inst.MainteDate(g), QStringLiteral("000101"));
    }
    const auto flags = AllFlags(inst);
    EXPECT_EQ(flags, std::vector<bool>(flags.size(), false));
}

TEST(clsInstrumentReset, PasswordsAreMaskedInDisplayValues)
{
    Inst inst;
    // DisplayValue masks the three password members as ****, while their getters still return the
    // real defaults and other members show their value.
    EXPECT_EQ(inst.DisplayValue(Inst::Member::UserPassword2), QStringLiteral("****"));
    EXPECT_EQ(inst.DisplayValue(Inst::Member::MaintePassword), QStringLiteral("****"));
    EXPECT_EQ(inst.DisplayValue(Inst::Member::PasswordStr), QStringLiteral("****"));
    EXPECT_EQ(inst.DisplayValue(Inst::Member::MainteDays), QStringLiteral("365"));
    EXPECT_EQ(inst.UserPassword2(), InstrumentDefaults::UserPassword());
    EXPECT_EQ(inst.MaintePassword(), InstrumentDefaults::MaintePassword());
}

TEST(clsInstrumentReset, ClearDatasKeepsTheUntouchedMembers)
{
    Inst inst;
    inst.SetFailLine(QStringLiteral("HC,R"));
    inst.SetImportFlag(3);
    inst.SetSUM(QStringLiteral("ABCD"));
    inst.SetRomNumber(12345);
    inst.SetBumpLimit(30);
    inst.SetAlarmH(0, 40.0f);
    inst.SetAlarmLoLimit(1, 5.0f);
    inst.SetBumpDates(0, 44000.0);
    inst.SetLogMax(1, 9.0f);
    inst.SetLI_Name(0, 3, QStringLiteral("CH4"));
    inst.SetFlowLevel(4);
    inst.SetMessageString(QStringLiteral("msg"));
    inst.SetCommFlags(true);
    inst.SetKey(QStringLiteral("k"));
    inst.SetIntervals(60);
    inst.SetWarning(2, 7.0f);
    inst.SetStationList(5, QStringLiteral("S5"));

    // ClearDatas keeps fail line, import flag, SUM, bump limit, alarm values, bump dates, log
    // values, library rows and record 2. It resets RomNumber, message, comm flags, key, intervals
    // and list entries, and it lowers the Interval and list flags.
    inst.ClearDatas();
    EXPECT_EQ(inst.FailLine(), QStringLiteral("HC,R"));
    EXPECT_EQ(inst.ImportFlag(), 3);
    EXPECT_EQ(inst.SUM(), QStringLiteral("ABCD"));
    EXPECT_EQ(inst.RomNumber(), 0);
    EXPECT_EQ(inst.BumpLimit(), 30);
    EXPECT_EQ(inst.AlarmH(0), 40.0f);
    EXPECT_EQ(inst.AlarmLoLimit(1), 5.0f);
    EXPECT_EQ(inst.BumpDates(0), 44000.0);
    EXPECT_EQ(inst.LogMax(1), 9.0f);
    EXPECT_EQ(inst.LI_Name(0, 3), QStringLiteral("CH4"));
    EXPECT_EQ(inst.Warning(2), 7.0f);  // record 2 is never reset
    EXPECT_EQ(inst.MessageString(), QString());
    EXPECT_FALSE(inst.CommFlags());
    EXPECT_EQ(inst.Key(), QString());
    EXPECT_EQ(inst.Intervals(), 0);
    EXPECT_EQ(inst.StationList(5), QString(16, QLatin1Char('-')));

    // AlarmH and FlowLevel keep their raised flags through ClearDatas.
    EXPECT_TRUE(inst.Change_AlarmH(0));
    EXPECT_TRUE(inst.Change_FlowLevel());
    EXPECT_FALSE(inst.Change_Interval());
    EXPECT_FALSE(inst.Change_StationList(5));
    // A flag kept raised by ClearDatas can still be lowered through its own setter.
    inst.SetChange_AlarmH(0, false);
    EXPECT_FALSE(inst.Change_AlarmH(0));
}

TEST(clsInstrumentReset, SetChangeFlagsSplitsSettingsFromIdsAndLists)
{
    Inst inst;
    // The first argument raises every wide flag except StationID, UserID, FlowLevel and
    // pressOffset, and every gas flag except AlarmH. The list flags stay down.
    inst.SetChangeFlags(true, false);
    for (int f = 0; f < Inst::kFlagCount; ++f) {
        const auto flag = static_cast<Inst::Flag>(f);
        SCOPED_TRACE(Inst::Info(flag).name);
        const bool expected = flag != Inst::Flag::StationID && flag != Inst::Flag::UserID &&
                              flag != Inst::Flag::FlowLevel && flag != Inst::Flag::pressOffset;
        EXPECT_EQ(inst.FlagValue(flag), expected);
    }
    EXPECT_TRUE(inst.Change_SerialNo());
    EXPECT_TRUE(inst.Change_DummySerial());
    EXPECT_TRUE(inst.Change_IRDummySerial());
    EXPECT_TRUE(inst.Change_IsCustom());
    for (int g = 0; g < 2; ++g) {
        for (int f = 0; f < Inst::kGasFlagCount; ++f) {
            const auto flag = static_cast<Inst::GasFlag>(f);
            EXPECT_EQ(inst.FlagValue(flag, g), flag != Inst::GasFlag::AlarmH) << Inst::Info(flag).name;
        }
        EXPECT_TRUE(inst.Change_Zero(g));
    }
    for (int i = 0; i < Inst::kListEntries; ++i) {
        EXPECT_FALSE(inst.Change_StationList(i));
        EXPECT_FALSE(inst.Change_UserList(i));
    }

    // The second argument alone lowers the settings flags and raises StationID, UserID and every
    // list flag.
    inst.SetChangeFlags(false, true);
    EXPECT_FALSE(inst.Change_SerialNo());
    EXPECT_TRUE(inst.Change_StationID());
    EXPECT_TRUE(inst.Change_UserID());
    EXPECT_FALSE(inst.Change_CalGroup());
    EXPECT_FALSE(inst.Change_Warn(1));
    for (int i = 0; i < Inst::kListEntries; ++i) {
        EXPECT_TRUE(inst.Change_StationList(i));
        EXPECT_TRUE(inst.Change_UserList(i));
    }
}

TEST(clsInstrumentReset, SetChangeFlagsCoversTheListedFlagsOnly)
{
    // The flags SetChangeFlags leaves alone, and their number.
    int notCovered = 0;
    int byId = 0;
    for (int f = 0; f < Inst::kFlagCount; ++f) {
        const auto group = Inst::Info(static_cast<Inst::Flag>(f)).group;
        notCovered += group == Inst::FlagGroup::NotCovered;
        byId += group == Inst::FlagGroup::ById;
    }
    EXPECT_EQ(notCovered, 2);
    EXPECT_EQ(byId, 2);
    // The wide flags total 83, of which 2 are ById and 2 NotCovered, and there are 22 gas flags;
    // adding a flag changes these totals.
    EXPECT_EQ(Inst::kFlagCount, 3 + 2 + 76 + 2);
    EXPECT_EQ(Inst::kGasFlagCount, 22);
}

TEST(clsInstrumentLibrary, LookUpFindsTheFirstMatchingRow)
{
    Inst inst;
    inst.SetgasName(0, QStringLiteral("CH4"));
    inst.SetGasFullScale(0, 100.0f);
    inst.SetGasUnit(0, QStringLiteral("%LEL"));
    inst.SetGasEnabled(0, true);
    // GetTableNo returns 1 for an enabled channel with no matching library row.
    EXPECT_EQ(inst.GetTableNo(0), 1);  // empty library: no match

    for (int row : {4, 9}) {
        inst.SetLI_Name(0, row, QStringLiteral("CH4"));
        inst.SetLI_FullScale(0, row, 100.0f);
        inst.SetLI_Unit(0, row, QStringLiteral("%LEL"));
    }
    inst.SetLI_Name(0, 2, QStringLiteral("CH4"));
    inst.SetLI_FullScale(0, 2, 100.001f);  // any difference is no match
    inst.SetLI_Unit(0, 2, QStringLiteral("%LEL"));
    inst.SetLI_Name(0, 3, QStringLiteral("ch4"));  // case matters
    inst.SetLI_FullScale(0, 3, 100.0f);
    inst.SetLI_Unit(0, 3, QStringLiteral("%LEL"));
    // Rows 2 and 3 miss by a tiny full scale and by case, so row 4 is the first exact match of
    // name, full scale and unit, found before row 9.
    EXPECT_EQ(inst.GetTableNo(0), 4);

    inst.SetGasEnabled(0, false);
    // A channel that is not enabled gives 0 whatever its rows hold.
    EXPECT_EQ(inst.GetTableNo(0), 0);

    // A fitted channel with an empty name, full scale 0 and empty unit matches empty row 0.
    inst.SetgasName(1, QString());
    inst.SetGasFullScale(1, 0.0f);
    inst.SetGasUnit(1, QString());
    inst.SetGasEnabled(1, true);
    EXPECT_EQ(inst.GetTableNo(1), 0);

    // Channel indices above 1 and library rows above 30 throw, and so does a negative channel.
    EXPECT_THROW(inst.GetTableNo(3), Inst::IndexError);
    EXPECT_THROW(inst.LI_Name(5, 0), Inst::IndexError);
    EXPECT_THROW(inst.LI_Name(0, 31), Inst::IndexError);
    EXPECT_THROW(inst.SetLI_Point(-1, 0, 1), Inst::IndexError);
}

TEST(clsInstrumentLibrary, ApplyingARowCopiesItWithoutFlags)
{
    Inst inst;
    inst.SetLI_Name(1, 6, QStringLiteral("H2S"));
    inst.SetLI_Name3(1, 6, QStringLiteral("H2S"));
    inst.SetLI_FullScale(1, 6, 30.0f);
    inst.SetLI_Digit(1, 6, 0.1f);
    inst.SetLI_Point(1, 6, 1);
    inst.SetLI_Unit(1, 6, QStringLiteral("ppm"));
    inst.SetTableNo(1, 9);
    inst.SetChange_GasPoint(1, false);

    // SetGetTableNo copies name, full scale, digit, point and unit from row 6 and marks the
    // channel enabled without raising a flag. TableNo keeps 9.
    inst.SetGetTableNo(1, 6);
    EXPECT_EQ(inst.gasName(1), QStringLiteral("H2S"));
    EXPECT_EQ(inst.GasFullScale(1), 30.0f);
    EXPECT_EQ(inst.GasDesit(1), 0.1f);
    EXPECT_EQ(inst.GasPoint(1), 1);
    EXPECT_EQ(inst.GasUnit(1), QStringLiteral("ppm"));
    EXPECT_TRUE(inst.GasEnabled(1));
    EXPECT_EQ(inst.TableNo(1), 9);
    EXPECT_FALSE(inst.Change_GasPoint(1));
    EXPECT_FALSE(inst.Change_GasEnable(1));

    inst.SetGetTableNo(1, 0);  // row 0 is copied but leaves the channel not fitted
    EXPECT_FALSE(inst.GasEnabled(1));
    // A name of ten asterisks is copied across but leaves the channel not fitted, as row 0 does.
    inst.SetLI_Name(1, 7, QString(10, QLatin1Char('*')));
    inst.SetGetTableNo(1, 7);
    EXPECT_FALSE(inst.GasEnabled(1));
    EXPECT_EQ(inst.gasName(1), QString(10, QLatin1Char('*')));
}
