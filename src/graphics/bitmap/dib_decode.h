// Pixel decoding of device-independent bitmaps once their header has been read.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/bitmap/dib_header.h"
#include "graphics/image.h"

namespace dubrel {

enum class TDibAlpha {
  Opaque,    // every pixel opaque, as bitmaps are drawn
  Straight,  // 16- and 32-bit pixels keep their alpha, not premultiplied (icons decide later)
};

// info holds the header and its colour table, bits the pixel data. Pixel data that ends
// early leaves the rows it does not reach black; compressed data leaves the pixels it skips
// in the first colour of the table. Throws Exception("Bitmap image is not valid").
TImageData DecodeDibPixels(const TDibHeader& header, std::span<const std::uint8_t> info,
                           std::span<const std::uint8_t> bits, TDibAlpha alpha);

// The run-length encoded forms; header.compression is Rle8 or Rle4.
TImageData DecodeDibRle(const TDibHeader& header, const TDibPalette& palette,
                        std::span<const std::uint8_t> bits);

}  // namespace dubrel
