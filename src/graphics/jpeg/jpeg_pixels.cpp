// In-place conversion of decoded CMYK and palette-index rows.
#include "graphics/jpeg/jpeg_pixels.h"

#include <cstring>

#include "base/image.h"

namespace dubrel {

namespace {

// a * b / 255, rounded to nearest.
std::uint8_t Scale(unsigned a, unsigned b) {
  const unsigned t = a * b + 128;
  return std::uint8_t((t + (t >> 8)) >> 8);
}

}  // namespace

std::uint32_t CmykToPixel(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k,
                          bool inverted) {
  if (!inverted) {
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    k = 255 - k;
  }
  return OpaquePixel(Scale(c, k), Scale(m, k), Scale(y, k));
}

void CmykRowToPixels(std::uint32_t* row, int width, bool inverted) {
  for (int x = 0; x < width; ++x) {
    std::uint8_t cmyk[4];
    std::memcpy(cmyk, &row[x], 4);
    row[x] = CmykToPixel(cmyk[0], cmyk[1], cmyk[2], cmyk[3], inverted);
  }
}

void IndexRowToPixels(std::uint32_t* row, int width, const TJpegPalette& palette) {
  const auto* indices = reinterpret_cast<const std::uint8_t*>(row);
  // From the right: pixel x covers bytes 4x to 4x + 3, never an index left of x.
  for (int x = width - 1; x >= 0; --x) row[x] = palette[indices[x]];
}

}  // namespace dubrel
