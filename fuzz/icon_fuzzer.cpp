// Fuzzes the icon reader: any bytes as an icon file, every image decoded and the chosen
// one drawn.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/exception.h"
#include "graphics/icon/icon_reader.h"
#include "touching_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dubrel::testing::TouchingCanvas canvas;
  try {
    std::unique_ptr<dubrel::TIcon> icon =
        dubrel::ReadIconFile(std::vector<std::uint8_t>(data, data + size));
    for (const dubrel::TImageData* image : icon->AllImages()) canvas.DrawImage(*image, 0, 0);
    icon->Draw(canvas, 0, 0);
    canvas.sum += icon->Width() + icon->Height();
  } catch (const dubrel::Exception&) {
  }
  return 0;
}
