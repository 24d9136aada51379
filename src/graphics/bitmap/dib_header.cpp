// Reading and checking device-independent bitmap information headers and colour tables.
#include "graphics/bitmap/dib_header.h"

#include <algorithm>
#include <bit>

#include "base/exception.h"

namespace dubrel {

namespace {

[[noreturn]] void Invalid() { throw Exception("Bitmap image is not valid"); }

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Compression codes as written in the header. OS/2 2.x files use 3 and 4 for Huffman and
// RLE24, which this program does not decode, so only the Windows headers read them as bit
// fields.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;

// A 64-byte header is long enough for its compression code to be read, so without this test its
// code 3 would be taken for bit fields; with it, the image ends in Invalid().
bool IsOs2Header(std::uint32_t size) { return size == 16 || size == 64; }

// Shifts the lowest set bit down to bit 0, after which a single run of ones has no bit in common
// with itself plus one. 0x03E0 becomes 0x1F, and 0x1F & 0x20 is 0; 0x0500 becomes 5, and 5 & 6 is
// 4, so it is refused.
bool IsContiguous(std::uint32_t mask) {
  // An absent channel is allowed, and must leave here: countr_zero would give 32, an undefined
  // shift.
  if (mask == 0) return true;
  std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

void ReadMasks(TDibHeader& header, std::span<const std::uint8_t> info, std::uint32_t code) {
  int count = code == kBiAlphaBitFields ? 4 : 3;
  std::uint64_t at = header.size;
  if (header.size == kInfoHeaderSize) {
    header.palette_offset += 4 * count;  // the masks follow the short header
  } else {
    at = kInfoHeaderSize;  // later headers carry the masks in themselves
    // From offset 40, three masks end at byte 52 and four at 56, so a 52-byte header has no room
    // for alpha.
    count = header.size >= 56 ? 4 : 3;
  }
  if (at + 4 * count > info.size()) Invalid();
  for (int i = 0; i < count; ++i) header.masks[i] = ReadU32(info.data() + at + 4 * i);

  // In a 16-bit image a mask may not reach beyond the pixel's own bits.
  std::uint64_t limit = header.bits_per_pixel == 32 ? 0xFFFFFFFFu : 0xFFFFu;
  for (std::uint32_t mask : header.masks) {
    if (mask > limit || !IsContiguous(mask)) Invalid();
  }
}

void SetDefaultMasks(TDibHeader& header) {
  if (header.bits_per_pixel == 16) {
    header.masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else if (header.bits_per_pixel == 32) {
    header.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  }
}

}  // namespace

bool IsKnownDibHeaderSize(std::uint32_t size) {
  switch (size) {
    case 12:
    case 16:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124: return true;
    default: return false;
  }
}

TDibHeader ParseDibHeader(std::span<const std::uint8_t> info) {
  if (info.size() < 4) Invalid();
  TDibHeader header;
  header.size = ReadU32(info.data());
  // The whole header must be present, since the fields below are read at fixed offsets without
  // further checks.
  if (!IsKnownDibHeaderSize(header.size) || info.size() < header.size) Invalid();
  const std::uint8_t* p = info.data();

  int planes;
  std::uint32_t code = kBiRgb;
  std::uint32_t colors_used = 0;
  if (header.size == kCoreHeaderSize) {
    header.width = ReadU16(p + 4);
    header.height = ReadU16(p + 6);
    planes = ReadU16(p + 8);
    header.bits_per_pixel = ReadU16(p + 10);
    header.palette_entry_size = 3;
  } else {
    header.width = ReadI32(p + 4);
    header.height = ReadI32(p + 8);
    planes = ReadU16(p + 12);
    header.bits_per_pixel = ReadU16(p + 14);
    // A 16-byte header stops before these fields, so it keeps the defaults: uncompressed, with an
    // implied colour count.
    if (header.size >= kInfoHeaderSize) {
      code = ReadU32(p + 16);
      colors_used = ReadU32(p + 32);
    }
  }
  if (header.height < 0) {
    header.top_down = true;
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated.
    header.height = -header.height;
  }
  // Must come before ReadMasks, which moves the offset past any masks that follow the header.
  header.palette_offset = header.size;

  if (planes != 1 || header.width <= 0 || header.height == 0) Invalid();
  switch (header.bits_per_pixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: Invalid();
  }

  // The run-length decoder fills rows from the bottom up, so a compressed top-down image falls
  // through to Invalid().
  const bool rle_allowed = !header.top_down;
  if (code == kBiRle8 && header.bits_per_pixel == 8 && rle_allowed) {
    header.compression = TDibCompression::Rle8;
  } else if (code == kBiRle4 && header.bits_per_pixel == 4 && rle_allowed) {
    header.compression = TDibCompression::Rle4;
  } else if ((code == kBiBitFields || code == kBiAlphaBitFields) && !IsOs2Header(header.size) &&
             (header.bits_per_pixel == 16 || header.bits_per_pixel == 32)) {
    header.compression = TDibCompression::BitFields;
    ReadMasks(header, info, code);
  } else if (code == kBiRgb) {
    SetDefaultMasks(header);
  } else {
    Invalid();
  }

  // Deeper pixels need no colour table, but one may still be written and take up room.
  header.palette_explicit = colors_used != 0;
  // With no count written, 4 bits per pixel imply 16 entries and 24 imply none.
  header.palette_entries =
      colors_used != 0 || header.bits_per_pixel > 8 ? colors_used : 1u << header.bits_per_pixel;
  return header;
}

TDibPalette ReadDibPalette(const TDibHeader& header, std::span<const std::uint8_t> info) {
  TDibPalette palette;
  palette.fill(0xFF000000u);
  if (header.bits_per_pixel > 8) return palette;

  std::uint64_t present = 0;
  // Guards the unsigned subtraction, which would wrap if the data ended before the table.
  if (info.size() > header.palette_offset) {
    present = (info.size() - header.palette_offset) / header.palette_entry_size;
  }
  if (header.palette_explicit && present < header.palette_entries) Invalid();
  // Limiting by depth keeps writes inside the palette: an 8-bit image declaring 300 colours must
  // hold all 300, but 256 are read.
  std::uint64_t count = std::min<std::uint64_t>(
      {present, header.palette_entries, std::uint64_t(1) << header.bits_per_pixel});
  const std::uint8_t* entry = info.data() + header.palette_offset;
  for (std::uint64_t i = 0; i < count; ++i, entry += header.palette_entry_size) {
    // Entries are stored blue, green, red; a fourth byte is skipped.
    palette[i] =
        0xFF000000u | std::uint32_t(entry[2]) << 16 | std::uint32_t(entry[1]) << 8 | entry[0];
  }
  return palette;
}

}  // namespace dubrel
