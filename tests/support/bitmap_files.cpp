// In-memory bitmap and icon files for the reader tests.
#include "support/bitmap_files.h"

namespace dubrel::testing {

// Low byte first, and bits above the sixteenth are dropped: 0x12345 is written as 45 23.
void PutU16(TBytes& out, std::uint32_t value) {
  out.push_back(std::uint8_t(value));
  out.push_back(std::uint8_t(value >> 8));
}

void PutU32(TBytes& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// The 12-byte header has 16-bit sides; the others have 32-bit ones. A header between 16 and 40
// bytes keeps only the first five fields, then zeros.
TBytes InfoBytes(const TDibLayout& layout) {
  TBytes out;
  PutU32(out, layout.header_size);
  if (layout.header_size == 12) {
    PutU16(out, std::uint32_t(layout.width));
    PutU16(out, std::uint32_t(layout.height));
    PutU16(out, layout.planes);
    PutU16(out, layout.bits_per_pixel);
  } else {
    // The cast keeps the two's complement bits, so a negative height reaches the file as such: -2
    // becomes FE FF FF FF.
    PutU32(out, std::uint32_t(layout.width));
    PutU32(out, std::uint32_t(layout.height));
    PutU16(out, layout.planes);
    PutU16(out, layout.bits_per_pixel);
    if (layout.header_size >= 40) {
      PutU32(out, layout.compression);
      PutU32(out, 0);     // image size
      PutU32(out, 2835);  // pixels per metre
      PutU32(out, 2835);
      PutU32(out, layout.colors_used);
      PutU32(out, 0);
    }
  }
  std::size_t masks_written = 0;
  // At this point out holds 40 bytes, so a 52-byte header takes three masks and a 56-byte one
  // four. The masks that don't fit keep their order and follow the header.
  if (layout.header_size > 40) {
    for (; masks_written < layout.masks.size() && out.size() < layout.header_size;
         ++masks_written) {
      PutU32(out, layout.masks[masks_written]);
    }
  }
  // Fills what a longer header has left with zeros, so that the remaining masks and the palette
  // start exactly at header_size.
  out.resize(layout.header_size, 0);
  for (; masks_written < layout.masks.size(); ++masks_written)
    PutU32(out, layout.masks[masks_written]);
  for (std::uint32_t rgb : layout.palette) {
    out.push_back(std::uint8_t(rgb));
    out.push_back(std::uint8_t(rgb >> 8));
    out.push_back(std::uint8_t(rgb >> 16));
    // Entries are blue, green, red and a zero byte; the 12-byte header's have three bytes and no
    // filler.
    if (layout.header_size != 12) out.push_back(0);
  }
  return out;
}

TBytes BmpFile(const TDibLayout& layout, std::optional<std::uint32_t> off_bits) {
  const TBytes info = InfoBytes(layout);
  TBytes out = {'B', 'M'};
  PutU32(out, std::uint32_t(14 + info.size() + layout.bits.size()));
  PutU32(out, 0);
  // The file header takes 14 bytes, so a 40-byte information header without masks or palette puts
  // the pixels at 54. An off_bits given by the caller changes this field alone: the bits still
  // follow the information directly.
  PutU32(out, off_bits.value_or(std::uint32_t(14 + info.size())));
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), layout.bits.begin(), layout.bits.end());
  return out;
}

TBytes BottomUpRgbRows(int width, int height,
                       const std::function<std::uint32_t(int x, int y)>& rgb) {
  // Rounds up to a multiple of four: a width of 5 needs 15 bytes and gets 16.
  const std::size_t row_bytes = (std::size_t(width) * 3 + 3) / 4 * 4;
  TBytes out;
  out.reserve(row_bytes * std::size_t(height));
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t row_start = out.size();
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = rgb(x, y);
      out.push_back(std::uint8_t(pixel));
      out.push_back(std::uint8_t(pixel >> 8));
      out.push_back(std::uint8_t(pixel >> 16));
    }
    out.resize(row_start + row_bytes, 0);
  }
  return out;
}

TBytes BottomUpBitRows(int width, int height, const std::function<bool(int x, int y)>& bit) {
  // Whole 32-bit units: 32 pixels take 4 bytes, 33 take 8.
  const std::size_t row_bytes = (std::size_t(width) + 31) / 32 * 4;
  TBytes out;
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t row_start = out.size();
    out.resize(row_start + row_bytes, 0);
    for (int x = 0; x < width; ++x) {
      // The row is already zeroed, so only set bits are written. For x = 10 that is byte 1 with
      // mask 0x20.
      if (bit(x, y)) out[row_start + std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    }
  }
  return out;
}

TBytes BottomUpArgbRows(int width, int height,
                        const std::function<std::uint32_t(int x, int y)>& argb) {
  TBytes out;
  out.reserve(std::size_t(width) * std::size_t(height) * 4);
  for (int y = height - 1; y >= 0; --y) {
    // Four bytes a pixel keep each row aligned without padding.
    for (int x = 0; x < width; ++x) PutU32(out, argb(x, y));
  }
  return out;
}

TBytes RgbBmpFile(int width, int height, const std::function<std::uint32_t(int x, int y)>& rgb) {
  TDibLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bits = BottomUpRgbRows(width, height, rgb);
  return BmpFile(layout);
}

TBytes IconFile(const std::vector<TIconFileImage>& images, std::uint16_t type) {
  TBytes out;
  PutU16(out, 0);
  PutU16(out, type);
  PutU16(out, std::uint32_t(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image, at 38 for two
  // images.
  std::uint32_t at = std::uint32_t(6 + 16 * images.size());
  for (const TIconFileImage& image : images) {
    out.push_back(std::uint8_t(image.width));
    out.push_back(std::uint8_t(image.height));
    out.push_back(std::uint8_t(image.color_count));
    out.push_back(0);
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, image.size.value_or(std::uint32_t(image.data.size())));
    PutU32(out, image.offset.value_or(at));
    // Moves on by the data's real length even when the entry states another size or offset, so
    // later entries that use the default still point at their own data.
    at += std::uint32_t(image.data.size());
  }
  for (const TIconFileImage& image : images)
    out.insert(out.end(), image.data.begin(), image.data.end());
  return out;
}

}  // namespace dubrel::testing
