// Decoding of configuration text into UTF-8.
#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include "base/system.h"

namespace dubrel {
namespace {

// "安装引导" as written on a Chinese system.
const std::string kGbTitle = "\xB0\xB2\xD7\xB0\xD2\xFD\xB5\xBC";

TEST(ToUtf8, ValidUtf8PassesUnchanged) {
  for (std::string text :
       {std::string(), std::string("Setup.exe"), std::string("安装引导"), std::string("a\0b", 3)})
    EXPECT_EQ(ToUtf8(text), text);
}

// The tests run in the C locale, where text that is not UTF-8 is read as GB18030, or on
// Windows under code page 936.
TEST(ToUtf8, OtherTextIsReadInTheLegacyCharacterSet) {
  EXPECT_EQ(ToUtf8(kGbTitle), "安装引导");
  if (LegacyCharset() == "GB18030") {
    EXPECT_EQ(ToUtf8("\x81\x30\x81\x30"), "\xC2\x80");  // a four-byte sequence
  } else {
    EXPECT_EQ(ToUtf8("\x80"), "€");  // code page 936's one single-byte addition
  }
}

TEST(ToUtf8, UndecodableBytesBecomeReplacementCharacters) {
  EXPECT_EQ(ToUtf8("a\xFF"
                   "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(ToUtf8("\x81\xFF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8("ok\xB0"), "ok\xEF\xBF\xBD");  // a lead byte cut off at the end
  EXPECT_EQ(ToUtf8(kGbTitle + "\xFF"), "安装引导\xEF\xBF\xBD");
}

TEST(ToUtf8, MovesAnOffsetToTheSameCharacter) {
  int offset = 4;  // 引
  EXPECT_EQ(ToUtf8(kGbTitle, offset), "安装引导");
  EXPECT_EQ(offset, 6);
  offset = 3;  // already UTF-8: unchanged
  EXPECT_EQ(ToUtf8("安装", offset), "安装");
  EXPECT_EQ(offset, 3);
  offset = -1;
  EXPECT_EQ(ToUtf8(kGbTitle, offset), "安装引导");
  EXPECT_EQ(offset, -1);
}

}  // namespace
}  // namespace dubrel
