// PNG-compressed icon images, through libpng's simplified reading interface.
#include <png.h>

#include <algorithm>
#include <bit>

#include "base/exception.h"
#include "graphics/icon/icon_image.h"

namespace dubrel {

namespace {

// Owns libpng's reading state; png_image_free is safe to call after libpng freed it itself.
class TPngImage {
 public:
  TPngImage() { image_.version = PNG_IMAGE_VERSION; }
  ~TPngImage() { png_image_free(&image_); }
  TPngImage(const TPngImage&) = delete;
  TPngImage& operator=(const TPngImage&) = delete;
  png_image* operator->() { return &image_; }
  png_image* Get() { return &image_; }

 private:
  png_image image_{};
};

[[noreturn]] void Fail() { throw Exception("Out of system resources"); }

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// While reading the header, libpng sets aside a buffer of a text chunk's declared length
// before reading it, so a stream of a few hundred bytes could cost gigabytes. Every chunk
// before the image data must therefore lie within the stream; the image data itself and
// what follows it are read piecemeal.
bool HeaderChunksLieWithinStream(std::span<const std::uint8_t> data) {
  constexpr std::size_t kSignatureSize = 8;
  constexpr std::size_t kChunkOverhead = 12;  // length, type, checksum
  constexpr std::size_t kHeaderSize = 8;      // length, type: enough for libpng to reserve
  if (data.size() < kSignatureSize) return false;
  std::size_t at = kSignatureSize;
  while (data.size() - at >= kHeaderSize) {
    const std::uint64_t length = ReadBigEndian32(data.data() + at);
    if (length + kChunkOverhead > data.size() - at) return false;
    if (std::equal(data.begin() + at + 4, data.begin() + at + 8, "IDAT")) return true;
    at += kChunkOverhead + length;
  }
  return true;
}

}  // namespace

TImageData DecodePng(std::span<const std::uint8_t> data) {
  // BGRA bytes read as one little-endian word are the 0xAARRGGBB this program draws.
  static_assert(std::endian::native == std::endian::little);
  if (!HeaderChunksLieWithinStream(data)) Fail();
  TPngImage png;
  if (!png_image_begin_read_from_memory(png.Get(), data.data(), data.size())) Fail();
  if (png->width == 0 || png->height == 0 ||
      std::int64_t(png->width) * png->height > kMaxPicturePixels) {
    Fail();
  }
  png->format = PNG_FORMAT_BGRA;
  TImageData image(int(png->width), int(png->height));
  if (!png_image_finish_read(png.Get(), nullptr, image.Data(), 0, nullptr)) Fail();
  std::uint32_t* pixels = image.Data();
  for (std::size_t i = 0, n = std::size_t(image.Width()) * image.Height(); i < n; ++i) {
    const std::uint32_t p = pixels[i];
    if (p >> 24 == 0xFF) continue;
    pixels[i] = PremultipliedPixel(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, p >> 24);
  }
  return image;
}

}  // namespace dubrel
