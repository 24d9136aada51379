// Decoding of device-independent bitmaps: the pixel part of BMP files, icon images and
// drawing records.
#pragma once

#include <cstdint>
#include <span>

#include "base/image.h"

namespace dubrel {

struct TDibInfo {
  int width;
  int height;
  int bits_per_pixel;
  bool top_down;
};

// info: an information header of any Windows or OS/2 size followed by its bit-field masks
// and colour table; bits: the pixel data. Throws Exception("Bitmap image is not valid") on
// anything it cannot decode. The pixels come out opaque. Pixel data that ends early leaves
// the rest black; pixels a run-length stream skips keep the first colour of the table.
TImageData DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                     TDibInfo* details = nullptr);

}  // namespace dubrel
