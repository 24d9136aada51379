// Decoding of record bitmaps through the shared DIB decoder.
#include "graphics/metafile/record_bitmaps.h"

#include <algorithm>

#include "base/exception.h"
#include "graphics/bitmap/dib.h"
#include "graphics/bitmap/dib_header.h"

namespace dubrel {

namespace {

constexpr std::uint32_t kDibRgbColors = 0;

// The decoder makes every pixel opaque; blends take alpha from the stored fourth bytes.
void TakeStoredAlpha(TImageData& image, const TDibHeader& header,
                     std::span<const std::uint8_t> bits) {
  // Other formats have no plain fourth byte per pixel to read, so their image stays opaque.
  if (header.bits_per_pixel != 32 || header.compression != TDibCompression::Rgb) return;
  std::uint64_t stride = header.Stride();
  // The loop reads rows straight from bits, so data too short for them leave the image opaque
  // instead of being read past their end.
  if (std::uint64_t(image.Height()) * stride > bits.size()) return;
  for (int y = 0; y < image.Height(); ++y) {
    // Image rows run top to bottom: in a bottom-up bitmap of 3 rows, y 0 takes stored row 2.
    std::uint64_t row = header.top_down ? y : image.Height() - 1 - y;
    const std::uint8_t* stored = bits.data() + row * stride;
    std::uint32_t* pixels = image.Row(y);
    for (int x = 0; x < image.Width(); ++x) {
      // Channels above their alpha are not premultiplied colours; hold them to it.
      std::uint32_t alpha = stored[4 * x + 3];
      std::uint32_t argb = alpha << 24;
      // With alpha 100, a channel of 200 becomes 100 and one of 60 stays.
      for (int shift = 0; shift <= 16; shift += 8) {
        argb |= std::min<std::uint32_t>(pixels[x] >> shift & 0xFF, alpha) << shift;
      }
      pixels[x] = argb;
    }
  }
}

}  // namespace

// Edges are summed in 64 bits and then clamped one by one, so a rectangle wholly beyond 2^30
// collapses to no extent instead of wrapping.
TRect SourceRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
  auto held = [](std::int64_t v) {
    constexpr std::int64_t kLimit = std::int64_t(1) << 30;
    return int(std::clamp(v, -kLimit, kLimit));
  };
  return {held(left), held(top), held(left + width), held(top + height)};
}

std::optional<TRecordBitmap> TRecordBitmaps::Decode(std::span<const std::uint8_t> info,
                                                    std::span<const std::uint8_t> bits,
                                                    std::uint32_t usage, bool source_alpha) {
  if (usage != kDibRgbColors) return std::nullopt;
  try {
    TDibHeader header = ParseDibHeader(info);
    std::int64_t pixels = header.width * header.height;
    // A bitmap over the allowance is refused without a charge, so a smaller one after it may still
    // fit.
    if (header.width <= 0 || header.height <= 0 || pixels > pixels_left_) return std::nullopt;
    // Charged before decoding, so a bitmap that then fails still uses up its share.
    pixels_left_ -= pixels;
    TRecordBitmap bitmap;
    bitmap.image = DecodeDib(info, bits);
    if (source_alpha) TakeStoredAlpha(bitmap.image, header, bits);
    bitmap.bottom_up = !header.top_down;
    return bitmap;
  } catch (const Exception&) {
    return std::nullopt;
  }
}

std::optional<TRecordBitmap> TRecordBitmaps::DecodePacked(std::span<const std::uint8_t> packed,
                                                          std::uint32_t usage) {
  if (usage != kDibRgbColors) return std::nullopt;
  try {
    TDibHeader header = ParseDibHeader(packed);
    std::uint64_t info_size = header.PaletteEnd();
    // The split point must lie within the data, as first and subspan require.
    if (info_size > packed.size()) return std::nullopt;
    // Decode parses the header again and charges the allowance, so nothing is charged here. With
    // source_alpha left false, packed bitmaps stay opaque.
    return Decode(packed.first(std::size_t(info_size)), packed.subspan(std::size_t(info_size)),
                  usage);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

}  // namespace dubrel
