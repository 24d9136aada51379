// Bitmap-encoded icon images: the colour bitmap, then its AND mask or its own alpha.
#include "graphics/icon/icon_image.h"

#include <algorithm>
#include <cstdlib>

#include "base/exception.h"
#include "graphics/bitmap/dib_decode.h"

namespace dubrel {

namespace {

[[noreturn]] void Fail() { throw Exception("Out of system resources"); }

bool IsPng(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data.size() >= sizeof kSignature && std::equal(kSignature, kSignature + 8, data.data());
}

// A 32-bit image whose fourth bytes are all zero was written before icons had alpha: its
// AND mask says what shows.
bool HasAlpha(const TImageData& image) {
  const std::uint32_t* pixels = image.Data();
  return std::any_of(pixels, pixels + std::size_t(image.Width()) * image.Height(),
                     [](std::uint32_t p) { return p >> 24 != 0; });
}

void Premultiply(TImageData& image) {
  std::uint32_t* pixels = image.Data();
  for (std::size_t i = 0, n = std::size_t(image.Width()) * image.Height(); i < n; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = PremultipliedPixel(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, p >> 24);
  }
}

// Set mask bits hide their pixel. (Where the colour is not black as well, Windows inverts
// the screen there; drawing an image cannot invert, so those pixels stay clear too.)
void ApplyMask(TImageData& image, const std::uint8_t* mask, std::uint64_t stride) {
  for (int row = 0; row < image.Height(); ++row, mask += stride) {
    std::uint32_t* dst = image.Row(image.Height() - 1 - row);
    for (int x = 0; x < image.Width(); ++x) {
      const bool hidden = mask[x / 8] >> (7 - x % 8) & 1;
      dst[x] = hidden ? 0 : dst[x] | 0xFF000000u;
    }
  }
}

TImageData DecodeIconBitmap(std::span<const std::uint8_t> data) {
  TDibHeader header = ParseDibHeader(data);
  // The header's height counts the colour bitmap and the mask below it.
  header.height /= 2;
  if (header.height == 0 || header.top_down || header.compression == TDibCompression::Rle8 ||
      header.compression == TDibCompression::Rle4) {
    Fail();
  }
  const std::uint64_t colors_at = header.PaletteEnd();
  const std::uint64_t colors_size = header.Stride() * header.height;
  const std::uint64_t mask_stride = (std::uint64_t(header.width) + 31) / 32 * 4;
  const std::uint64_t mask_at = colors_at + colors_size;
  if (mask_at > data.size()) Fail();

  TImageData image = DecodeDibPixels(header, data.first(colors_at),
                                     data.subspan(colors_at, colors_size), TDibAlpha::Straight);
  if (header.bits_per_pixel == 32 && HasAlpha(image)) {
    Premultiply(image);  // the mask is not needed, and may even be missing
    return image;
  }
  if (mask_at + mask_stride * header.height > data.size()) Fail();
  ApplyMask(image, data.data() + mask_at, mask_stride);
  return image;
}

}  // namespace

std::optional<TSize> IconImageSize(std::span<const std::uint8_t> data) {
  constexpr std::size_t kPngSizeEnd = 24, kDibSizeEnd = 12;
  auto big_endian = [&](std::size_t at) {
    return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
           std::uint32_t(data[at + 2]) << 8 | data[at + 3];
  };
  auto little_endian = [&](std::size_t at) {
    return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 |
           std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24;
  };
  if (IsPng(data)) {
    if (data.size() < kPngSizeEnd) return std::nullopt;
    const std::uint32_t width = big_endian(16), height = big_endian(20);
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
    return TSize{int(width), int(height)};
  }
  if (data.size() < kDibSizeEnd) return std::nullopt;
  // The height counts the colour rows and the mask rows; the 12-byte header of OS/2 has
  // 16-bit sizes.
  const bool os2 = little_endian(0) == 12;
  const std::int64_t width =
      os2 ? std::int64_t(data[4] | data[5] << 8) : std::int64_t(std::int32_t(little_endian(4)));
  const std::int64_t height =
      os2 ? std::int64_t(data[6] | data[7] << 8) : std::int64_t(std::int32_t(little_endian(8)));
  return TSize{int(std::min<std::int64_t>(std::llabs(width), 0x7FFFFFFF)),
               int(std::min<std::int64_t>(std::llabs(height) / 2, 0x7FFFFFFF))};
}

TImageData DecodeIconImage(std::span<const std::uint8_t> data) {
  if (IsPng(data)) return DecodePng(data);
  try {
    return DecodeIconBitmap(data);
  } catch (const Exception&) {
    Fail();
  }
}

}  // namespace dubrel
