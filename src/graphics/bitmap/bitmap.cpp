// The bitmap graphic: drawing with or without its key colour.
#include "graphics/bitmap/bitmap_reader.h"

namespace dubrel {

namespace {

// Written as a select rather than std::replace so that the compiler vectorises it: this
// runs over every pixel of pictures up to 4K.
void ReplacePixels(TImageData& image, std::uint32_t from, std::uint32_t to) {
  std::uint32_t* pixels = image.Data();
  const std::size_t count = std::size_t(image.Width()) * std::size_t(image.Height());
  for (std::size_t i = 0; i < count; ++i) pixels[i] = pixels[i] == from ? to : pixels[i];
}

}  // namespace

TBitmap::TBitmap(TImageData image) : image_(std::move(image)) {}

TBitmap::TBitmap(TImageData image, std::uint32_t cleared_key)
    : image_(std::move(image)), key_cleared_(!image_.Empty()) {
  if (key_cleared_) {
    key_color_ = RgbToColor(cleared_key >> 16 & 0xFF, cleared_key >> 8 & 0xFF, cleared_key & 0xFF);
  }
}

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
  RestoreKeyPixels();
  return image_;
}

void TBitmap::ClearKeyPixels() const {
  if (key_cleared_) return;
  const bool opaque = image_.KnownAlpha() == TKnownAlpha::Opaque;
  ReplacePixels(image_, OpaquePixel(ColorToRgb(key_color_)), 0);
  image_.SetKnownAlpha(opaque ? TKnownAlpha::OpaqueOrClear : TKnownAlpha::Unknown);
  key_cleared_ = true;
}

void TBitmap::RestoreKeyPixels() const {
  if (!key_cleared_) return;
  const bool opaque_or_clear = image_.KnownAlpha() == TKnownAlpha::OpaqueOrClear;
  ReplacePixels(image_, 0, OpaquePixel(ColorToRgb(key_color_)));
  image_.SetKnownAlpha(opaque_or_clear ? TKnownAlpha::Opaque : TKnownAlpha::Unknown);
  key_cleared_ = false;
}

}  // namespace dubrel
