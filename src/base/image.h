// A decoded raster image in memory, in the pixel layout the drawing backend uses directly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/types.h"

namespace dubrel {

// What a picture's alpha is known to be without looking at its pixels.
enum class TKnownAlpha : std::uint8_t {
  Unknown,
  Opaque,         // every pixel's alpha is 0xFF
  OpaqueOrClear,  // every pixel is opaque or 0 (a bitmap's cleared key colour)
};

// Pixels are 32-bit 0xAARRGGBB words with premultiplied alpha, rows top to bottom with no
// padding, so a backend can draw them without converting or copying.
class TImageData {
 public:
  TImageData() = default;
  TImageData(int width, int height, std::uint32_t fill = 0);
  // The pixels left as the memory held them, for a decoder that writes every one: clearing
  // a 4K picture first costs a tenth of decoding it.
  static TImageData Undefined(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Access that can change the pixels forgets what was known of their alpha.
  std::uint32_t* Row(int y) {
    known_alpha_ = TKnownAlpha::Unknown;
    return pixels_.data() + std::size_t(y) * std::size_t(width_);
  }
  const std::uint32_t* Row(int y) const {
    return pixels_.data() + std::size_t(y) * std::size_t(width_);
  }
  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, std::uint32_t argb) { Row(y)[x] = argb; }

  std::uint32_t* Data() {
    known_alpha_ = TKnownAlpha::Unknown;
    return pixels_.data();
  }
  const std::uint32_t* Data() const { return pixels_.data(); }

  // Told by whoever wrote the pixels, after the last write: a drawing backend can then skip
  // work for transparency without a pass over them.
  TKnownAlpha KnownAlpha() const { return known_alpha_; }
  void SetKnownAlpha(TKnownAlpha known) { known_alpha_ = known; }

 private:
  // An allocator whose value-initialisation does nothing, so that sizing leaves the pixels;
  // a large picture's memory is put in place whole (AllocatePictureMemory).
  struct TUnclearedAllocator : std::allocator<std::uint32_t> {
    template <class U>
    struct rebind {
      using other = TUnclearedAllocator;
    };
    std::uint32_t* allocate(std::size_t count);
    void deallocate(std::uint32_t* pixels, std::size_t count);
    void construct(std::uint32_t* p) { ::new (static_cast<void*>(p)) std::uint32_t; }
    void construct(std::uint32_t* p, std::uint32_t value) { *p = value; }
  };

  int width_ = 0;
  int height_ = 0;
  TKnownAlpha known_alpha_ = TKnownAlpha::Unknown;
  std::vector<std::uint32_t, TUnclearedAllocator> pixels_;
};

constexpr std::uint32_t OpaquePixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return 0xFF000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
}
constexpr std::uint32_t OpaquePixel(TRgb rgb) { return OpaquePixel(rgb.red, rgb.green, rgb.blue); }

// Premultiplies a straight-alpha colour.
std::uint32_t PremultipliedPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                 std::uint8_t alpha);

// The colour part of a pixel, as compared when outlines are built.
constexpr std::uint32_t PixelRgb(std::uint32_t argb) { return argb & 0x00FFFFFFu; }

// Pictures larger than this are refused by every reader: a hostile header must not make the
// program allocate gigabytes. 8K by 8K is far beyond any screen a menu is shown on.
constexpr std::int64_t kMaxPicturePixels = 8192LL * 8192LL;

}  // namespace dubrel
