// The bitmap graphic: drawing with or without its key colour.
#include "platform/bitmap/bitmap_reader.h"

#include <algorithm>

namespace dubrel {

TBitmap::TBitmap(TImageData image, bool monochrome) : image_(std::move(image)) {
  if (!monochrome && !image_.Empty()) {
    // The key is the last row's first pixel: 0xFF00FF80 gives red 0, green 255, blue 128.
    std::uint32_t corner = image_.Pixel(0, image_.Height() - 1);
    key_color_ = RgbToColor(corner >> 16 & 0xFF, corner >> 8 & 0xFF, corner & 0xFF);
  }
}

// Rewrites the stored pixels in place to suit transparent_; repeated draws in one mode skip the
// pass.
void TBitmap::Draw(TCanvas& canvas, int x, int y) {
  if (image_.Empty()) return;
  if (transparent_) {
    ClearKeyPixels();
  } else {
    RestoreKeyPixels();
  }
  canvas.DrawImage(image_, x, y);
}

const TImageData& TBitmap::Image() const {
  // A transparent draw may have zeroed the key pixels, so they are put back before callers see
  // them.
  RestoreKeyPixels();
  return image_;
}

void TBitmap::ClearKeyPixels() const {
  if (key_cleared_) return;
  const std::uint32_t key = OpaquePixel(ColorToRgb(key_color_));
  std::uint32_t* pixels = image_.Data();
  // Zero has no alpha, so compositing leaves the background showing there.
  std::replace(pixels, pixels + std::size_t(image_.Width()) * image_.Height(), key, 0u);
  key_cleared_ = true;
}

void TBitmap::RestoreKeyPixels() const {
  if (!key_cleared_) return;
  const std::uint32_t key = OpaquePixel(ColorToRgb(key_color_));
  std::uint32_t* pixels = image_.Data();
  std::replace(pixels, pixels + std::size_t(image_.Width()) * image_.Height(), 0u, key);
  key_cleared_ = false;
}

}  // namespace dubrel
