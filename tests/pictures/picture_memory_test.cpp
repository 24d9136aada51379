// A large bitmap loads holding its pixels and a small piece of the file, never the whole
// file beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/pictures/picture.h"
#include "support/bitmap_files.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

// The process's peak resident size in megabytes, set back to the present one first when
// reset: other tests in the same process may have raised it.
long PeakMegabytes(bool reset) {
  if (reset) std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  }
  return -1;
}

TEST(PictureMemory, ALargeBitmapCostsItsPixelsAndLittleMore) {
#ifdef _WIN32
  GTEST_SKIP() << "the peak working set cannot be set back here";
#endif
  constexpr int kSide = 4096;
  constexpr long kPixelMegabytes = long(kSide) * kSide * 4 >> 20;
  testing::TScratchFolder folder;
  testing::TDibLayout layout;
  layout.width = kSide;
  layout.height = kSide;
  layout.bits_per_pixel = 32;
  const std::filesystem::path path = folder.Write("large.bmp", testing::BmpFile(layout));
  // The pixel data as zeros, sparse: writing them would cost the memory measured.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) + kPixelMegabytes * 1048576);

  const long before = PeakMegabytes(true);
  ASSERT_GT(before, 0);
  TPicture picture;
  picture.LoadFromFile(path.string());
  ASSERT_EQ(picture.Width(), kSide);
  EXPECT_LE(PeakMegabytes(false) - before, kPixelMegabytes + 8);
}

}  // namespace
}  // namespace dubrel
