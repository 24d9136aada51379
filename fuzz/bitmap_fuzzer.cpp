// Fuzzes the bitmap reader: any bytes as a .bmp file, decoded and drawn both ways, and as
// a bare information header with pixel data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/exception.h"
#include "graphics/bitmap/bitmap_reader.h"
#include "graphics/bitmap/dib.h"
#include "graphics/bitmap/dib_header.h"
#include "touching_canvas.h"

namespace {

// Pictures of many megapixels take seconds under the sanitizers and reach no code that
// small ones do not; the unit tests load them, and the fuzzer keeps its pace without them.
bool TooLargeToFuzz(std::span<const std::uint8_t> info) {
  try {
    const dubrel::TDibHeader header = dubrel::ParseDibHeader(info);
    return header.width * header.height > 1 << 20;
  } catch (const dubrel::Exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // What follows a file header, as drawing records hand it over.
  const std::span<const std::uint8_t> info = bytes.subspan(std::min<std::size_t>(size, 14));
  if (TooLargeToFuzz(info)) return 0;
  dubrel::testing::TouchingCanvas canvas;
  try {
    std::unique_ptr<dubrel::TGraphic> bitmap = dubrel::ReadBitmap(bytes);
    bitmap->SetTransparent(true);
    bitmap->Draw(canvas, 0, 0);
    bitmap->SetTransparent(false);
    bitmap->Draw(canvas, 0, 0);
    canvas.sum += bitmap->KeyColor();
  } catch (const dubrel::Exception&) {
  }
  try {
    canvas.DrawImage(dubrel::DecodeDib(info, info.subspan(info.size() / 2)), 0, 0);
  } catch (const dubrel::Exception&) {
  }
  return 0;
}
