// Loading and first drawing of full-screen bitmaps (24-bit and RLE8, 1080p and 4K), beside
// the fair floor of reading the same file and decoding it with a plain loop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "floor_ratio_reporter.h"
#include "graphics/bitmap/bitmap_reader.h"
#include "graphics/pictures/picture_file.h"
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

// A whole file read plainly into memory that nothing clears first.
struct TRawFile {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

TRawFile ReadRaw(const std::string& path) {
  TRawFile file;
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat info {};
  ::fstat(fd, &info);
  file.size = std::size_t(info.st_size);
  file.bytes.reset(new std::uint8_t[file.size]);
  for (std::size_t done = 0; done < file.size;) {
    const ssize_t got = ::read(fd, file.bytes.get() + done, file.size - done);
    if (got <= 0) break;
    done += std::size_t(got);
  }
  ::close(fd);
  return file;
}

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

// The fair floor of loading: read the file, then decode it with a plain loop into a fresh
// buffer that nothing clears first. No checks, no key colour, nothing kept.
void FairFloor(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const TRawFile file = ReadRaw(path);
    const std::uint8_t* d = file.bytes.get();
    const int width = int(Le32(d + 18)), height = int(Le32(d + 22));
    const int bits = d[28];
    const std::uint8_t* src = d + Le32(d + 10);
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[std::size_t(width) * height]);
    if (bits == 24) {
      const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
      for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = src + std::size_t(y) * stride;
        std::uint32_t* row = pixels.get() + std::size_t(height - 1 - y) * width;
        for (int x = 0; x < width; ++x, s += 3)
          row[x] = 0xFF000000u | s[2] << 16 | s[1] << 8 | s[0];
      }
    } else {
      std::uint32_t palette[256];
      for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | Le32(d + 54 + 4 * i);
      std::uint32_t* row = pixels.get() + std::size_t(height - 1) * width;
      for (int x = 0, y = 0; y < height; src += 2) {
        if (src[0] > 0) {
          std::fill(row + x, row + x + src[0], palette[src[1]]);
          x += src[0];
        } else if (src[1] == 0) {
          x = 0;
          row -= width;
          ++y;
        } else {
          break;
        }
      }
    }
    benchmark::DoNotOptimize(pixels.get());
  }
}

// Loading as the picture holder does (the file opened through the system seam, the reader
// pulling it a chunk at a time), and the first drawing, transparent as the launcher draws
// its surface.
void LoadAndDraw(benchmark::State& state, const std::string& path) {
  ImageSink canvas;
  for (auto _ : state) {
    dubrel::TFileReader file = dubrel::OpenPictureFile(path, dubrel::kMaxBitmapFileBytes);
    std::unique_ptr<dubrel::TGraphic> bitmap = dubrel::ReadBitmap(file);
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
    const std::string path = WriteTemp(std::string("dubrel_bench_") + picture.name + ".bmp",
                                       picture.make(picture.width, picture.height));
    benchmark::RegisterBenchmark((std::string("FairFloor/") + picture.name).c_str(), FairFloor,
                                 path)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("LoadAndDraw/") + picture.name).c_str(), LoadAndDraw,
                                 path)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  FloorRatioReporter reporter("LoadAndDraw", "FairFloor");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
