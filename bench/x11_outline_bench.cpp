// The outline step (scan, build, shape both kinds, wait for the server) at 1080p and 4K for
// three pictures, beside its floors: one pass comparing every pixel with the key, and a
// one-bit mask of the same pixels handed to the server. The window is not mapped, as in the
// launcher, which cuts its window before showing it: the server takes minutes to cut a
// mapped window to a ragged shape. Showing the cut window is measured on its own.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/null/null_shell.h"
#include "backends/x11/x11_backend.h"
#include "backends/x11/x11_display.h"
#include "backends/x11/x11_window.h"
#include "graphics/outline_builder.h"

namespace {

using namespace dubrel;

constexpr std::uint32_t kKey = 0xFFFF00FF;  // magenta

// A smooth blob on the key colour: one or two runs per row.
TImageData Blob(int width, int height) {
  TImageData image(width, height, kKey);
  const double cx = width / 2.0, cy = height / 2.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (x - cx) / (width * 0.45), dy = (y - cy) / (height * 0.4);
      const double r = dx * dx + dy * dy;
      if (r < 1 && !(r < 0.08 && x > cx)) {
        image.SetPixel(
            x, y, OpaquePixel(std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height), 128));
      }
    }
  }
  return image;
}

// A photograph-like picture of noisy colours where the key turns up at about one pixel in
// a thousand, the bottom-left one among them.
TImageData Photograph(int width, int height) {
  TImageData image(width, height);
  std::uint32_t state = 2463534242u;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      std::uint32_t pixel = 0xFF000000u | (state & 0x00FEFEFE);  // never magenta's odd bytes
      if (state % 1000 == 0) pixel = kKey;
      image.SetPixel(x, y, pixel);
    }
  }
  image.SetPixel(0, height - 1, kKey);
  return image;
}

// Every other pixel a one-pixel run.
TImageData Checkerboard(int width, int height) {
  TImageData image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.SetPixel(x, y, (x + y + height - 1) % 2 == 0 ? kKey : OpaquePixel(20, 40, 60));
    }
  }
  return image;
}

struct TPicture {
  const char* name;
  TImageData (*make)(int, int);
};
constexpr TPicture kPictures[] = {
    {"blob", Blob}, {"photograph", Photograph}, {"checkerboard", Checkerboard}};
constexpr TSize kSizes[] = {{1920, 1080}, {3840, 2160}};

class TQuietEvents : public IWindowEvents {
 public:
  void Paint(TCanvas&, const TRect&) override {}
  void MouseDown(TMouseButton, TShiftState, TPoint) override {}
  void MouseMove(TShiftState, TPoint) override {}
  void MouseUp(TMouseButton, TShiftState, TPoint) override {}
  void MouseLeave() override {}
  void KeyDown(const TKeyEvent&) override {}
  void CloseRequested() override {}
};

struct TBench {
  std::unique_ptr<TX11Backend> backend;
  TQuietEvents events;
  std::unique_ptr<IWindow> window;
};
TBench* g_bench = nullptr;

void Settle() {
  XSync(g_bench->backend->XDisplay(), False);
  while (g_bench->backend->HasPendingMessages()) g_bench->backend->HandleMessage();
}

// The window at the size, hidden and not cut.
TX11Window& HiddenWindow(TSize size) {
  auto& window = static_cast<TX11Window&>(*g_bench->window);
  window.Hide();
  Settle();
  window.SetBounds(Bounds(0, 0, size.width, size.height));
  window.SetShape(nullptr);
  Settle();
  return window;
}

void OutlineStep(benchmark::State& state, TPicture picture, TSize size) {
  const TImageData image = picture.make(size.width, size.height);
  TX11Window& window = HiddenWindow(size);
  Display* display = g_bench->backend->XDisplay();
  for (auto _ : state) {
    const std::unique_ptr<TOutline> outline = OutlineOfImage(image);
    window.SetShape(outline.get());
    XSync(display, False);
  }
  state.counters["runs"] = double(OutlineOfImage(image)->Runs().size());
}

// The two halves of the step apart: building the outline, and handing it to the server.
void BuildOutline(benchmark::State& state, TPicture picture, TSize size) {
  const TImageData image = picture.make(size.width, size.height);
  for (auto _ : state) benchmark::DoNotOptimize(OutlineOfImage(image));
}

void SetShape(benchmark::State& state, TPicture picture, TSize size) {
  const std::unique_ptr<TOutline> outline = OutlineOfImage(picture.make(size.width, size.height));
  TX11Window& window = HiddenWindow(size);
  Display* display = g_bench->backend->XDisplay();
  for (auto _ : state) {
    window.SetShape(outline.get());
    XSync(display, False);
  }
}

void PixelScanFloor(benchmark::State& state, TPicture picture, TSize size) {
  const TImageData image = picture.make(size.width, size.height);
  const std::uint32_t key = PixelRgb(image.Pixel(0, size.height - 1));
  for (auto _ : state) {
    std::size_t differing = 0;
    const std::uint32_t* pixels = image.Data();
    const std::size_t count = std::size_t(size.width) * std::size_t(size.height);
    for (std::size_t i = 0; i < count; ++i) differing += PixelRgb(pixels[i]) != key;
    benchmark::DoNotOptimize(differing);
  }
}

// The floors of the step are the scan plus the cheapest send of its result, the mask or
// the runs; no step that reads the picture can be faster than the scan alone.

