// Device-independent bitmap decoding: the uncompressed pixel formats and the entry point.
#include "graphics/bitmap/dib.h"

#include <algorithm>
#include <bit>

#include "base/exception.h"
#include "graphics/bitmap/dib_decode.h"

namespace dubrel {

namespace {

[[noreturn]] void Invalid() { throw Exception("Bitmap image is not valid"); }

void DecodeIndexedRow(const std::uint8_t* src, std::uint32_t* dst, std::int64_t count,
                      int bits_per_pixel, const TDibPalette& palette) {
  if (bits_per_pixel == 8) {
    for (std::int64_t i = 0; i < count; ++i) dst[i] = palette[src[i]];
    return;
  }
  const int per_byte = 8 / bits_per_pixel;
  const unsigned index_mask = (1u << bits_per_pixel) - 1;
  for (std::int64_t i = 0; i < count; ++i) {
    int shift = 8 - bits_per_pixel * int(i % per_byte + 1);  // leftmost pixel in the high bits
    dst[i] = palette[(src[i / per_byte] >> shift) & index_mask];
  }
}

// Four pixels are three little-endian words (B G R B, G R B G, R B G R), taken apart with
// shifts: several times faster than assembling each pixel from its bytes.
void Decode24Row(const std::uint8_t* src, std::uint32_t* dst, std::int64_t count,
                 std::uint32_t key) {
  std::int64_t i = 0;
  for (; i + 4 <= count; i += 4, src += 12) {
    const std::uint32_t a = ReadU32(src), b = ReadU32(src + 4), c = ReadU32(src + 8);
    dst[i] = ClearedPixel(0xFF000000u | a, key);
    dst[i + 1] = ClearedPixel(0xFF000000u | a >> 24 | b << 8, key);
    dst[i + 2] = ClearedPixel(0xFF000000u | b >> 16 | c << 16, key);
    dst[i + 3] = ClearedPixel(0xFF000000u | c >> 8, key);
  }
  for (; i < count; ++i, src += 3) {
    dst[i] = ClearedPixel(
        0xFF000000u | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0], key);
  }
}

// One colour channel of a bit-field pixel, scaled to the full 0..255 range so that the
// largest value is 255 whatever the channel's width.
class TChannel {
 public:
  explicit TChannel(std::uint32_t mask)
      : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), max_(mask >> shift_) {}
  bool Present() const { return max_ != 0; }
  std::uint32_t Value(std::uint32_t pixel) const {
    if (max_ == 0) return 0;
    return std::uint32_t((std::uint64_t((pixel & mask_) >> shift_) * 255 + max_ / 2) / max_);
  }

 private:
  std::uint32_t mask_;
  int shift_;
  std::uint32_t max_;
};

class TMaskedFormat {
 public:
  TMaskedFormat(const TDibHeader& header, TDibAlpha alpha)
      : red_(header.masks[0]),
        green_(header.masks[1]),
        blue_(header.masks[2]),
        alpha_(header.masks[3]),
        keep_alpha_(alpha == TDibAlpha::Straight),
        plain32_(header.bits_per_pixel == 32 && header.masks[0] == 0x00FF0000 &&
                 header.masks[1] == 0x0000FF00 && header.masks[2] == 0x000000FF &&
                 (!keep_alpha_ || header.masks[3] == 0xFF000000)) {}

  void DecodeRow(const std::uint8_t* src, std::uint32_t* dst, std::int64_t count,
                 int bits_per_pixel, std::uint32_t key) const {
    if (plain32_) {
      // The common layout is already this program's pixel word.
      const std::uint32_t opaque = keep_alpha_ ? 0 : 0xFF000000u;
      for (std::int64_t i = 0; i < count; ++i, src += 4)
        dst[i] = ClearedPixel(ReadU32(src) | opaque, key);
      return;
    }
    const int step = bits_per_pixel / 8;
    for (std::int64_t i = 0; i < count; ++i, src += step) {
      std::uint32_t word = step == 2 ? ReadU16(src) : ReadU32(src);
      std::uint32_t a = keep_alpha_ ? alpha_.Value(word) : 255;
      dst[i] = ClearedPixel(
          a << 24 | red_.Value(word) << 16 | green_.Value(word) << 8 | blue_.Value(word), key);
    }
  }

 private:
  TChannel red_, green_, blue_, alpha_;
  bool keep_alpha_;
  bool plain32_;
};

// The pixel formats stored row by row: indexed, 24-bit and bit fields.
class TRowFormat {
 public:
  TRowFormat(const TDibHeader& header, const TDibPalette& palette, TDibAlpha alpha)
      : depth_(header.bits_per_pixel), palette_(palette), masked_(header, alpha) {}

