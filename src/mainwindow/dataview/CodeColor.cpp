/*
 * Maps a state code to a cell colour: range tests come first, then single codes in a switch, and
 * every colour is built by Rgb so that red sits in the lowest byte.
 */
#include "mainwindow/dataview/CodeColor.h"

namespace dataview {

namespace {

// Example: Rgb(255, 128, 0) gives 0x0080FF. No channel is masked, so each argument must be within
// 0..255.
constexpr int32_t Rgb(int32_t red, int32_t green, int32_t blue)
{
    return red | (green << 8) | (blue << 16);
}

constexpr bool Between(int32_t code, int32_t low, int32_t high)
{
    return code >= low && code <= high;
}

}  // namespace

int32_t GetCodeColor(int32_t code, int32_t current)
{
    // These range tests run before the switch, so a code they cover never reaches it. Both ends
    // count: -201 and -193 are olive.
    if (code == -298 || code == -210 || Between(code, -201, -193))
        return Rgb(160, 160, 0);
    if (code == -165 || code == -164)
        return current;
    if (Between(code, -163, -159) || Between(code, -157, -150) || Between(code, -140, -130))
        return Rgb(128, 128, 128);
    switch (code) {
    case -114:
    case -113:
    case -111:
        return Rgb(200, 200, 200);
    case -112:
    case -106:
        return Rgb(192, 128, 192);
    case -110:
        return Rgb(255, 0, 128);
    case -109:
    case -108:
    case -107:
        return Rgb(255, 64, 64);
    case -105:
        return Rgb(255, 192, 192);
    case -104:
        return Rgb(255, 0, 0);
    case -103:
        return Rgb(255, 128, 0);
    case -102:
        return Rgb(64, 192, 128);
    case -101:
    case 0:
        // -101 is the no-value reading of a sample or event, so an empty reading is treated like a
        // zero.
        return current != 0 ? Rgb(192, 192, 192) : 0;
    default:
        return 0;
    }
}

}  // namespace dataview
