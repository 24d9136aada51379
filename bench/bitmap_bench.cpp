// Loading and first drawing of full-screen bitmaps (24-bit and RLE8, 1080p and 4K), beside
// the floor of reading the same file's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/bitmap/bitmap_reader.h"
#include "image_sink.h"
#include "support/bitmap_files.h"
#include "support/scratch_folder.h"

namespace {

using dubrel::testing::TBytes;

// A smooth photograph-like picture: gradients with a little texture.
TBytes TrueColourFile(int width, int height) {
  return dubrel::testing::RgbBmpFile(width, height, [&](int x, int y) {
    return std::uint32_t((x ^ y) & 0x3F) << 16 | std::uint32_t(y * 255 / height) << 8 |
           std::uint32_t(x * 255 / width);
  });
}

// Flat artwork, as run-length files hold: runs of 1 to 48 pixels, every row ended.
TBytes RunLengthFile(int width, int height) {
  TBytes stream;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      const int run = std::min(width - x, 1 + (x * 7 + y * 13) % 48);
      stream.push_back(std::uint8_t(run));
      stream.push_back(std::uint8_t((x / 40 + y / 30) % 256));
      x += run;
    }
    stream.insert(stream.end(), {0, 0});
  }
  stream.insert(stream.end(), {0, 1});
  dubrel::testing::TDibLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bits_per_pixel = 8;
  layout.compression = 1;
  layout.colors_used = 256;
  for (std::uint32_t i = 0; i < 256; ++i) layout.palette.push_back(i * 0x010101 ^ i << 16);
  layout.bits = std::move(stream);
  return dubrel::testing::BmpFile(layout);
}

// The pictures' folder, removed at exit.
std::string WriteTemp(const std::string& name, const TBytes& bytes) {
  static const dubrel::testing::TScratchFolder folder("dubrel-bench");
  return folder.Write(name, bytes).string();
}

TBytes ReadWhole(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::fseek(file, 0, SEEK_END);
  TBytes bytes(std::size_t(std::ftell(file)));
  std::fseek(file, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
  std::fclose(file);
  return bytes;
}

void ReadFileFloor(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    TBytes bytes = ReadWhole(path);
    benchmark::DoNotOptimize(bytes.data());
  }
}

// Read, decode, and draw once as the surface does: transparently, clearing the key colour.
void LoadAndDraw(benchmark::State& state, const std::string& path) {
  ImageSink canvas;
  for (auto _ : state) {
    std::unique_ptr<dubrel::TGraphic> bitmap = dubrel::ReadBitmap(ReadWhole(path));
    bitmap->SetTransparent(true);
    bitmap->Draw(canvas, 0, 0);
  }
}

void Register() {
  struct Picture {
    const char* name;
    TBytes (*make)(int, int);
    int width;
    int height;
  };
  const Picture pictures[] = {
      {"rgb24_1920x1080", TrueColourFile, 1920, 1080},
      {"rgb24_3840x2160", TrueColourFile, 3840, 2160},
      {"rle8_1920x1080", RunLengthFile, 1920, 1080},
      {"rle8_3840x2160", RunLengthFile, 3840, 2160},
  };
  for (const Picture& picture : pictures) {
    const std::string path =
        WriteTemp(std::string("dubrel_bench_") + picture.name + ".bmp",
                  picture.make(picture.width, picture.height));
    benchmark::RegisterBenchmark((std::string("ReadFileFloor/") + picture.name).c_str(),
                                 ReadFileFloor, path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("LoadAndDraw/") + picture.name).c_str(),
                                 LoadAndDraw, path)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
