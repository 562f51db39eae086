// Answers that carry the live state (readings, status, voltage, analog values), the gas
// descriptions and gas library, and the instrument commands with their completion polls.
#include "link/AnswerConversions.h"
#include "link/AnswerRules.h"

#include "core/modGasCommon.h"
#include "core/modMainText.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommonInstrument.h"

#include <array>

namespace {

// A live reading as the instrument writes it: a leading "+", eight "*" or "FAIL".
QString LiveReadingText(const QString& token)
{
    if (token.startsWith(QLatin1Char('+')))
        return token.mid(1);
    if (token == QLatin1String("********") || TrimBlanks(token) == QLatin1String("FAIL"))
        return QStringLiteral("-101");
    return token;
}

bool ReadingsRead(AnswerContext& a)
{
    clsInstrument& inst = a.Instrument();
    std::array<float, 5> values{};
    for (int i = 0; i < 5; ++i) {
        values[size_t(i)] = modMain::TextToSingle(LiveReadingText(a.Token(i)));
        inst.SetLimitValue(i, values[size_t(i)]);
    }
    a.Results().readings = values; // the engine passes them on (Densty)
    return true;
}

bool LiveStateRead(AnswerContext& a)
{
    clsInstrument& inst = a.Instrument();
    inst.SetStatus(a.Token(0));
    inst.SetAlarmNo(a.Token(1));
    inst.SetVolt(answers::LocaleAwareSingle(a.Token(2)));
    for (int i = 3; i <= 7; ++i)
        inst.SetLimitValue(i - 3, answers::LocaleAwareSingle(LiveReadingText(a.Token(i))));
    return true;
}

bool AnalogRead(AnswerContext& a)
{
    a.result = true;
    clsInstrument& inst = a.Instrument();
    for (int i = 0; i < 16; ++i)
        if (answers::IsHex(a, i))
            inst.SetAnalogValue(i, a.Hexadecimal(i));
    return true;
}

bool AckRule(AnswerContext& a)
{
    return a.AckAnswer();
}

bool CompletionPoll(AnswerContext& a)
{
    a.Results().completionAck = a.FirstIsAck();
    return true;
}

// --- gas descriptions and library ------------------------------------------------------------

constexpr int kGasInfoLength = 33;

bool GasInfoRead(AnswerContext& a)
{
    // Cut by position: a record may hold commas.
    const std::array<QString, 2> records = {a.Payload().mid(0, kGasInfoLength),
                                            a.Payload().mid(kGasInfoLength + 1, kGasInfoLength)};
    if (records[0].size() != kGasInfoLength || records[1].size() != kGasInfoLength)
        return false;
    clsInstrument& inst = a.Instrument();
    using GF = clsInstrument::GasFlag;
    for (int16_t gas = 0; gas < 2; ++gas) {
        if (!modGasCommon::ParseGasInfo(records[size_t(gas)], inst, gas))
            throw AnswerFailure{};
        // What was just read counts as unchanged: an empty channel also writes its levels, and
        // a raised flag there would resend them with every later upload. A fitted channel's
        // levels were not read here: an edit of them stays flagged.
        inst.SetFlagValue(GF::GasEnable, gas, false);
        inst.SetFlagValue(GF::GasPoint, gas, false);
        if (records[size_t(gas)] == QString(kGasInfoLength, QLatin1Char('*')))
            for (GF flag : {GF::Warn, GF::Alarm, GF::Stel, GF::Twa, GF::AutoCal})
                inst.SetFlagValue(flag, gas, false);
    }
    return true;
}

bool PlainAnswer(AnswerContext&)
{
    return true;
}

bool LibraryRowRead(AnswerContext& a)
{
    a.result = true;
    clsInstrument& inst = a.Instrument();
    const int gas = a.Hexadecimal(0);
    const int row = a.Hexadecimal(1);
    inst.SetLI_Name3(gas, row, a.Token(2));
    inst.SetLI_Name(gas, row, a.Trimmed(3));
    inst.SetLI_FullScale(gas, row, answers::LocaleAwareSingle(a.Token(4)));
    inst.SetLI_Digit(gas, row, answers::LocaleAwareSingle(a.Token(5)));
    inst.SetLI_Point(gas, row, modGasCommon::DecimalsOfText(a.Token(5)));
    inst.SetLI_Unit(gas, row, a.Trimmed(6));
    return true;
}

bool TableNoRead(AnswerContext& a)
{
    if (!answers::IsHex(a, 0))
        return false;
    clsInstrument& inst = a.Instrument();
    inst.SetHcTableNo(a.Hexadecimal(0));
    inst.SetChange_HcTableNo(false);
    return true;
}

bool TableNoWrite(AnswerContext& a)
{
    return answers::IsHex(a, 0) && a.Hexadecimal(0) == a.Instrument().HcTableNo();
}

} // namespace

void AddLiveAnswers(AnswerRuleTable& table)
{
    table.Add(QStringLiteral("DH,R"), LiveStateRead);
    table.Add(QStringLiteral("DN,R"), ReadingsRead);
    table.Add(QStringLiteral("HA,R"), AnalogRead);
    for (const char* code : {"XC", "XY", "UX"}) {
        table.Add(QLatin1String(code) + QLatin1String(",W"), AckRule);
        table.Add(QLatin1String(code) + QLatin1String(",C"), CompletionPoll);
    }
    table.Add(QStringLiteral("RO,W"), AckRule);
    table.Add(QStringLiteral("GJ,R"), GasInfoRead);
    table.Add(QStringLiteral("GJ,W"), PlainAnswer);
    table.Add(QStringLiteral("LI,R"), LibraryRowRead);
    table.Add(QStringLiteral("LP,R"), TableNoRead);
    table.Add(QStringLiteral("LP,W"), TableNoWrite);
}
