// Bitmap headers, bitmap files and icon files built in memory, for the tests, the
// benchmarks and the end-to-end pictures alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace dubrel::testing {

using TBytes = std::vector<std::uint8_t>;

// An opaque pixel of 0xRRGGBB, as the decoders hand them out.
constexpr std::uint32_t Px(std::uint32_t rgb) { return 0xFF000000u | rgb; }

struct TDibLayout {
  std::uint32_t header_size = 40;  // 12 writes the OS/2 1.x form, with colour triples
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bits_per_pixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t colors_used = 0;
  std::vector<std::uint32_t> masks;    // after a 40-byte header, inside longer ones
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  TBytes bits;
};

// The information header, its masks and its colour table.
TBytes InfoBytes(const TDibLayout& layout);
// A whole .bmp file; off_bits defaults to the end of the colour table.
TBytes BmpFile(const TDibLayout& layout, std::optional<std::uint32_t> off_bits = std::nullopt);

struct TIconFileImage {
  int width = 0;  // as the directory says it (256 is written as 0)
  int height = 0;
  int color_count = 0;
  TBytes data;
  // Where the directory points and the size it gives; by default the data's own.
  std::optional<std::uint32_t> offset = std::nullopt;
  std::optional<std::uint32_t> size = std::nullopt;
};
TBytes IconFile(const std::vector<TIconFileImage>& images, std::uint16_t type = 1);

// Pixel rows as a bitmap stores them: bottom up, each padded to four bytes. The callbacks
// count y from the top. 24 bits a pixel are blue, green, red of 0xRRGGBB; one bit a pixel
// is most significant bit first.
TBytes BottomUpRgbRows(int width, int height,
                       const std::function<std::uint32_t(int x, int y)>& rgb);
TBytes BottomUpBitRows(int width, int height, const std::function<bool(int x, int y)>& bit);
// 32 bits a pixel: blue, green, red, alpha of 0xAARRGGBB.
TBytes BottomUpArgbRows(int width, int height,
                        const std::function<std::uint32_t(int x, int y)>& argb);

// A whole 24-bit .bmp file of the pixels, 0xRRGGBB with y counted from the top.
TBytes RgbBmpFile(int width, int height, const std::function<std::uint32_t(int x, int y)>& rgb);

void PutU16(TBytes& out, std::uint32_t value);
void PutU32(TBytes& out, std::uint32_t value);

}  // namespace dubrel::testing
