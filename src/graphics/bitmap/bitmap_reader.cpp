// Reading bitmap files: the file header, where the pixels start, then the decoder.
#include "graphics/bitmap/bitmap_reader.h"

#include <algorithm>

#include "graphics/bitmap/dib_decode.h"
#include "base/exception.h"

namespace dubrel {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

// Where the pixel data starts. The file header's offset is used when it points past the
// headers and into the file; several writers get it wrong (pointing into the headers, or
// nowhere), and then the pixels are taken to follow the colour table. An offset inside an
// implied colour table is right more often than the table: OS/2 files often cut it short.
std::uint64_t PixelOffset(const TDibHeader& header, std::uint32_t declared,
                          std::uint64_t file_size) {
  const std::uint64_t headers_end = kFileHeaderSize + header.palette_offset;
  const std::uint64_t palette_end = kFileHeaderSize + header.PaletteEnd();
  const bool table_needed = header.bits_per_pixel <= 8 && header.palette_explicit;
  const bool sane = declared >= headers_end && declared < file_size &&
                    !(table_needed && declared < palette_end);
  return sane ? declared : std::min(palette_end, file_size);
}

}  // namespace

std::unique_ptr<TGraphic> ReadBitmap(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::make_unique<TBitmap>();
  if (bytes.size() < kFileHeaderSize) throw Exception("Stream read error");
  if (bytes[0] != 'B' || bytes[1] != 'M') throw Exception("Bitmap image is not valid");
  if (bytes.size() < kFileHeaderSize + 4 ||
      bytes.size() < kFileHeaderSize + std::uint64_t(ReadU32(bytes.data() + kFileHeaderSize))) {
    throw Exception("Stream read error");
  }

  const auto rest = bytes.subspan(kFileHeaderSize);
  const TDibHeader header = ParseDibHeader(rest);
  const std::uint64_t offset = PixelOffset(header, ReadU32(bytes.data() + 10), bytes.size());
  const std::uint64_t info_end = std::min(offset, kFileHeaderSize + header.PaletteEnd());
  const auto info = bytes.subspan(kFileHeaderSize, info_end - kFileHeaderSize);
  // A monochrome bitmap's key is white, not its bottom-left pixel; it is cleared when drawn.
  if (header.bits_per_pixel == 1) {
    return std::make_unique<TBitmap>(
        DecodeDibPixels(header, info, bytes.subspan(offset), TDibAlpha::Opaque), true);
  }
  // Cleared as it decodes, the picture is drawn transparently without a pass of its own.
  std::uint32_t key = 0;
  TImageData image = DecodeDibPixels(header, info, bytes.subspan(offset), TDibAlpha::Opaque, &key);
  return std::make_unique<TBitmap>(std::move(image), key);
}

}  // namespace dubrel
