// Screen metrics storage.
#include "base/screen.h"

namespace dubrel {

namespace {
int g_pixels_per_inch = 96;
int g_bits_per_pixel = 24;
}  // namespace

int ScreenPixelsPerInch() { return g_pixels_per_inch; }
int ScreenBitsPerPixel() { return g_bits_per_pixel; }

// Zero or negative input is replaced by the start-up value and not stored, so both getters always
// return a positive number.
void SetScreenMetrics(int pixels_per_inch, int bits_per_pixel) {
  g_pixels_per_inch = pixels_per_inch > 0 ? pixels_per_inch : 96;
  g_bits_per_pixel = bits_per_pixel > 0 ? bits_per_pixel : 24;
}

}  // namespace dubrel
