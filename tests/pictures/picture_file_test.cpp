// Reading picture files whole: what is not a regular file, or is larger than any acceptable
// picture, is refused at once with the reason, never read.
#include "graphics/pictures/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "base/exception.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = 4096;

std::string Failure(const fs::path& path) {
  try {
    ReadPictureFile(path.string(), kLimit);
  } catch (const Exception& error) {
    return error.Message();
  }
  return "read";
}

TEST(ReadPictureFile, RefusesWhatIsNotARegularFileOrIsTooLargeWithoutWaiting) {
  testing::TScratchFolder folder;
  ASSERT_EQ(mkfifo((folder / "fifo.bmp").c_str(), 0600), 0);
  fs::create_directories(folder / "folder.bmp");
  fs::create_symlink("/dev/zero", folder / "zero.bmp");
  std::ofstream(folder / "huge.bmp").put('B');
  fs::resize_file(folder / "huge.bmp", kLimit + 1);
  struct Case {
    const char* name;
    std::string reason;
  };
  const Case cases[] = {
      {"fifo.bmp", "Invalid argument"},  // a pipe may never be written to
      {"zero.bmp", "Invalid argument"},  // a device may never end
      {"folder.bmp", "Is a directory"},
      {"huge.bmp", "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const fs::path path = folder / c.name;
    EXPECT_EQ(Failure(path), "Cannot open file \"" + path.string() + "\". " + c.reason);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
}

}  // namespace
}  // namespace dubrel
