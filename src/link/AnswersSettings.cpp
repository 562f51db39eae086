// Answers that carry one setting each, the alarm levels of both gases and the allowed ranges.
// They follow a few patterns, so they are rows of tables read by three small rules.
#include "link/AnswerConversions.h"
#include "link/AnswerRules.h"

#include "core/Vb.h"
#include "instrument/clsInstrument.h"

#include <array>
#include <utility>

using answers::FirstDigit;
using answers::FirstDigitEchoMatches;
using answers::IsHex;
using answers::ReadingValue;
using M = clsInstrument::Member;
using F = clsInstrument::Flag;
using GM = clsInstrument::GasMember;
using GF = clsInstrument::GasFlag;

namespace {

// --- one value in token 0 ----------------------------------------------------------------------

enum class Conv {
    Decimal,     // numeric test; decimal integer
    Hex,         // hexadecimal digits; hexadecimal integer
    FirstDigit,  // numeric test; 1 when the first character is "1"
    HexFirst,    // hexadecimal digits; 1 when the first character is "1"
    DecimalHex,  // numeric test; the digits read as hexadecimal
    LongHex,     // hexadecimal digits; up to eight of them
};
enum class Write {
    None,  // the code has no write answer
    Echo,  // the instrument returns the value it took: compared with the model
    FlagEcho, // the echo of an on/off value: "1" for any non-zero value, "0" for 0
    Plain, // accepted without a test
};

struct OptionRow {
    const char* code;
    M member;
    F flag;
    Conv conv;
    bool acceptUnreadable; // a read answer whose token fails the check is still accepted
    Write write;
};

// The rows, in the order of the dispatch table.
constexpr OptionRow kOptions[] = {
    {"AP", M::AlarmMode, F::AlarmMode, Conv::Decimal, false, Write::Echo},
    {"SC", M::CalLimit, F::CalLimit, Conv::Hex, false, Write::Echo},
    {"XP", M::Intervals, F::Interval, Conv::Decimal, false, Write::Echo},
    {"SD", M::DispCalLimit, F::DispCalLimit, Conv::Decimal, false, Write::FlagEcho},
    {"SM", M::CalCheck, F::CalCheck, Conv::Decimal, false, Write::Echo},
    {"AB", M::ABdata, F::ABdata, Conv::Decimal, false, Write::Echo},
    {"XW", M::LogOverWrite, F::LogOverWrite, Conv::Decimal, false, Write::Echo},
    {"XT", M::LcdBackLight, F::LcdBackLight, Conv::Hex, false, Write::Echo},
    {"GT", M::LongLife, F::LongLife, Conv::Hex, false, Write::Echo},
    {"LJ", M::LELType, F::LELType, Conv::Hex, false, Write::Echo},
    {"AM", M::AM, F::AM, Conv::Hex, false, Write::Echo},
    {"U0", M::BLE, F::BLE, Conv::Hex, false, Write::Echo},
    {"U7", M::IrDAany, F::IrDAany, Conv::Hex, false, Write::Echo},
    {"U5", M::LCDInverse, F::LCDInverse, Conv::Hex, false, Write::Echo},
    {"AT", M::AlarmO2, F::AlarmO2, Conv::Decimal, false, Write::Echo},
    {"SJ", M::AutoZero, F::AutoZero, Conv::FirstDigit, false, Write::FlagEcho},
    {"SG", M::DemandZero, F::DemandZero, Conv::FirstDigit, false, Write::FlagEcho},
    {"PG", M::PasswordProtect, F::PasswordProtect, Conv::HexFirst, false, Write::FlagEcho},
    {"BJ", M::DispBumpLimit, F::DispBumpLimit, Conv::FirstDigit, true, Write::FlagEcho},
    {"BK", M::BumpLimit, F::BumpLimit, Conv::Hex, true, Write::Echo},
    {"BL", M::BumpCheck, F::BumpCheck, Conv::Decimal, true, Write::Echo},
    {"PN", M::SpanAllowance, F::SpanAllowance, Conv::Hex, false, Write::Echo},
    {"PM", M::BumpFailBehavior, F::BumpFailBehavior, Conv::Hex, false, Write::Echo},
    {"RA", M::RA, F::RA, Conv::Hex, true, Write::Echo},
    {"AF", M::AlarmOnOff, F::AlarmOnOff, Conv::Decimal, false, Write::Echo},
    {"XL", M::LunchBreak, F::LunchBreak, Conv::Decimal, false, Write::Echo},
    {"U8", M::SettingAtDispOnOff, F::SettingAtDispOnOff, Conv::DecimalHex, false, Write::Echo},
    {"XI", M::DispID, F::DispID, Conv::DecimalHex, false, Write::Echo},
    {"CP", M::FlowLevel, F::FlowLevel, Conv::LongHex, false, Write::Echo},
    {"UL", M::LcdContrast, F::LcdContrast, Conv::Hex, false, Write::Echo},
    {"KL", M::Inverse, F::Inverse, Conv::Decimal, false, Write::Plain},
    // The next five convert without a check: an unreadable token is a fault, which ends the
    // answer as refused, the same outcome as a failed check.
    {"XD", M::RemainTimeDisp, F::RemainTimeDisp, Conv::Decimal, false, Write::Plain},
    {"JZ", M::KeySound, F::KeySound, Conv::Decimal, false, Write::Plain},
    {"UW", M::DateDispType, F::DateDispType, Conv::Decimal, false, Write::Plain},
    {"HF", M::pressOffset, F::pressOffset, Conv::Hex, false, Write::Echo},
    {"HB", M::Battery, F::Battery, Conv::FirstDigit, false, Write::None},
    {"EJ", M::LangType, F::LangType, Conv::Hex, false, Write::Plain},
    {"UO", M::LeakCOdisp, F::LeakCOdisp, Conv::Decimal, false, Write::Plain},
    {"U6", M::autoBackLight, F::autoBackLight, Conv::Decimal, false, Write::Echo},
};

bool Passes(const AnswerContext& a, Conv conv)
{
    switch (conv) {
    case Conv::Decimal:
    case Conv::FirstDigit:
    case Conv::DecimalHex:
        return a.IsNumeric(0);
    case Conv::Hex:
    case Conv::HexFirst:
    case Conv::LongHex:
        return IsHex(a, 0);
    }
    return false;
}

int32_t Convert(const AnswerContext& a, Conv conv)
{
    switch (conv) {
    case Conv::Decimal: return a.Decimal(0);
    case Conv::Hex:
    case Conv::DecimalHex: return a.Hexadecimal(0);
    case Conv::FirstDigit:
    case Conv::HexFirst: return FirstDigit(a, 0);
    case Conv::LongHex: return answers::LongHex(a, 0);
    }
    return 0;
}

template <size_t N>
bool OptionRead(AnswerContext& a)
{
    const OptionRow& row = kOptions[N];
    if (!Passes(a, row.conv))
        return row.acceptUnreadable;
    clsInstrument& inst = a.Instrument();
    inst.SetValue(row.member, Convert(a, row.conv));
    inst.SetFlagValue(row.flag, false);
    return true;
}

template <size_t N>
bool OptionWrite(AnswerContext& a)
{
    const OptionRow& row = kOptions[N];
    if (row.write == Write::Plain)
        return true;
    if (!Passes(a, row.conv))
        return false;
    const int32_t held = a.Instrument().Value(row.member).toInt();
    if (row.write == Write::FlagEcho)
        return FirstDigitEchoMatches(a, 0, held);
    return Convert(a, row.conv) == held;
}

template <size_t... I>
void AddOptions(AnswerRuleTable& table, std::index_sequence<I...>)
{
    ((table.Add(QLatin1String(kOptions[I].code) + QLatin1String(",R"), &OptionRead<I>),
      kOptions[I].write == Write::None
          ? void()
          : table.Add(QLatin1String(kOptions[I].code) + QLatin1String(",W"), &OptionWrite<I>)),
     ...);
}

// --- the levels of both gases --------------------------------------------------------------------

struct LevelRow {
    const char* code;
    GM member;
    GF flag;
};

constexpr LevelRow kLevels[] = {
    {"A1", GM::Warning, GF::Warn}, {"A2", GM::Alarm, GF::Alarm}, {"A3", GM::AlarmH, GF::AlarmH},
    {"AS", GM::Stel, GF::Stel},    {"AW", GM::Twa, GF::Twa},     {"SA", GM::AutoCalib, GF::AutoCal},
};

template <size_t N>
bool LevelRead(AnswerContext& a)
{
    const LevelRow& row = kLevels[N];
    clsInstrument& inst = a.Instrument();
    a.result = true;
    for (int gas = 0; gas < 2; ++gas) {
        if (!a.IsStarsOrNumber(gas)) {
            a.result = false; // this gas keeps its value; the other one is still read
            continue;
        }
        inst.SetValue(row.member, gas, ReadingValue(a, gas));
        inst.SetFlagValue(row.flag, gas, false);
    }
    return a.result;
}

// The instrument returns what it took; only the form of the two values is checked.
bool LevelWrite(AnswerContext& a)
{
    return a.IsStarsOrNumber(0) && a.IsStarsOrNumber(1);
}

// --- allowed ranges: a selector and the bound of both gases -----------------------------------

struct RangeRow {
    const char* code;
    GM low;
    GF lowFlag;
    GM high;
    GF highFlag;
};

constexpr RangeRow kRanges[] = {
    {"B9", GM::AlarmLoLimit, GF::AlarmLoLimit, GM::AlarmHiLimit, GF::AlarmHiLimit},
    {"B8", GM::StelLoLimit, GF::StelLoLimit, GM::StelHiLimit, GF::StelHiLimit},
    {"B7", GM::TWALoLimit, GF::TWALoLimit, GM::TWAHiLimit, GF::TWAHiLimit},
    {"S4", GM::CalLoLimit, GF::CalLoLimit, GM::CalHiLimit, GF::CalHiLimit},
};

// Read and write answers alike store the bounds they carry.
template <size_t N>
bool RangeAnswer(AnswerContext& a)
{
    const RangeRow& row = kRanges[N];
    a.result = true;
    if (!a.IsNumeric(0))
        throw AnswerFailure{};
    const bool low = vb::CDbl(a.Token(0)) == 0.0;
    clsInstrument& inst = a.Instrument();
    for (int i = 1; i <= 2; ++i) {
        inst.SetValue(low ? row.low : row.high, i - 1, ReadingValue(a, i));
        inst.SetFlagValue(low ? row.lowFlag : row.highFlag, i - 1, false);
    }
    return true;
}

template <size_t... I>
void AddLevelsAndRanges(AnswerRuleTable& table, std::index_sequence<I...>)
{
    ((table.Add(QLatin1String(kLevels[I].code) + QLatin1String(",R"), &LevelRead<I>),
      table.Add(QLatin1String(kLevels[I].code) + QLatin1String(",W"), &LevelWrite)),
     ...);
}

template <size_t... I>
void AddRanges(AnswerRuleTable& table, std::index_sequence<I...>)
{
    ((table.Add(QLatin1String(kRanges[I].code) + QLatin1String(",R"), &RangeAnswer<I>),
      table.Add(QLatin1String(kRanges[I].code) + QLatin1String(",W"), &RangeAnswer<I>)),
     ...);
}

} // namespace

void AddSettingAnswers(AnswerRuleTable& table)
{
    AddOptions(table, std::make_index_sequence<std::size(kOptions)>{});
    AddLevelsAndRanges(table, std::make_index_sequence<std::size(kLevels)>{});
    AddRanges(table, std::make_index_sequence<std::size(kRanges)>{});
}
