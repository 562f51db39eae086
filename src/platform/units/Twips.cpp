/*
 * Rounds twips to the nearest pixel: 22 twips give 1, and 23 give 2.
 */
#include "platform/units/Twips.h"

#include <cmath>

namespace twips {

int ToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

}  // namespace twips
