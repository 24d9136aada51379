// The generated autorun.inf, byte for byte: CR LF lines, ASCII kept as it is, any other
// text as UTF-16LE with a byte-order mark, the label cut where Windows cuts it.
#include "tools/autorun_inf.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/utf16_text.h"
#include "tools/volume_id.h"

namespace dubrel {
namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The UTF-16LE bytes of the text, with the byte-order mark.
std::vector<std::uint8_t> Utf16File(const std::u16string& text) {
  std::vector<std::uint8_t> bytes{0xFF, 0xFE};
  for (char16_t unit : text) {
    bytes.push_back(std::uint8_t(unit & 0xFF));
    bytes.push_back(std::uint8_t(unit >> 8));
  }
  return bytes;
}

TEST(AutorunInf, AsciiTitleGivesAsciiLinesEndingInCrLf) {
  EXPECT_EQ(Text(MakeAutorunInf("Software Setup", "art\\disc.ico")),
            "[AutoRun]\r\nopen=dubrel.exe\r\nicon=art\\disc.ico\r\nlabel=Software Setup\r\n"
            "action=Software Setup\r\nUseAutoPlay=1\r\n");
}

TEST(AutorunInf, EmptyTitleLeavesLabelAndActionOut) {
  EXPECT_EQ(Text(MakeAutorunInf("", "dubrel.exe")),
            "[AutoRun]\r\nopen=dubrel.exe\r\nicon=dubrel.exe\r\nUseAutoPlay=1\r\n");
}

TEST(AutorunInf, OtherTextMakesTheFileUtf16WithAByteOrderMark) {
  EXPECT_EQ(MakeAutorunInf("软件安装中心", "icon.ico"),
            Utf16File(u"[AutoRun]\r\nopen=dubrel.exe\r\nicon=icon.ico\r\nlabel=软件安装中心\r\n"
                      u"action=软件安装中心\r\nUseAutoPlay=1\r\n"));
}

TEST(AutorunInf, LabelIsCutTo32UnitsWithoutSplittingAPairButActionIsWhole) {
  // 31 letters, then a character beyond the BMP (two units) that would straddle the cut.
  const std::string title = std::string(31, 'a') + "\xF0\x9F\x92\xBF" + "b";
  const std::u16string units = Utf8ToUtf16(title);
  ASSERT_EQ(units.size(), 34u);
  EXPECT_EQ(
      MakeAutorunInf(title, "dubrel.exe"),
      Utf16File(u"[AutoRun]\r\nopen=dubrel.exe\r\nicon=dubrel.exe\r\nlabel=" +
                std::u16string(31, u'a') + u"\r\naction=" + units + u"\r\nUseAutoPlay=1\r\n"));
}

TEST(Utf8ToUtf16, InvalidBytesBecomeReplacementCharacters) {
  struct {
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"a\xC3\xA9", u"a\u00E9"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate written in UTF-8
      {"\xE4\xB8", u"\uFFFD\uFFFD"},            // cut short
      {"\xF0\x9F\x92\xBF", u"\U0001F4BF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
}

TEST(VolumeIdentifier, KeepsDCharactersAndJoinsTheRestWithUnderscores) {
  struct {
    std::string text, expected;
  } cases[] = {
      {"Software Setup 2.0", "SOFTWARE_SETUP_2_0"},
      {"  --Disc--  ", "DISC"},
      {"软件安装中心", "DUBREL"},
      {"Setup 软件 One", "SETUP_ONE"},
      {"", "DUBREL"},
      {std::string(31, 'A') + " B", std::string(31, 'A')},  // the cut leaves no "_" last
      {std::string(40, 'x'), std::string(32, 'X')},
  };
  for (const auto& c : cases) EXPECT_EQ(VolumeIdentifier(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace dubrel
