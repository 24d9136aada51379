// The in-memory test canvas: compositing of images, and a failure for anything else.
#include "jpeg/pixel_canvas.h"

#include <gtest/gtest.h>

namespace dubrel::test {

namespace {

// Blends the four 8-bit channels alike, alpha included, as s + d * (255 - alpha) / 255 rounded to
// nearest. With alpha 128, s = 128 and d = 255, the destination adds 127 and the sum is 255.
// Premultiplied input keeps s at or below alpha, so no sum passes 255 and carries into the next
// channel.
std::uint32_t Over(std::uint32_t source, std::uint32_t destination) {
  const unsigned keep = 255 - (source >> 24);
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned s = (source >> shift) & 0xFF;
    const unsigned d = (destination >> shift) & 0xFF;
    result |= std::uint32_t(s + (d * keep + 127) / 255) << shift;
  }
  return result;
}

// ADD_FAILURE marks the test as failed but does not stop it, so the drawing code runs on after the
// call.
void Unexpected(const char* what) { ADD_FAILURE() << "a picture drawing called " << what; }

}  // namespace

void TPixelCanvas::DrawImage(const TImageData& image, int x, int y) {
  // Counts the call even when clipping leaves nothing to draw.
  ++draw_image_calls_;
  for (int row = 0; row < image.Height(); ++row) {
    // Clipping is done per pixel, so x and y may be negative: y = -2 skips image rows 0 and 1, and
    // row 2 lands on canvas row 0.
    if (y + row < 0 || y + row >= pixels_.Height()) continue;
    for (int column = 0; column < image.Width(); ++column) {
      if (x + column < 0 || x + column >= pixels_.Width()) continue;
      pixels_.SetPixel(x + column, y + row,
                       Over(image.Pixel(column, row), pixels_.Pixel(x + column, y + row)));
    }
  }
}

void TPixelCanvas::Save() { Unexpected("Save"); }
void TPixelCanvas::Restore() { Unexpected("Restore"); }
void TPixelCanvas::ClipRect(const TRect&) { Unexpected("ClipRect"); }
void TPixelCanvas::ClipPath(const TPath&, TFillRule) { Unexpected("ClipPath"); }
void TPixelCanvas::FillRect(const TRect&, TColor) { Unexpected("FillRect"); }
void TPixelCanvas::DrawImageScaled(const TImageData&, const TRect&, double, double, double,
                                   double) {
  Unexpected("DrawImageScaled");
}
void TPixelCanvas::FillPath(const TPath&, const TBrush&, TFillRule) { Unexpected("FillPath"); }
void TPixelCanvas::StrokePath(const TPath&, const TPen&) { Unexpected("StrokePath"); }
TTextExtent TPixelCanvas::MeasureText(std::string_view, const TTextFont&) {
  Unexpected("MeasureText");
  // The caller continues after the failure and still needs a value.
  return {};
}
void TPixelCanvas::DrawText(TPointF, double, std::string_view, const TTextFont&, TColor) {
  Unexpected("DrawText");
}
void TPixelCanvas::DrawLabelText(int, int, const TLabelText&, const TFont&, TColor) {
  Unexpected("DrawLabelText");
}

}  // namespace dubrel::test
