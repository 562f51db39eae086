#pragma once
// Conversions the answer rules share beyond the ones AnswerContext offers. Each either tests a
// token (never throws) or converts it (throws AnswerFailure, ending the rule as the failure
// rule says).
#include "link/AnswerRules.h"

#include <QString>
#include <cstdint>

namespace answers {

// "&H" followed by the token passes the numeric test: the token is hexadecimal digits.
bool IsHex(const AnswerContext& a, int i);
// "&H" followed by the token as a 32-bit integer (up to eight digits).
int32_t LongHex(const AnswerContext& a, int i);
// 1 when the token's first character is "1", otherwise 0.
int16_t FirstDigit(const AnswerContext& a, int i);
// The echo of a first-digit flag: the trimmed token reads "1" for a non-zero value, "0" for 0.
bool FirstDigitEchoMatches(const AnswerContext& a, int i, int value);
// modGasCommon::ParseReadingText of the token: a number, or the code its status word stands for.
float ReadingValue(const AnswerContext& a, int i);
// A number text converted by the locale-aware run-time conversion (throws AnswerFailure).
float LocaleAwareSingle(const QString& text);
// The log line of a read or data answer with the wrong number of fields.
bool FormatError(const AnswerContext& a);
// The log line of a write answer that was refused.
bool ResponseError(const AnswerContext& a);

} // namespace answers
