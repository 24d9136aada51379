// A picture scaled by a fractional factor, as a 144-dpi screen shows it: the example's
// bitmap, keyed as the launcher draws it, and a 1920 by 1080 photograph, each beside the
// floor of the same loop copying only each screen pixel's nearest grid pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "floor_ratio_reporter.h"
#include "graphics/bitmap/bitmap_reader.h"
#include "graphics/device_scale.h"
#include "graphics/pictures/picture_file.h"
#include "support/null_canvas.h"

namespace {

using dubrel::TDeviceScale;
using dubrel::TImageData;

// Keeps the pixels a transparent bitmap hands the canvas: its key colour cleared.
class TImageCopy : public dubrel::testing::NullCanvas {
 public:
  void DrawImage(const TImageData& image, int, int) override { image_ = image; }
  TImageData image_;
};

TImageData ExamplePicture() {
  dubrel::TFileReader file = dubrel::OpenPictureFile(
      std::string(DUBREL_EXAMPLES_DIR) + "/background.bmp", dubrel::kMaxBitmapFileBytes);
  const auto bitmap = dubrel::ReadBitmap(file);
  bitmap->SetTransparent(true);
  TImageCopy canvas;
  bitmap->Draw(canvas, 0, 0);
  return canvas.image_;
}

// Smooth gradients with a little texture, opaque as a decoded JPEG.
TImageData Photograph(int width, int height) {
  TImageData image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.SetPixel(x, y,
                     0xFF000000u | std::uint32_t((x ^ y) & 0x3F) << 16 |
                         std::uint32_t(y * 255 / height) << 8 | std::uint32_t(x * 255 / width));
    }
  }
  image.SetKnownAlpha(dubrel::TKnownAlpha::Opaque);
  return image;
}

const TDeviceScale kScale(1.5);

dubrel::TRect Whole(const TImageData& image) {
  return {0, 0, kScale.ToDevice(image.Width()), kScale.ToDevice(image.Height())};
}

void Scaled(benchmark::State& state, const TImageData& image) {
  for (auto _ : state) {
    const TImageData scaled = dubrel::ScaledImagePart(image, kScale, Whole(image));
    benchmark::DoNotOptimize(scaled.Data());
  }
}

// The least work that makes an image of that size from the picture.
void Nearest(benchmark::State& state, const TImageData& image) {
  const dubrel::TRect whole = Whole(image);
  for (auto _ : state) {
    TImageData scaled(whole.Width(), whole.Height(), 0);
    std::vector<int> columns(std::size_t(whole.Width()));
    for (int X = 0; X < whole.Width(); ++X) columns[std::size_t(X)] = kScale.ToDesign(X);
    for (int Y = 0; Y < whole.Height(); ++Y) {
      const std::uint32_t* in = image.Row(kScale.ToDesign(Y));
      std::uint32_t* out = scaled.Row(Y);
      for (int X = 0; X < whole.Width(); ++X) out[X] = in[columns[std::size_t(X)]];
    }
    benchmark::DoNotOptimize(scaled.Data());
  }
}

void Register() {
  static const std::pair<const char*, TImageData> pictures[] = {
      {"example_x1.5", ExamplePicture()}, {"photo1920x1080_x1.5", Photograph(1920, 1080)}};
  for (const auto& [name, image] : pictures) {
    benchmark::RegisterBenchmark((std::string("Scaled/") + name).c_str(), Scaled, image)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("Nearest/") + name).c_str(), Nearest, image)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  FloorRatioReporter reporter("Scaled", "Nearest");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
