// A canvas for fuzz targets that reads the corners of every image drawn on it, so that an
// image whose size is wrong shows as a bad access.
#pragma once

#include <cstdint>

#include "base/image.h"
#include "support/null_canvas.h"

namespace dubrel::testing {

class TouchingCanvas : public NullCanvas {
 public:
  std::uint32_t sum = 0;
  void DrawImage(const TImageData& image, int, int) override {
    if (image.Empty()) return;
    sum += image.Pixel(0, 0) + image.Pixel(image.Width() - 1, image.Height() - 1);
  }
};

}  // namespace dubrel::testing
