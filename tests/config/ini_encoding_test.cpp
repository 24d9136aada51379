// Which bytes of a configuration file are taken as what text, directly and through the reader.
#include "base/text_encoding.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>

#include "base/system.h"
#include "config/ini_file.h"
#include "config/scratch_ini.h"
#include "support/printing.h"

namespace dubrel {
namespace {

using namespace std::string_literals;

const std::string kKaitiGbk = "\xBF\xAC\xCC\xE5";  // 楷体 in GBK, not valid UTF-8
const std::string kKaitiUtf8 = "楷体";

// Switches the character type locale for one test and back.
class ScopedLocale {
 public:
  // Calling setlocale with a null name just asks for the current one. The answer is copied into a
  // string, as a later call may overwrite the C library's buffer.
  explicit ScopedLocale(const char* name) : saved_(setlocale(LC_CTYPE, nullptr)) {
    // A null result means the locale isn't installed and the old one is still in force, so callers
    // check Active before relying on it.
    active_ = setlocale(LC_CTYPE, name) != nullptr;
  }
  // The locale belongs to the whole process, so it is put back even when a test is skipped
  // halfway.
  ~ScopedLocale() { setlocale(LC_CTYPE, saved_.c_str()); }
  bool Active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

struct DecodeCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::string bytes;
  // Handed to the decoder directly, so these cases don't depend on the locale the tests run in.
  bool locale_is_utf8;
  std::string expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << testing::Quoted(c.bytes) << (c.locale_is_utf8 ? " in UTF-8" : " in another locale");
}

class DecodeMenuBytesTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeMenuBytesTest, GivesTheLocaleText) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeMenuBytes(c.bytes, c.locale_is_utf8), c.expected);
}

// Literals with NUL bytes carry the s suffix, since a plain one would end at the first NUL. A byte
// order mark counts in either kind of locale, while GBK is converted just for UTF-8. In the lone
// surrogate case the units are K, =, D800 and v; D800 has no partner, so it becomes U+FFFD and v
// is kept.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeMenuBytesTest,
    ::testing::Values(
        DecodeCase{"Utf8Stays", "A=" + kKaitiUtf8, true, "A=" + kKaitiUtf8},
        DecodeCase{"GbkBecomesUtf8", "A=" + kKaitiGbk, true, "A=" + kKaitiUtf8},
        DecodeCase{"GbkStaysOutsideUtf8Locale", "A=" + kKaitiGbk, false, "A=" + kKaitiGbk},
        // Four bytes are one character in GB18030; code page 936 has none such.
        DecodeCase{"FourByteGb18030", "\x81\x30\x81\x30", true,
                   LegacyCharset() == "GB18030" ? "\xC2\x80" : "\x81\x30\x81\x30"},
        DecodeCase{"NeitherUtf8NorGb18030Stays", "A=\xFF\x80\xFF", true, "A=\xFF\x80\xFF"},
        DecodeCase{"TruncatedGbkStays", "A=\xBF", true, "A=\xBF"},
        DecodeCase{"NulBytesStay", "A\0=\xBF\xAC"s, true, "A\0=\xE6\xA5\xB7"s},
        DecodeCase{"Utf8BomDropped", "\xEF\xBB\xBF[MAIN]", true, "[MAIN]"},
        DecodeCase{"Utf8BomDroppedInAnyLocale", "\xEF\xBB\xBF[MAIN]", false, "[MAIN]"},
        DecodeCase{"Utf16LeBecomesUtf8", "\xFF\xFE[\0M\0]\0\x77\x69"s, true, "[M]楷"},
        DecodeCase{"Utf16BeBecomesUtf8", "\xFE\xFF\0[\0M\0]"s, true, "[M]"},
        // What is valid converts; half a code unit and a lone surrogate become U+FFFD.
        DecodeCase{"OddUtf16KeepsWhatIsWhole", "\xFF\xFE[\0M"s, true, "[\uFFFD"},
        DecodeCase{"LoneSurrogateReplaced", "\xFF\xFEK\0=\0\x00\xD8v\0"s, true, "K=\uFFFDv"},
        DecodeCase{"Utf16OutsideUtf8Locale", "\xFF\xFE[\0M\0]\0"s, false, "[M]"},
        DecodeCase{"Empty", "", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads one GBK file under two locales. The inner blocks end the first locale before the second
// begins.
TEST(IniEncodingTest, LocaleCharsetDecidesThroughTheReader) {
  std::string path = DUBREL_FIXTURES_DIR "/config/menu_gbk_crlf.ini";
  {
    ScopedLocale locale("C.UTF-8");
    // Skipping leaves the whole test, including the part for the C locale.
    if (!locale.Active()) GTEST_SKIP() << "the C.UTF-8 locale is not installed";
    ASSERT_TRUE(LocaleIsUtf8());
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("MAIN", "TITLE", ""), "安装引导");
    EXPECT_EQ(ini.ReadString("TITLE", "TEXT", ""), "欢迎使用");
    EXPECT_EQ(ini.ReadString("TITLE", "FONT-NAME", ""), "楷体_GB2312");
    EXPECT_EQ(ini.ReadString("SETUP1", "EXE", ""), "setup.exe");
  }
  {
    ScopedLocale locale("C");
    ASSERT_FALSE(LocaleIsUtf8());
    TIniFile ini(path);
    // Outside UTF-8 the bytes come through unconverted, so the expected name is in GBK.
    EXPECT_EQ(ini.ReadString("TITLE", "FONT-NAME", ""), kKaitiGbk + "_GB2312");
  }
}

// The byte order mark identifies the encoding, and the values come out as UTF-8.
TEST(IniEncodingTest, Utf16FileWithByteOrderMark) {
  ScopedLocale locale("C.UTF-8");
  if (!locale.Active()) GTEST_SKIP() << "the C.UTF-8 locale is not installed";
  TIniFile ini(DUBREL_FIXTURES_DIR "/config/menu_utf16le.ini");
  EXPECT_EQ(ini.ReadString("MAIN", "IMAGE", ""), "back.bmp");
  EXPECT_EQ(ini.ReadString("SETUP1", "CAPTION", ""), "安装程序");
}

// Puts one of each byte value, NUL and line ends included, ahead of a normal section, which must
// still be found.
TEST(IniEncodingTest, BinaryFileInUtf8LocaleDoesNotHideLaterSections) {
  ScopedLocale locale("C.UTF-8");
  if (!locale.Active()) GTEST_SKIP() << "the C.UTF-8 locale is not installed";
  std::string text;
  for (int byte = 0; byte < 256; ++byte) text += char(byte);
  // The leading newline puts the section header on a line of its own, apart from the binary bytes.
  text += "\n[S]\nK=v\n";
  testing::TScratchIni file(text);
  EXPECT_EQ(TIniFile(file.Path()).ReadString("S", "K", ""), "v");
}

}  // namespace
}  // namespace dubrel
