// Twips, the unit of every design position and size and of the grid's column widths: 1/1440
// inch, so 15 twips to a pixel on the 96 dpi screen the designs were drawn for. The one
// conversion between twips and pixels; everything that places a widget by twips goes through it.
#pragma once

namespace twips {

inline constexpr int kTwipsPerPixel = 15;

// The nearest whole pixel (halves away from zero).
int ToPixels(double twips);

inline constexpr int FromPixels(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace twips
