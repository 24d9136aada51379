// Cuts of text to a byte limit that never split a character.
#include "base/text_bytes.h"

#include <gtest/gtest.h>

namespace dubrel {
namespace {

struct CutCase {
  std::string text;
  std::size_t limit;
  std::string expected;
};

TEST(CutToBytes, StepsBackToTheStartOfACharacter) {
  const CutCase cases[] = {
      {"abc", 5, "abc"},
      {"a安装", 3, "a"},  // UTF-8: three bytes each
      {"a安装", 4, "a安"},
      // Not UTF-8, so double-byte: 0xBF 0x5C is one character whose second byte is "\".
      {"a\xBF\x5C"
       "b\xFF",
       2, "a"},
      {"a\xBF\x5C"
       "b\xFF",
       3, "a\xBF\x5C"},
      {"\xB0\xB2\xD7\xB0\xD2\xFD", 5, "\xB0\xB2\xD7\xB0"},
      {"\xB0\xB2\xD7\xB0\xD2\xFD", 4, "\xB0\xB2\xD7\xB0"},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(CutToBytes(c.text, c.limit), c.expected) << c.text << " at " << c.limit;
  }
}

}  // namespace
}  // namespace dubrel
