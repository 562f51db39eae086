// Answers about calibration: zero and span starts and result polls, span data, calibration
// groups, the stations of the latest results, and the latest calibration and bump test.
#include "link/AnswerConversions.h"
#include "link/AnswerRules.h"
#include "link/ZmFrame.h"

#include "core/OleDate.h"
#include "core/Vb.h"
#include "core/modMainText.h"
#include "instrument/clsInstrument.h"

namespace {

bool TwoTokens(AnswerContext& a)
{
    return a.TokenCount() == 2 ? true : answers::FormatError(a);
}

bool AckRule(AnswerContext& a)
{
    return a.AckAnswer();
}

// A two-character result (one character per gas), or SUB while the instrument is still busy.
bool ZeroPoll(AnswerContext& a)
{
    const QString result = a.Trimmed(0);
    if (result.size() == 2) {
        a.Results().zeroResult = result;
        return true;
    }
    if (a.FirstDataChar() == QChar(ZmFrame::SUB)) {
        a.Results().zeroResult.clear();
        return true;
    }
    return answers::ResponseError(a);
}

bool SpanDataRead(AnswerContext& a)
{
    if (a.TokenCount() != 2)
        return answers::FormatError(a);
    clsInstrument& inst = a.Instrument();
    for (int gas = 0; gas < 2; ++gas) {
        inst.SetSpanData(gas, a.HexSingle(gas));
        inst.SetChange_SpanData(gas, false);
    }
    return true;
}

bool SpanResult(AnswerContext& a)
{
    const QString result = a.Trimmed(0);
    a.Results().spanResult = result.size() == 2 ? result : QString();
    return true;
}

bool CalGroupRead(AnswerContext& a)
{
    clsInstrument& inst = a.Instrument();
    for (int i = 0; i < clsInstrument::kCalGroups; ++i)
        inst.SetCalGroup(i, a.Hexadecimal(i));
    inst.SetChange_CalGroup(false);
    return true;
}

bool CalGroupWrite(AnswerContext& a)
{
    const clsInstrument& inst = a.Instrument();
    a.result = true;
    for (int i = 0; i < clsInstrument::kCalGroups; ++i)
        if (inst.CalGroup(i) != a.Hexadecimal(i))
            a.result = false;
    return a.result;
}

template <void (clsInstrument::*Set)(int, const QString&)>
bool StationSerials(AnswerContext& a)
{
    a.result = true;
    for (int gas = 0; gas < 2; ++gas)
        (a.Instrument().*Set)(gas, a.Token(gas));
    return true;
}

// --- latest calibration and bump test --------------------------------------------------------

// A piece of digits as a number; -1 when it is not a number.
int Piece(const QString& text, int at)
{
    const QString piece = text.mid(at, 2);
    if (!vb::IsNumeric(piece))
        return -1;
    try {
        return vb::CInt(vb::CDbl(piece));
    } catch (const std::exception&) {
        return -1;
    }
}

// No "-" anywhere and a number: its value; otherwise no value.
float ResultValue(const QString& token)
{
    if (token.contains(QLatin1Char('-')) || !modMain::IsNumericText(token))
        return -101.0f;
    return modMain::TextToSingle(token);
}

struct LatestFields {
    void (clsInstrument::*setDate)(int, const OleDate&);
    void (clsInstrument::*setFirst)(int, const float&);
    void (clsInstrument::*setSecond)(int, const float&);
};

// Per channel: a date YYMMDDhhnnss, then two readings. The time of day is added only to a
// date that was read: a stale date with a fresh time would be a moment that never happened.
template <const LatestFields& Fields>
bool LatestResults(AnswerContext& a)
{
    clsInstrument& inst = a.Instrument();
    for (int gas = 0, k = 0; k <= 5; ++gas, k += 3) {
        const QString stamp = a.Token(k);
        const int yy = Piece(stamp, 0), mm = Piece(stamp, 2), dd = Piece(stamp, 4);
        const OleDate day = yy >= 0 && mm >= 0 && dd >= 0 ? OleDateFromParts(2000 + yy, mm, dd) : kNoDate;
        if (day != kNoDate) {
            OleDate when = day;
            const int hh = Piece(stamp, 6), nn = Piece(stamp, 8), ss = Piece(stamp, 10);
            if (hh >= 0 && nn >= 0 && ss >= 0)
                when = OleDateFromSeconds(OleDateToSeconds(day) + hh * 3600 + nn * 60 + ss);
            (inst.*Fields.setDate)(gas, when);
        }
        (inst.*Fields.setFirst)(gas, ResultValue(a.Token(k + 1)));
        (inst.*Fields.setSecond)(gas, ResultValue(a.Token(k + 2)));
        a.result = true;
    }
    return true;
}

constexpr LatestFields kCalibration{&clsInstrument::SetCalibDate, &clsInstrument::SetCalibBefore, &clsInstrument::SetCalibAfter};
constexpr LatestFields kBumpTest{&clsInstrument::SetBumpDates, &clsInstrument::SetBumpResult, &clsInstrument::SetBumpConcentration};

} // namespace

void AddCalibrationAnswers(AnswerRuleTable& table)
{
    table.Add(QStringLiteral("SZ,R"), TwoTokens);
    table.Add(QStringLiteral("SZ,W"), AckRule);
    table.Add(QStringLiteral("SZ,C"), ZeroPoll);
    table.Add(QStringLiteral("S1,R"), SpanDataRead);
    table.Add(QStringLiteral("S1,D"), TwoTokens);
    table.Add(QStringLiteral("S1,W"), SpanResult);
    table.Add(QStringLiteral("S2,W"), SpanResult);
    table.Add(QStringLiteral("S2,C"), SpanResult);
    table.Add(QStringLiteral("LQ,R"), CalGroupRead);
    table.Add(QStringLiteral("LQ,W"), CalGroupWrite);
    table.Add(QStringLiteral("H1,R"), StationSerials<&clsInstrument::SetQDKCalSno>);
    table.Add(QStringLiteral("H3,R"), StationSerials<&clsInstrument::SetQDKBumpSno>);
    table.Add(QStringLiteral("SO,R"), LatestResults<kCalibration>);
    table.Add(QStringLiteral("BO,R"), LatestResults<kBumpTest>);
}
