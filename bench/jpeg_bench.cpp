// Load and first decoding of large baseline JPEGs, beside libjpeg's own decoding of them.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "base/image.h"
#include "graphics/jpeg/jpeg_image.h"
#include "image_sink.h"
#include "support/scratch_folder.h"

// Handed to posix_spawn so that djpeg runs with this process's environment.
extern char** environ;

namespace {

using namespace dubrel;
using Bytes = std::vector<std::uint8_t>;

// Something like a photograph: smooth shading, edges and fine grain, so that the entropy
// data is as dense as a real picture's.
Bytes WritePhotoLikeJpeg(int width, int height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // The error manager has to be in place before jpeg_create_compress, which already reports
  // through it. The standard one ends the process on a fatal error.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, libjpeg allocates the output and enlarges it as needed; the
  // caller frees it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. The quality comes after them, or
  // they would reset it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width) * 3);
  // A fixed seed makes the same picture on every run, which keeps timings comparable.
  std::uint32_t noise = 12345;
  while (info.next_scanline < info.image_height) {
    const double y = info.next_scanline;
    for (int x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      // The top four bits, 0 to 15, become a grain of -8 to 7.
      const int grain = int(noise >> 28) - 8;
      const double shade = 0.5 + 0.5 * std::sin(x / 97.0) * std::cos(y / 61.0);
      // Every third diagonal band is brighter: on the top row x from 0 to 149 is, 150 to 449 is
      // not, and 450 starts the next one.
      const bool edge = (int(x / 150.0 + y / 90.0) % 3) == 0;
      for (int c = 0; c < 3; ++c) {
        // The channels are weighted 0.6, 0.8 and 1.0. The sum can run from -8 to 322, hence the
        // clamp below.
        const double v = 255 * shade * (0.6 + 0.2 * c) + (edge ? 60 : 0) + grain;
        row[std::size_t(x) * 3 + c] = JSAMPLE(std::clamp(int(v), 0, 255));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // Copied only after jpeg_finish_compress, which writes out the last data and settles buffer and
  // size.
  Bytes jpeg(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return jpeg;
}

struct TSample {
  Bytes bytes;
  std::filesystem::path path;  // the same bytes in a file, for djpeg
};

// Made on first use and kept until the program exits, so the files in it outlast the benchmark
// that wrote them.
const testing::TScratchFolder& Folder() {
  static const testing::TScratchFolder folder("dubrel-bench");
  return folder;
}

// Builds each size once, on first request; empty bytes mark an entry not yet built. Benchmarks
// call it before their timed loop, so making the picture is not measured. A map keeps its elements
// in place, so returned references survive later insertions.
const TSample& Sample(int width, int height) {
  static std::map<std::pair<int, int>, TSample> samples;
  TSample& sample = samples[{width, height}];
  if (sample.bytes.empty()) {
    sample.bytes = WritePhotoLikeJpeg(width, height);
    // The width alone names the file, 1920.jpg for instance, so the sizes measured must differ in
    // width.
    sample.path = Folder().Write(std::to_string(width) + ".jpg", sample.bytes);
  }
  return sample;
}

// The image is read, drawn and destroyed within each pass, so no decoded pixels carry over to the
// next and the release is timed too.
void BM_ReaderLoadAndFirstDraw(benchmark::State& state) {
  const TSample& sample = Sample(int(state.range(0)), int(state.range(1)));
  ImageSink canvas;
  for (auto _ : state) {
    std::unique_ptr<TGraphic> image = ReadJpeg(sample.bytes);
    image->Draw(canvas, 0, 0);
  }
}

// djpeg's defaults in process: RGB rows into one reused row buffer, nothing kept.
void BM_LibjpegDecodeLoop(benchmark::State& state) {
  const TSample& sample = Sample(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, sample.bytes.data(), sample.bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output size and component count are settled only by jpeg_start_decompress. At 1920
    // pixels and three components the row takes 5760 bytes.
    std::vector<JSAMPLE> row(std::size_t(info.output_width) * info.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(row.data());
  }
}

// What any reader that keeps the picture pays: the same loop writing 32-bit pixels straight
// into a new image, with no error handling, checks or conversions of ours.
void BM_LibjpegDecodeIntoImage(benchmark::State& state) {
  const TSample& sample = Sample(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, sample.bytes.data(), sample.bytes.size());
    jpeg_read_header(&info, TRUE);
    // Must stand between the header, which sets the default output colours, and
    // jpeg_start_decompress, which acts on them. This libjpeg-turbo format writes four bytes a
    // pixel, matching the image's 32-bit rows.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    TImageData image = TImageData::Undefined(int(info.output_width), int(info.output_height));
    while (info.output_scanline < info.output_height) {
      JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(image.Row(int(info.output_scanline)))};
      jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(image.Data());
  }
}

// The library's own command-line decoder on the same file, process start included.
void BM_DjpegProcess(benchmark::State& state) {
  const TSample& sample = Sample(int(state.range(0)), int(state.range(1)));
  // Held outside the loop because argv points into it.
  const std::string path = sample.path.string();
  for (auto _ : state) {
    const char* argv[] = {"djpeg", "-outfile", "/dev/null", path.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so anything but 0 is a failure.
    if (posix_spawn(&pid, "/usr/bin/djpeg", nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0) {
      state.SkipWithError("cannot start /usr/bin/djpeg");
      break;
    }
    int status = 0;
    // Waiting is part of the measured time: it covers djpeg's whole run and reaps the child.
    waitpid(pid, &status, 0);
    // Death by a signal counts as failure as well as a non-zero exit, so a decoder that stopped
    // early never passes for a fast one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("djpeg failed");
      break;
    }
  }
}

// Wall time is needed because djpeg's work happens in a child process, which this process's own
// processor time leaves out.
#define SIZES Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_ReaderLoadAndFirstDraw)->SIZES;
BENCHMARK(BM_LibjpegDecodeLoop)->SIZES;
BENCHMARK(BM_LibjpegDecodeIntoImage)->SIZES;
BENCHMARK(BM_DjpegProcess)->SIZES;

// Prints, after the usual table, each size's reader time over the libjpeg floors.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the benchmark, otherwise the single run.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // A later value for the same size and benchmark replaces the earlier one, so a median
      // reported after its repetitions is the one kept.
      if (run.run_type == Run::RT_Iteration || median)
        times_[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  // The ratios wait until here because they need the times of all four benchmarks. A reader time
  // of 30 ms over a loop time of 25 ms prints as 1.200.
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (auto& [size, times] : times_) {
      // Looking up a benchmark that recorded no time, such as one filtered out, yields 0, and a
      // ratio over it prints as inf or nan.
      const double reader = times["BM_ReaderLoadAndFirstDraw"];
      std::printf(
          "%s: reader / djpeg process = %.3f, reader / libjpeg loop = %.3f, "
          "reader / libjpeg into an image = %.3f\n",
          size.c_str(), reader / times["BM_DjpegProcess"], reader / times["BM_LibjpegDecodeLoop"],
          reader / times["BM_LibjpegDecodeIntoImage"]);
    }
  }

 private:
  // Real times by size arguments, then by benchmark function name.
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv before the benchmarks run.
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