  // Writes the first `count` pixels of the row, key-coloured ones as 0.
  void Decode(const std::uint8_t* src, std::uint32_t* dst, std::int64_t count,
              std::uint32_t key) const {
    if (depth_ <= 8) {
      DecodeIndexedRow(src, dst, count, depth_, palette_);  // the key is cleared in the palette
    } else if (depth_ == 24) {
      Decode24Row(src, dst, count, key);
    } else {
      masked_.DecodeRow(src, dst, count, depth_, key);
    }
  }

  // Clears the key's entries; indexed rows then need nothing more.
  void ClearInPalette(std::uint32_t key) {
    for (std::uint32_t& entry : palette_) entry = ClearedPixel(entry, key);
  }

 private:
  int depth_;
  TDibPalette palette_;
  TMaskedFormat masked_;
};

// The bytes of the row starting at offset that the data holds.
std::size_t RowBytesPresent(const TDibHeader& header, const TDibBits& bits, std::uint64_t offset) {
  if (offset >= bits.Size()) return 0;
  return std::size_t(std::min<std::uint64_t>(header.Stride(), bits.Size() - offset));
}

// How many pixels of a row that many bytes hold.
std::int64_t PixelsIn(const TDibHeader& header, std::size_t bytes) {
  return std::int64_t(std::min<std::uint64_t>(header.width, bytes * 8 / header.bits_per_pixel));
}

constexpr std::uint32_t kBlack = 0xFF000000u;

// The bottom-left pixel as the rows decode it: black where the data does not reach it.
std::uint32_t BottomLeftPixel(const TDibHeader& header, const TRowFormat& format, TDibBits& bits) {
  const std::uint64_t offset = header.top_down ? (header.height - 1) * header.Stride() : 0;
  std::uint32_t pixel = kBlack;
  const std::size_t present = RowBytesPresent(header, bits, offset);
  if (PixelsIn(header, present) > 0) format.Decode(bits.Bytes(offset, present), &pixel, 1, 0);
  return pixel;
}

TImageData DecodeRows(const TDibHeader& header, TRowFormat& format, TDibBits& bits,
                      std::uint32_t key) {
  const int width = int(header.width);
  const int height = int(header.height);
  const std::uint64_t stride = header.Stride();
  // Data cut short leaves the rest black.
  const std::uint32_t missing = ClearedPixel(kBlack, key);
  TImageData image = TImageData::Undefined(width, height);
  for (int row = 0; row < height; ++row) {
    const std::uint64_t offset = row * stride;
    const std::size_t present = RowBytesPresent(header, bits, offset);
    const std::int64_t count = PixelsIn(header, present);
    std::uint32_t* dst = image.Row(header.top_down ? row : height - 1 - row);
    if (count > 0) format.Decode(bits.Bytes(offset, present), dst, count, key);
    std::fill(dst + count, dst + width, missing);
  }
  return image;
}

TImageData DecodeAnyPixels(const TDibHeader& header, std::span<const std::uint8_t> info,
                           TDibBits& source, TDibAlpha alpha, std::uint32_t* cleared_key) {
  if (header.width * header.height > kMaxPicturePixels) Invalid();
  TDibPalette palette = ReadDibPalette(header, info);
  if (header.compression == TDibCompression::Rle8 || header.compression == TDibCompression::Rle4) {
    // A run may reach anywhere in the data: it is taken whole.
    const std::span<const std::uint8_t> bits(source.Bytes(0, std::size_t(source.Size())),
                                             std::size_t(source.Size()));
    if (cleared_key) {
      *cleared_key = palette[FirstRleIndex(header, bits)];
      for (std::uint32_t& entry : palette) entry = ClearedPixel(entry, *cleared_key);
    }
    return DecodeDibRle(header, palette, bits);
  }
  TRowFormat format(header, palette, alpha);
  std::uint32_t key = 0;
  if (cleared_key) {
    key = *cleared_key = BottomLeftPixel(header, format, source);
    format.ClearInPalette(key);
  }
  return DecodeRows(header, format, source, key);
}

}  // namespace

TImageData DecodeDibPixels(const TDibHeader& header, std::span<const std::uint8_t> info,
                           TDibBits& source, TDibAlpha alpha, std::uint32_t* cleared_key) {
  TImageData image = DecodeAnyPixels(header, info, source, alpha, cleared_key);
  if (alpha == TDibAlpha::Opaque) {
    image.SetKnownAlpha(cleared_key ? TKnownAlpha::OpaqueOrClear : TKnownAlpha::Opaque);
  }
  return image;
}

TImageData DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                     TDibInfo* details) {
  const TDibHeader header = ParseDibHeader(info);
  TImageData image = DecodeDibPixels(header, info, bits, TDibAlpha::Opaque);
  if (details) {
    *details = {int(header.width), int(header.height), header.bits_per_pixel, header.top_down};
  }
  return image;
}

}  // namespace dubrel
