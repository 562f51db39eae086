#pragma once
// Hex Single: eight hexadecimal digits are the four bytes of an IEEE-754 single, most
// significant first ("3F800000" is 1.0).
#include <QString>
#include <optional>

namespace modHexSingle {
// The value, or nothing when the text is not exactly eight hexadecimal digits.
std::optional<float> HexToSingle(const QString& text);
} // namespace modHexSingle
