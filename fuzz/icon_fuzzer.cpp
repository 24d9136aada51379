// Fuzzes the icon reader: any bytes as an icon file, every image decoded and the chosen
// one drawn.
#include "support/null_canvas.h"
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/bitmap/icon_reader.h"
#include "platform/exception.h"

namespace {

// Touches the corners of what is drawn, so that a wrong size shows as a bad access.
class TouchingCanvas : public dubrel::testing::NullCanvas {
 public:
  std::uint32_t sum = 0;
  void DrawImage(const dubrel::TImageData& image, int, int) override {
    if (image.Empty()) return;
    sum += image.Pixel(0, 0) + image.Pixel(image.Width() - 1, image.Height() - 1);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TouchingCanvas canvas;
  try {
    std::unique_ptr<dubrel::TIcon> icon = dubrel::ReadIconFile(std::span(data, size));
    for (const dubrel::TImageData* image : icon->AllImages()) canvas.DrawImage(*image, 0, 0);
    icon->Draw(canvas, 0, 0);
    canvas.sum += icon->Width() + icon->Height();
  } catch (const dubrel::Exception&) {
  }
  return 0;
}