// The least a one-bit shape costs: the mask already built, one pixmap, one image sent, and
// the server's turning it into both shapes.
void MaskFloor(benchmark::State& state, TPicture picture, TSize size) {
  const std::unique_ptr<TOutline> outline = OutlineOfImage(picture.make(size.width, size.height));
  TX11Window& window = HiddenWindow(size);
  Display* display = g_bench->backend->XDisplay();
  XImage image{};
  image.width = outline->Width();
  image.height = outline->Height();
  image.format = XYBitmap;
  image.data = const_cast<char*>(reinterpret_cast<const char*>(outline->Mask().data()));
  image.byte_order = LSBFirst;
  image.bitmap_unit = 8;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 8;
  image.depth = 1;
  image.bytes_per_line = outline->Stride();
  image.bits_per_pixel = 1;
  XInitImage(&image);
  for (auto _ : state) {
    TXPixmap mask(display, XCreatePixmap(display, window.Handle(), unsigned(size.width),
                                         unsigned(size.height), 1));
    XGCValues values{};
    values.foreground = 1;
    values.background = 0;
    TXGC gc(display, XCreateGC(display, mask.Get(), GCForeground | GCBackground, &values));
    XPutImage(display, mask.Get(), gc.Get(), &image, 0, 0, 0, 0, unsigned(size.width),
              unsigned(size.height));
    XShapeCombineMask(display, window.Handle(), ShapeBounding, 0, 0, mask.Get(), ShapeSet);
    XShapeCombineMask(display, window.Handle(), ShapeInput, 0, 0, mask.Get(), ShapeSet);
    XSync(display, False);
  }
}

// The other send: the runs already read, as one rectangle request for each shape. Only for
// pictures whose runs fit one request; beyond that the mask is the cheapest send.
constexpr std::size_t kRunsInOneRequest = 32765;

void RunsFloor(benchmark::State& state, TPicture picture, TSize size) {
  const std::unique_ptr<TOutline> outline = OutlineOfImage(picture.make(size.width, size.height));
  std::vector<XRectangle> rectangles;
  for (const TRect& run : outline->Runs()) {
    rectangles.push_back({short(run.left), short(run.top), static_cast<unsigned short>(run.Width()),
                          static_cast<unsigned short>(run.Height())});
  }
  TX11Window& window = HiddenWindow(size);
  Display* display = g_bench->backend->XDisplay();
  for (auto _ : state) {
    for (int kind : {ShapeBounding, ShapeInput}) {
      XShapeCombineRectangles(display, window.Handle(), kind, 0, 0, rectangles.data(),
                              int(rectangles.size()), ShapeSet, YXBanded);
    }
    XSync(display, False);
  }
}

// Mapping the cut window and handling what the server sends back (its exposures).
void ShowCutWindow(benchmark::State& state, TPicture picture, TSize size) {
  const std::unique_ptr<TOutline> outline = OutlineOfImage(picture.make(size.width, size.height));
  TX11Window& window = HiddenWindow(size);
  window.SetShape(outline.get());
  Settle();
  for (auto _ : state) {
    window.Show();
    Settle();
    state.PauseTiming();
    window.Hide();
    Settle();
    state.ResumeTiming();
  }
}

// Prints, after the usual table, each picture's outline step over its floor: the scan plus
// the cheaper of the two sends.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || !(run.run_type == Run::RT_Iteration || median)) continue;
      const std::string& name = run.run_name.function_name;
      const std::size_t slash = name.find('/');
      times_[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (auto& [picture, times] : times_) {
      if (!times.count("OutlineStep") || !times.count("PixelScanFloor") ||
          !times.count("MaskFloor"))
        continue;
      double send = times["MaskFloor"];
      if (times.count("RunsFloor")) send = std::min(send, times["RunsFloor"]);
      std::printf("%s: outline step / (scan + cheapest send) = %.3f\n", picture.c_str(),
                  times["OutlineStep"] / (times["PixelScanFloor"] + send));
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

std::string Name(const char* what, TPicture picture, TSize size) {
  return std::string(what) + "/" + picture.name + "/" + std::to_string(size.width) + "x" +
         std::to_string(size.height);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr,
                 "x11_outline_bench needs an X server: set DISPLAY (e.g. an Xvfb of "
                 "3840x2160x24)\n");
    return 1;
  }
  TBench bench;
  bench.backend = std::make_unique<TX11Backend>(std::make_unique<TNullShell>());
  bench.window = bench.backend->CreateWindow(bench.events);
  g_bench = &bench;
  for (TSize size : kSizes) {
    for (TPicture picture : kPictures) {
      benchmark::RegisterBenchmark(Name("OutlineStep", picture, size).c_str(), OutlineStep, picture,
                                   size)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(Name("BuildOutline", picture, size).c_str(), BuildOutline,
                                   picture, size)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(Name("SetShape", picture, size).c_str(), SetShape, picture, size)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(Name("PixelScanFloor", picture, size).c_str(), PixelScanFloor,
                                   picture, size)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(Name("MaskFloor", picture, size).c_str(), MaskFloor, picture,
                                   size)
          ->Unit(benchmark::kMillisecond);
      if (OutlineOfImage(picture.make(size.width, size.height))
              ->Runs(kRunsInOneRequest + 1)
              .size() <= kRunsInOneRequest) {
        benchmark::RegisterBenchmark(Name("RunsFloor", picture, size).c_str(), RunsFloor, picture,
                                     size)
            ->Unit(benchmark::kMillisecond);
      }
      benchmark::RegisterBenchmark(Name("ShowCutWindow", picture, size).c_str(), ShowCutWindow,
                                   picture, size)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  g_bench = nullptr;
  return 0;
}
