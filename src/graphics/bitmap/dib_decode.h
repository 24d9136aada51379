// Pixel decoding of device-independent bitmaps once their header has been read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/image.h"
#include "graphics/bitmap/dib_header.h"

namespace dubrel {

enum class TDibAlpha {
  Opaque,    // every pixel opaque, as bitmaps are drawn
  Straight,  // 16- and 32-bit pixels keep their alpha, not premultiplied (icons decide later)
};

// Pixel data to decode: in memory, or read from a file a piece at a time so that a large
// file is never held whole beside its pixels.
class TDibBits {
 public:
  virtual ~TDibBits() = default;
  // The bytes of pixel data there are; fewer than the rows take when the data end early.
  virtual std::uint64_t Size() const = 0;
  // count bytes from offset on, all within Size(); valid until the next call.
  virtual const std::uint8_t* Bytes(std::uint64_t offset, std::size_t count) = 0;
};

// Pixel data held whole in memory.
class TDibBitsInMemory : public TDibBits {
 public:
  explicit TDibBitsInMemory(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  const std::uint8_t* Bytes(std::uint64_t offset, std::size_t) override {
    return bytes_.data() + offset;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// info holds the header and its colour table, bits the pixel data. Pixel data that ends
// early leaves the rows it does not reach black; compressed data leaves the pixels it skips
// in the first colour of the table. Throws Exception("Bitmap image is not valid").
// With cleared_key, every pixel of the bottom-left pixel's colour comes out as 0 (fully
// transparent) in the same pass, and that colour is stored there. With TDibAlpha::Opaque the
// image knows its alpha: opaque, or opaque or clear with cleared_key.
TImageData DecodeDibPixels(const TDibHeader& header, std::span<const std::uint8_t> info,
                           TDibBits& bits, TDibAlpha alpha, std::uint32_t* cleared_key = nullptr);
inline TImageData DecodeDibPixels(const TDibHeader& header, std::span<const std::uint8_t> info,
                                  std::span<const std::uint8_t> bits, TDibAlpha alpha,
                                  std::uint32_t* cleared_key = nullptr) {
  TDibBitsInMemory whole(bits);
  return DecodeDibPixels(header, info, whole, alpha, cleared_key);
}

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
