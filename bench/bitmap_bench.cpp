// Loading and first drawing of full-screen bitmaps (24-bit and RLE8, 1080p and 4K), beside
// the floor of reading the same file's bytes.
#include "support/null_canvas.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap/bitmap_reader.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

void PutU16(TBytes& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void PutU32(TBytes& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

TBytes Headers(int width, int height, int bits_per_pixel, int compression, int colors,
               std::size_t pixel_bytes) {
  const std::uint32_t off_bits = 14 + 40 + 4 * colors;
  TBytes out = {'B', 'M'};
  PutU32(out, std::uint32_t(off_bits + pixel_bytes));
  PutU32(out, 0);
  PutU32(out, off_bits);
  for (std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)}) PutU32(out, v);
  PutU16(out, 1);
  PutU16(out, bits_per_pixel);
  for (std::uint32_t v : {std::uint32_t(compression), std::uint32_t(pixel_bytes), 2835u, 2835u,
                          std::uint32_t(colors), 0u}) {
    PutU32(out, v);
  }
  for (int i = 0; i < colors; ++i) PutU32(out, std::uint32_t(i * 0x010101 ^ i << 16));
  return out;
}

// A smooth photograph-like picture: gradients with a little texture.
TBytes TrueColourFile(int width, int height) {
  const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
  TBytes pixels(stride * height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = pixels.data() + stride * y;
    for (int x = 0; x < width; ++x) {
      row[3 * x] = std::uint8_t(x * 255 / width);
      row[3 * x + 1] = std::uint8_t(y * 255 / height);
      row[3 * x + 2] = std::uint8_t((x ^ y) & 0x3F);
    }
  }
  TBytes file = Headers(width, height, 24, 0, 0, pixels.size());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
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
  TBytes file = Headers(width, height, 8, 1, 256, stream.size());
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

std::string WriteTemp(const std::string& name, const TBytes& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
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

class ImageSink : public dubrel::testing::NullCanvas {
 public:
  void DrawImage(const dubrel::TImageData& image, int, int) override {
    benchmark::DoNotOptimize(image.Data());
  }
};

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
