// The image-only test canvas.
#include "bitmap/test_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dubrel::testing {

// Composites premultiplied images over an in-memory target in integer arithmetic and turns the
// other drawing calls into failures.
void ImageOnlyCanvas::DrawImage(const TImageData& image, int x, int y) {
  for (int row = std::max(0, y); row < std::min(target_.Height(), y + image.Height()); ++row) {
    for (int column = std::max(0, x); column < std::min(target_.Width(), x + image.Width());
         ++column) {
      const std::uint32_t source = image.Pixel(column - x, row - y);
      const std::uint32_t below = target_.Pixel(column, row);
      const std::uint32_t keep = 255 - (source >> 24);
      std::uint32_t out = 0;
      for (int shift = 0; shift <= 24; shift += 8) {
        const std::uint32_t s = source >> shift & 0xFF;
        const std::uint32_t b = below >> shift & 0xFF;
        // Adding 127 before dividing by 255 rounds to nearest; the min keeps a channel from
        // carrying into the next. 0x80008000 over 0xFF0000FF has keep 127 and gives 0xFF00807F.
        out |= std::min<std::uint32_t>(255, s + (b * keep + 127) / 255) << shift;
      }
      target_.SetPixel(column, row, out);
    }
  }
}

void ImageOnlyCanvas::Unexpected(const char* call) {
  ADD_FAILURE() << "a bitmap or icon should only draw images, not call " << call;
}

}  // namespace dubrel::testing
