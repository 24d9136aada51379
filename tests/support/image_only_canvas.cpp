// The image-only test canvas.
#include "support/image_only_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dubrel::testing {

// Blends pixels into an image in memory, one byte of each pixel at a time, and turns other drawing
// calls into test failures. DrawImage hands Over each overlapping pixel pair and stores the result
// in place, so later images land on earlier ones.
std::uint32_t Over(std::uint32_t source, std::uint32_t destination) {
  const std::uint32_t keep = 255 - (source >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    const std::uint32_t s = source >> shift & 0xFF;
    const std::uint32_t d = destination >> shift & 0xFF;
    // Adding 127 rounds to the nearest value: d = 100 with keep = 127 gives 12827 / 255 = 50,
    // where plain division would give 49. The cap at 255 stops a sum from spilling into the next
    // channel.
    out |= std::min<std::uint32_t>(255, s + (d * keep + 127) / 255) << shift;
  }
  return out;
}

void ImageOnlyCanvas::DrawImage(const TImageData& image, int x, int y) {
  ++draw_image_calls_;
  // With y = -2 the loop starts at row 0 and reads row 2 of the image, so neither picture is
  // indexed out of range.
  for (int row = std::max(0, y); row < std::min(pixels_.Height(), y + image.Height()); ++row) {
    for (int column = std::max(0, x); column < std::min(pixels_.Width(), x + image.Width());
         ++column) {
      pixels_.SetPixel(column, row,
                       Over(image.Pixel(column - x, row - y), pixels_.Pixel(column, row)));
    }
  }
}

void ImageOnlyCanvas::Unexpected(const char* call) {
  ADD_FAILURE() << "a picture drawn 1:1 should only draw images, not call " << call;
}

}  // namespace dubrel::testing
