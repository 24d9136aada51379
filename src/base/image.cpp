// Image buffer construction and pixel helpers.
#include "base/image.h"

namespace dubrel {

TImageData::TImageData(int width, int height, std::uint32_t fill)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      pixels_(std::size_t(width_) * std::size_t(height_), fill) {}

TImageData TImageData::Undefined(int width, int height) {
  TImageData image;
  if (width <= 0 || height <= 0) return image;
  image.width_ = width;
  image.height_ = height;
  image.pixels_.resize(std::size_t(width) * std::size_t(height));
  return image;
}

std::uint32_t PremultipliedPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                 std::uint8_t alpha) {
  auto scale = [alpha](std::uint8_t c) { return std::uint32_t((c * alpha + 127) / 255); };
  return std::uint32_t(alpha) << 24 | scale(red) << 16 | scale(green) << 8 | scale(blue);
}

}  // namespace dubrel
