// Answers of settings that carry more than one value or follow a rule of their own: stealth,
// bump-test timing, initial-go, the all-gas checks, confirmation, SpecType/SpecNo, zero follower
// and suppression, man-down, passwords, maintenance and sensor dates.
#include "link/AnswerConversions.h"
#include "link/AnswerRules.h"
#include "link/ZmFrame.h"

#include "instrument/clsInstrument.h"

using answers::FirstDigit;
using answers::FirstDigitEchoMatches;
using answers::IsHex;

namespace {

// Accepts any answer without looking at it; the table gives it to write answers whose content is
// not compared with the model.
bool PlainAnswer(AnswerContext&)
{
    return true;
}

// Only token 0 is checked as hexadecimal; token 1 is stored without a check of its own. Clearing
// the change flag marks both values as the instrument's own.
bool StealthRead(AnswerContext& a)
{
    if (!IsHex(a, 0))
        return false;
    clsInstrument& inst = a.Instrument();
    inst.SetStealth(a.Hexadecimal(0));
    inst.SetStealthMoter(a.Hexadecimal(1));
    inst.SetChange_Stealth(false);
    return true;
}

// Only token 0 is compared with the model; token 1 is ignored.
bool StealthWrite(AnswerContext& a)
{
    return IsHex(a, 0) && a.Hexadecimal(0) == a.Instrument().Stealth();
}

// Exactly four tokens are required. The first three are read as hexadecimal and the fourth as
// decimal, with no per-token check, and each change flag is cleared right after its value is set.
bool BumpTimingRead(AnswerContext& a)
{
    if (a.TokenCount() != 4)
        return false;
    clsInstrument& inst = a.Instrument();
    inst.SetBumpTime(a.Hexadecimal(0));
    inst.SetChange_BumpTime(false);
    inst.SetBumpThreshold(a.Hexadecimal(1));
    inst.SetChange_BumpThreshold(false);
    inst.SetBumpFailCalTime(a.Hexadecimal(2));
    inst.SetChange_BumpFailCalTime(false);
    inst.SetBumpFailAfter(a.Decimal(3));
    inst.SetChange_BumpFailAfter(false);
    return true;
}

// An instrument that refuses the request leaves both settings on (-1) and marked; the upload
// never sends -1, so they stay as the instrument has them.
bool InitialGoRead(AnswerContext& a)
{
    clsInstrument& inst = a.Instrument();
    if (a.TokenCount() != 2) {
        // Any answer that has the wrong token count and does not begin with NAK is refused, and
        // the model is left untouched.
        if (a.FirstDataChar() != QChar(ZmFrame::NAK))
            return false;
        inst.SetBumpInitialGo(-1);
        inst.SetCalInitialGo(-1);
        return true;
    }
    inst.SetBumpInitialGo(a.Hexadecimal(0));
    inst.SetChange_BumpInitialGo(false);
    inst.SetCalInitialGo(a.Hexadecimal(1));
    inst.SetChange_CalInitialGo(false);
    return true;
}

// A token that is not a number reads as -1 (the check is on).
template <void (clsInstrument::*Set)(const int16_t&), void (clsInstrument::*SetFlag)(bool)>
bool AllGasCheckRead(AnswerContext& a)
{
    // The answer is never refused, and the flag is cleared even when -1 is stored.
    clsInstrument& inst = a.Instrument();
    (inst.*Set)(a.IsNumeric(0) ? a.Decimal(0) : int16_t(-1));
    (inst.*SetFlag)(false);
    return true;
}

bool ConfirmationRead(AnswerContext& a)
{
    // Only token 0 is checked, but token 1 is stored as well.
    if (!IsHex(a, 0))
        return false;
    clsInstrument& inst = a.Instrument();
    inst.SetConfirmation(a.Hexadecimal(0));
    inst.SetConfirmationTime(a.Hexadecimal(1)); // its flag stays as the set left it
    inst.SetChange_Confirmation(false);
    return true;
}

bool ConfirmationWrite(AnswerContext& a)
{
    // Only the first value is compared; the time in token 1 is not.
    return IsHex(a, 0) && a.Hexadecimal(0) == a.Instrument().Confirmation();
}

bool SpecTypeRead(AnswerContext& a)
{
    // The text must be exactly "1" or "0", and it is stored as text, not as a number.
    const QString t = a.Token(0);
    if (t != QLatin1String("1") && t != QLatin1String("0"))
        return false;
    clsInstrument& inst = a.Instrument();
    inst.SetSpecType(t);
    inst.SetChange_SpecType(false);
    return true;
}

bool SpecTypeWrite(AnswerContext& a)
{
    // The raw token text is compared with the stored text.
    return a.Token(0) == a.Instrument().SpecType();
}

bool SpecNoRead(AnswerContext& a)
{
    // There is no check and no refusal: whatever token 0 holds, trimmed, becomes the model's
    // value.
    clsInstrument& inst = a.Instrument();
    inst.SetSpecNo(a.Trimmed(0));
    inst.SetChange_SpecNo(false);
    return true;
}

bool SpecNoWrite(AnswerContext& a)
{
    // Both sides are trimmed, so padding blanks on either side do not make the echo a mismatch.
    return a.Trimmed(0) == TrimBlanks(a.Instrument().SpecNo());
}

template <void (clsInstrument::*Set)(int, int16_t), void (clsInstrument::*SetFlag)(bool)>
bool PairRead(AnswerContext& a)
{
    // A wrong token count goes through FormatError, and its result is returned as the answer's
    // result. Non-numeric tokens refuse the answer before the model is touched.
    if (a.TokenCount() != 2)
        return answers::FormatError(a);
    if (!a.IsNumeric(0) || !a.IsNumeric(1))
        return false;
    clsInstrument& inst = a.Instrument();
    (inst.*Set)(0, a.Decimal(0));
    (inst.*Set)(1, a.Decimal(1));
    (inst.*SetFlag)(false);
    return true;
}

bool PairWrite(AnswerContext& a)
{
    // The values are not compared; only the count of tokens decides.
    return a.TokenCount() == 2 ? true : answers::ResponseError(a);
}

bool ManDownRead(AnswerContext& a)
{
    // Neither the token count nor the form of any token is checked. Tokens 0 and 1 are read as
    // decimal and tokens 2 to 4 as hexadecimal.
    a.result = true;
    clsInstrument& inst = a.Instrument();
    inst.SetPanic(a.Decimal(0));
    inst.SetChange_Panic(false);
    inst.SetManDown(a.Decimal(1));
    inst.SetChange_ManDown(false);
    inst.SetManDown1(a.Hexadecimal(2));
    inst.SetChange_ManDown1(false);
    inst.SetManDown2(a.Hexadecimal(3));
    inst.SetChange_ManDown2(false);
    inst.SetManDown3(a.Hexadecimal(4));
    inst.SetChange_ManDown3(false);
    return true;
}

// --- passwords and maintenance ---------------------------------------------------------------

template <bool Maintenance>
bool PasswordRead(AnswerContext& a)
{
    // Only token 0 is tested; the password in token 1 is stored exactly as received.
    if (!a.IsNumeric(0))
        return false;
    clsInstrument& inst = a.Instrument();
    if (Maintenance) {
        inst.SetUseMaintePassword(FirstDigit(a, 0));
        inst.SetChange_UseMaintePassword(false);
        inst.SetMaintePassword(a.Token(1));
        inst.SetChange_MaintePassword(false);
    } else {
        inst.SetUseUserPassword(FirstDigit(a, 0));
        inst.SetChange_UseUserPassword(false);
        inst.SetUserPassword2(a.Token(1));
        inst.SetChange_UserPassword2(false);
    }
    return true;
}

bool MaintePasswordWrite(AnswerContext& a)
{
    if (!a.IsNumeric(0))
        return false;
    const clsInstrument& inst = a.Instrument();
    // Token 1 is trimmed before the compare, but the stored password is not.
    return FirstDigitEchoMatches(a, 0, inst.UseMaintePassword())
           && a.Trimmed(1) == inst.MaintePassword();
}

bool MaintenanceRead(AnswerContext& a)
{
    // A wrong count is handed to FormatError. Token 0 is hexadecimal and the other three are
    // decimal, all converted without a check.
    if (a.TokenCount() != 4)
        return answers::FormatError(a);
    clsInstrument& inst = a.Instrument();
    inst.SetMainteDays(a.Hexadecimal(0));
    inst.SetChange_MainteDays(false);
    inst.SetMainteDisp(a.Decimal(1));
    inst.SetChange_MainteDisp(false);
    inst.SetMainteAct(a.Decimal(2));
    inst.SetChange_MainteAct(false);
    inst.SetMainteCheck(a.Decimal(3));
    inst.SetChange_MainteCheck(false);
    return true;
}

// Read and write answers alike: the dates are stored as the instrument sends them.
template <bool Sensor>
bool DatesAnswer(AnswerContext& a)
{
    // Sensor answers carry three dates and maintenance answers carry two. Any other count refuses
    // the answer before anything is stored.
    const int count = Sensor ? 3 : 2;
    if (a.TokenCount() != count)
        return false;
    clsInstrument& inst = a.Instrument();
    // Date i is taken from token i as text, without a check of its form.
    for (int i = 0; i < count; ++i) {
        if (Sensor) {
            inst.SetSensorDate(i, a.Token(i));
            inst.SetChange_SensorDate(i, false);
        } else {
            inst.SetMainteDate(i, a.Token(i));
            inst.SetChange_MainteDate(i, false);
        }
    }
    return true;
}

} // namespace

