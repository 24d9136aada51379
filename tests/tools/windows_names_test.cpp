// The names Windows refuses: the device names with any extension, forbidden characters, a
// trailing dot or space; and the longest path it opens from a drive.
#include "tools/windows_names.h"

#include <gtest/gtest.h>

namespace dubrel {
namespace {

TEST(WindowsNameFault, TellsWhyOrNothing) {
  struct {
    const char* name;
    const char* fault;  // nullptr: Windows holds it
  } cases[] = {
      {"setup.exe", nullptr},
      {"con", "it is the name of the device CON"},
      {"Con.txt", "it is the name of the device CON"},
      {"nul.tar.gz", "it is the name of the device NUL"},
      {"aux .txt", "it is the name of the device AUX"},
      {"com1", "it is the name of the device COM1"},
      {"LPT9.log", "it is the name of the device LPT9"},
      {"com0", nullptr},
      {"com10", nullptr},
      {"console", nullptr},
      {"a?b", "it holds \"?\""},
      {"a|b", "it holds \"|\""},
      {"tab\there", "it holds a control character"},
      {"notes.", "it ends in a dot"},
      {"notes ", "it ends in a space"},
      {".hidden", nullptr},
      {"软件.txt", nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> fault = WindowsNameFault(c.name);
    if (c.fault) {
      EXPECT_EQ(fault, std::optional<std::string>(c.fault)) << c.name;
    } else {
      EXPECT_EQ(fault, std::nullopt) << c.name;
    }
  }
}

TEST(WindowsPathTooLong, CountsTheDriveAndTheEndInUtf16Units) {
  EXPECT_FALSE(WindowsPathTooLong(std::string(256, 'a')));  // "D:\" + 256 + NUL = 260
  EXPECT_TRUE(WindowsPathTooLong(std::string(257, 'a')));
  // A character of three UTF-8 bytes is one unit.
  std::string chinese;
  for (int i = 0; i < 256; ++i) chinese += "软";
  EXPECT_FALSE(WindowsPathTooLong(chinese));
  EXPECT_TRUE(WindowsPathTooLong(chinese + "a"));
}

}  // namespace
}  // namespace dubrel
