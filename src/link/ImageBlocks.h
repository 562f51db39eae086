#pragma once
// The memory image as the transfers fetch it: its size, its 256-byte blocks, and a block's
// number as the instrument's commands spell it.
#include <QString>

#include <cstdint>

namespace image_blocks {

inline constexpr qint64 kImageSize = 0x20000;
inline constexpr qint64 kBlockSize = 256;
inline constexpr int16_t kLastBlock = int16_t(kImageSize / kBlockSize - 1); // 511

// Four upper-case hexadecimal digits ("01FF").
inline QString Hex4(int value)
{
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace image_blocks
