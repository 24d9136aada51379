// libFuzzer target for the JPEG reader: load, first drawing, and a drawing after it.
#include "support/null_canvas.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "base/screen.h"
#include "graphics/jpeg/jpeg_image.h"

namespace {

using namespace dubrel;

// Reads every pixel it is given, so that a short or misplaced image shows up.
class TReadingCanvas : public dubrel::testing::NullCanvas {
 public:
  void DrawImage(const TImageData& image, int, int) override {
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) sum_ += image.Row(y)[x];
  }

 private:
  std::uint64_t sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Odd sizes decode for an 8-bit screen, so the palette paths are fuzzed as well; the
  // decoder ignores what follows the end of the image, so mutations flip this freely.
  SetScreenMetrics(96, size % 2 ? 8 : 24);
  std::unique_ptr<TGraphic> image;
  try {
    image = ReadJpeg(std::vector<std::uint8_t>(data, data + size));
  } catch (const Exception&) {
    return 0;
  }
  TReadingCanvas canvas;
  try {
    image->Draw(canvas, 0, 0);
  } catch (const Exception&) {
  }
  image->Draw(canvas, 0, 0);  // never decodes again, so never throws again
  return 0;
}
