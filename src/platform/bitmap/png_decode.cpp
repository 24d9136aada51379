// PNG-compressed icon images, through libpng's simplified reading interface.
#include <png.h>

#include <bit>

#include "platform/bitmap/icon_image.h"
#include "platform/exception.h"

namespace dubrel {

namespace {

// Owns libpng's reading state; png_image_free is safe to call after libpng freed it itself.
class TPngImage {
 public:
  TPngImage() {
    image_.version = PNG_IMAGE_VERSION;
  }
  ~TPngImage() { png_image_free(&image_); }
  TPngImage(const TPngImage&) = delete;
  TPngImage& operator=(const TPngImage&) = delete;
  png_image* operator->() { return &image_; }
  png_image* Get() { return &image_; }

 private:
  png_image image_{};
};

[[noreturn]] void Fail() { throw Exception("Out of system resources"); }

}  // namespace

TImageData DecodePng(std::span<const std::uint8_t> data) {
  // BGRA bytes read as one little-endian word are the 0xAARRGGBB this program draws.
  static_assert(std::endian::native == std::endian::little);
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
