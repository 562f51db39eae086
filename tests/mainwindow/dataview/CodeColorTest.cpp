/*
 * Checks dataview::GetCodeColor against a table of codes paired with a current colour, one
 * expected colour per pair. The cases cover each coloured code, the edges of the coloured ranges
 * and codes between them, which give 0. Some codes hand back the current colour unchanged, and
 * -101 and 0 give light grey only when the current colour is nonzero. The extreme int32 values are
 * included as well.
 */
#include "mainwindow/dataview/CodeColor.h"

#include <gtest/gtest.h>

namespace {

// Red sits in the low byte and blue in bits 16 to 23, so Rgb(255, 0, 0) is 0xFF and Rgb(0, 0, 255)
// is 0xFF0000.
constexpr int32_t Rgb(int32_t r, int32_t g, int32_t b) { return r | (g << 8) | (b << 16); }

constexpr int32_t kRed = Rgb(255, 0, 0);
constexpr int32_t kGrey = Rgb(128, 128, 128);
constexpr int32_t kOlive = Rgb(160, 160, 0);
constexpr int32_t kLight = Rgb(192, 192, 192);

struct ColorCase {
    int32_t code;
    int32_t current;
    int32_t expected;
};

// Every row of the colour table, its edges and the codes between the rows.
TEST(GetCodeColor, GivesTheColourOfEveryStateAndNoneBetween)
{
    const ColorCase cases[] = {
        {-102, 0, Rgb(64, 192, 128)}, {-103, 0, Rgb(255, 128, 0)}, {-104, 0, kRed},
        {-104, kGrey, kRed},          {-105, 0, Rgb(255, 192, 192)}, {-106, 0, Rgb(192, 128, 192)},
        {-107, 0, Rgb(255, 64, 64)},  {-108, 0, Rgb(255, 64, 64)}, {-109, 0, Rgb(255, 64, 64)},
        {-110, 0, Rgb(255, 0, 128)},  {-111, 0, Rgb(200, 200, 200)}, {-112, 0, Rgb(192, 128, 192)},
        {-113, 0, Rgb(200, 200, 200)}, {-114, 0, Rgb(200, 200, 200)},
        {-130, 0, kGrey}, {-140, 0, kGrey}, {-129, 0, 0}, {-141, 0, 0}, {-149, 0, 0},
        {-150, 0, kGrey}, {-157, 0, kGrey}, {-158, 0, 0}, {-159, 0, kGrey}, {-163, 0, kGrey},
        {-164, 0, 0}, {-164, kRed, kRed}, {-165, 0, 0}, {-165, Rgb(1, 2, 3), Rgb(1, 2, 3)},
        {-166, kRed, 0}, {-192, 0, 0}, {-193, 0, kOlive}, {-201, 0, kOlive}, {-202, 0, 0},
        {-209, 0, 0}, {-210, 0, kOlive}, {-211, 0, 0}, {-297, 0, 0}, {-298, 0, kOlive},
        {-299, 0, 0}, {-101, 0, 0}, {-101, kRed, kLight}, {0, 0, 0}, {0, kRed, kLight},
        {-1, kRed, 0}, {-100, 0, 0}, {-115, 0, 0}, {-129, 0, 0}, {12, kRed, 0},
        {INT32_MIN, 0, 0}, {INT32_MAX, kRed, 0},
    };
    // EXPECT_EQ keeps checking after a mismatch, and the streamed code and current colour name
    // each failing case.
    for (const ColorCase& c : cases)
        EXPECT_EQ(dataview::GetCodeColor(c.code, c.current), c.expected)
            << "code " << c.code << " current " << c.current;
}

}  // namespace
