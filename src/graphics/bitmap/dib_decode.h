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
// With cleared_key, every pixel of the bottom-left pixel's colour comes out as 0 (fully
// transparent) in the same pass, and that colour is stored there.
TImageData DecodeDibPixels(const TDibHeader& header, std::span<const std::uint8_t> info,
                           std::span<const std::uint8_t> bits, TDibAlpha alpha,
                           std::uint32_t* cleared_key = nullptr);

// The run-length encoded forms; header.compression is Rle8 or Rle4. The palette is used as
// it is, cleared entries included.
TImageData DecodeDibRle(const TDibHeader& header, const TDibPalette& palette,
                        std::span<const std::uint8_t> bits);

// The palette index a run-length stream gives the bottom-left pixel, or 0 when the stream
// skips it.
int FirstRleIndex(const TDibHeader& header, std::span<const std::uint8_t> bits);

// 0 for the key, every other pixel as it is; with key 0 nothing changes.
inline std::uint32_t ClearedPixel(std::uint32_t pixel, std::uint32_t key) {
  return pixel == key ? 0 : pixel;
}

}  // namespace dubrel