// Each code gets a rule under "code,R" and another under "code,W". For PS and W9 the read and
// write rules are the same function, so a write echo also overwrites the model.
void AddOptionAnswers(AnswerRuleTable& table)
{
    table.Add(QStringLiteral("B0,R"), StealthRead);
    table.Add(QStringLiteral("B0,W"), StealthWrite);
    table.Add(QStringLiteral("BU,R"), BumpTimingRead);
    table.Add(QStringLiteral("BU,W"), PlainAnswer);
    table.Add(QStringLiteral("OI,R"), InitialGoRead);
    table.Add(QStringLiteral("OI,W"), PlainAnswer);
    table.Add(QStringLiteral("BW,R"),
              AllGasCheckRead<&clsInstrument::SetBumpCheckALL, &clsInstrument::SetChange_BumpCheckALL>);
    table.Add(QStringLiteral("BW,W"), PlainAnswer);
    table.Add(QStringLiteral("SW,R"),
              AllGasCheckRead<&clsInstrument::SetCalCheckALL, &clsInstrument::SetChange_CalCheckALL>);
    table.Add(QStringLiteral("SW,W"), PlainAnswer);
    table.Add(QStringLiteral("XB,R"), ConfirmationRead);
    table.Add(QStringLiteral("XB,W"), ConfirmationWrite);
    table.Add(QStringLiteral("UJ,R"), SpecTypeRead);
    table.Add(QStringLiteral("UJ,W"), SpecTypeWrite);
    table.Add(QStringLiteral("BS,R"), SpecNoRead);
    table.Add(QStringLiteral("BS,W"), SpecNoWrite);
    table.Add(QStringLiteral("UZ,R"),
              PairRead<&clsInstrument::SetZeroFollower, &clsInstrument::SetChange_ZeroFollower>);
    table.Add(QStringLiteral("UZ,W"), PairWrite);
    table.Add(QStringLiteral("US,R"),
              PairRead<&clsInstrument::SetZeroSuppress, &clsInstrument::SetChange_ZeroSuppress>);
    table.Add(QStringLiteral("US,W"), PairWrite);
    table.Add(QStringLiteral("AN,R"), ManDownRead);
    table.Add(QStringLiteral("AN,W"), PlainAnswer);
    table.Add(QStringLiteral("MP,R"), PasswordRead<true>);
    table.Add(QStringLiteral("MP,W"), MaintePasswordWrite);
    table.Add(QStringLiteral("MO,R"), PasswordRead<false>);
    table.Add(QStringLiteral("MO,W"), PlainAnswer);
    table.Add(QStringLiteral("MR,R"), MaintenanceRead);
    table.Add(QStringLiteral("MR,W"), PlainAnswer);
    table.Add(QStringLiteral("PS,R"), DatesAnswer<false>);
    table.Add(QStringLiteral("PS,W"), DatesAnswer<false>);
    table.Add(QStringLiteral("W9,R"), DatesAnswer<true>);
    table.Add(QStringLiteral("W9,W"), DatesAnswer<true>);
}
