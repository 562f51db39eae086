/*
 * Converts eight hex digits to the float with the same bit pattern.
 */
#include "link/modHexSingle.h"

#include <bit>
#include <cstdint>

namespace modHexSingle {

std::optional<float> HexToSingle(const QString& text)
{
    if (text.size() != 8)
        return std::nullopt;
    // Each character is checked here, before conversion, so that only plain hex digits are
    // accepted.
    for (QChar c : text)
        if (!c.isDigit() && !QStringLiteral("ABCDEFabcdef").contains(c))
            return std::nullopt;
    bool ok = false;
    const uint32_t bits = text.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return std::bit_cast<float>(bits);
}

} // namespace modHexSingle
