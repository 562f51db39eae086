/*
 * Small token conversions the answer rules share. Errors from the run-time conversions are turned
 * into AnswerFailure, which the parser's catch then ends the rule with.
 */
#include "link/AnswerConversions.h"

#include "core/Vb.h"
#include "core/modGasCommon.h"

#include <exception>

namespace answers {

bool IsHex(const AnswerContext& a, int i)
{
    return vb::IsNumeric(QStringLiteral("&H") + a.Token(i));
}

int32_t LongHex(const AnswerContext& a, int i)
{
    int64_t value = 0;
    // The range check makes a value beyond 32 bits fail instead of being cut to 32 bits.
    if (!vb::ParseHex(QStringLiteral("&H") + a.Token(i), value) || value < INT32_MIN
        || value > INT32_MAX)
        throw AnswerFailure{};
    return int32_t(value);
}

int16_t FirstDigit(const AnswerContext& a, int i)
{
    // Only the first character counts: "10" gives 1, while "01" and an empty token give 0.
    return a.Token(i).startsWith(QLatin1Char('1')) ? 1 : 0;
}

bool FirstDigitEchoMatches(const AnswerContext& a, int i, int value)
{
    return a.Trimmed(i) == (value != 0 ? QLatin1String("1") : QLatin1String("0"));
}

float ReadingValue(const AnswerContext& a, int i)
{
    return modGasCommon::ParseReadingText(a.Token(i));
}

float LocaleAwareSingle(const QString& text)
{
    try {
        return vb::CSng(text);
    } catch (const std::exception&) {
        throw AnswerFailure{};
    }
}

bool FormatError(const AnswerContext& a)
{
    a.Log(QStringLiteral("<<< Format error >>>"));
    return false;
}

bool ResponseError(const AnswerContext& a)
{
    a.Log(QStringLiteral("<<< Response error >>>"));
    return false;
}

} // namespace answers
