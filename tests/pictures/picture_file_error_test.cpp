// The error text of a picture that does not open: its absolute path as the program's text,
// and the system's reason without the full stop the error box adds.
#include "graphics/pictures/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/exception.h"
#include "base/system.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TEST(PictureFileError, NamesTheAbsolutePathOfANonAsciiNameWithTheReasonUnstopped) {
  testing::TScratchFolder folder;
  const fs::path saved = fs::current_path();
  fs::current_path(folder.Path());
  const std::string separator = IsPathSeparator('\\') ? "\\" : "/";
  const std::string written = "图片" + separator + "没有.bmp";
  std::string message;
  try {
    ReadPictureFile(written, 4096);
  } catch (const Exception& error) {
    message = error.Message();
  }
  const std::string expected_start =
      "Cannot open file \"" + Utf8(fs::current_path()) + separator + written + "\". ";
  fs::current_path(saved);
  ASSERT_TRUE(message.starts_with(expected_start)) << message;
  const std::string reason = message.substr(expected_start.size());
  EXPECT_FALSE(reason.empty());
  // Windows' Chinese texts end in an ideographic full stop.
  for (const char* end : {".", " ", "\n", "\xE3\x80\x82"})
    EXPECT_FALSE(reason.ends_with(end)) << reason;
}

// Bytes no character set reads still give the error, not another one.
TEST(PictureFileError, ANameThatIsNoTextStillGivesTheError) {
  try {
    ReadPictureFile("\xFF\xC3.bmp", 4096);
    FAIL() << "read";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().starts_with("Cannot open file \"")) << error.Message();
  }
}

}  // namespace
}  // namespace dubrel
