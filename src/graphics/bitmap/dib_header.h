// The information header of a device-independent bitmap, read and checked, shared by the
// bitmap file reader, the icon reader and the pixel decoders.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace dubrel {

enum class TDibCompression { Rgb, Rle8, Rle4, BitFields };

struct TDibHeader {
  std::uint32_t size = 0;  // bytes of the information header itself
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, always positive; top_down tells their order
  bool top_down = false;
  int bits_per_pixel = 0;
  TDibCompression compression = TDibCompression::Rgb;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha (bit fields and defaults)

  std::uint64_t palette_offset = 0;   // from the start of the header
  int palette_entry_size = 4;         // 3 for the OS/2 1.x triples
  std::uint64_t palette_entries = 0;  // as declared (or implied by the bit depth)
  // A colour count written in the header must be there in full; an implied one may be cut
  // short, as OS/2 files often are.
  bool palette_explicit = false;

  std::uint64_t PaletteEnd() const { return palette_offset + palette_entries * palette_entry_size; }
  std::uint64_t Stride() const { return (std::uint64_t(width) * bits_per_pixel + 31) / 32 * 4; }
};

// The header sizes in use: OS/2 1.x (12), OS/2 2.x (16 to 64), and the Windows ones.
bool IsKnownDibHeaderSize(std::uint32_t size);

// info holds the header and what follows it (bit-field masks, colour table). Throws
// Exception("Bitmap image is not valid") for anything this program does not decode.
TDibHeader ParseDibHeader(std::span<const std::uint8_t> info);

// The colour table as opaque pixels; entries the table does not hold are black.
using TDibPalette = std::array<std::uint32_t, 256>;
TDibPalette ReadDibPalette(const TDibHeader& header, std::span<const std::uint8_t> info);

inline std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
inline std::int32_t ReadI32(const std::uint8_t* p) { return std::int32_t(ReadU32(p)); }

}  // namespace dubrel
