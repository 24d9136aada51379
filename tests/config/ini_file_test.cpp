// The configuration reader's rules, over real files.
#include "config/ini_file.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "config/scratch_ini.h"
#include "support/printing.h"

namespace dubrel {
namespace {

using namespace std::string_literals;
using testing::TScratchIni;

// Passed as the default in the table tests below. No case file contains this text, so getting it
// back proves the key was not found, whereas a key with an empty value gives "".
constexpr const char* kMissing = "<default>";

struct ReadCase {
  const char* name;
  // A std::string and not a C string, because the NUL cases hold a zero byte in mid-text. Their
  // literals need the s suffix, or the text would end at that byte.
  std::string file;
  const char* section;
  const char* key;
  std::string expected;  // kMissing when the caller's default must come back
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case with it, so it must
// stay in the namespace of ReadCase.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.section << "." << c.key << " of " << testing::Quoted(c.file);
}

class ReadStringTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadStringTest, DeliversTheValue) {
  const ReadCase& c = GetParam();
  // The file must exist until the read below, since the reader opens it at the first read and not
  // in its constructor.
  TScratchIni file(c.file);
  TIniFile ini(file.Path());
  EXPECT_EQ(ini.ReadString(c.section, c.key, kMissing), c.expected);
}

// The lambda at the end turns each case's name into the test's name, so names must be unique and
// made of letters and digits. Quotes come off as one matching outer pair: ""Hi"" gives "Hi" with
// its inner quotes, while a lone quote has no partner and stays.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadStringTest,
    ::testing::Values(
        ReadCase{"NamesInAnyCase", "[setup1]\ncaption=Hello\n", "SETUP1", "CAPTION", "Hello"},
        ReadCase{"NoFinalLineEnd", "[MAIN]\nIMAGE=a.bmp", "main", "image", "a.bmp"},
        ReadCase{"BlanksAroundNamesAndValue", "  [ MAIN ]  \n \t IMAGE \t= \t a b.bmp \t\n", "MAIN",
                 "IMAGE", "a b.bmp"},
        ReadCase{"SplitAtFirstEquals", "[S]\nEXE=a=b = c\n", "S", "EXE", "a=b = c"},
        ReadCase{"DoubleQuotesKeepInnerBlanks", "[S]\nCAPTION=\"  Hi  \"\n", "S", "CAPTION",
                 "  Hi  "},
        ReadCase{"SingleQuotes", "[S]\nCAPTION= 'Hi' \n", "S", "CAPTION", "Hi"},
        ReadCase{"OnlyOnePairOfQuotes", "[S]\nCAPTION=\"\"Hi\"\"\n", "S", "CAPTION", "\"Hi\""},
        ReadCase{"MismatchedQuotesStay", "[S]\nCAPTION=\"Hi'\n", "S", "CAPTION", "\"Hi'"},
        ReadCase{"LoneQuoteStays", "[S]\nCAPTION=\"\n", "S", "CAPTION", "\""},
        ReadCase{"QuotesInsideStay", "[S]\nCAPTION=a\"b\"\n", "S", "CAPTION", "a\"b\""},
        ReadCase{"EmptyValueIsEmptyText", "[S]\nCAPTION=\n", "S", "CAPTION", ""},
        ReadCase{"EmptyQuotes", "[S]\nCAPTION=''\n", "S", "CAPTION", ""},
        ReadCase{"MissingKey", "[S]\nCAPTION=x\n", "S", "EXE", kMissing},
        ReadCase{"MissingSection", "[S]\nCAPTION=x\n", "T", "CAPTION", kMissing},
        ReadCase{"KeyBelongsToItsSection", "[MAIN]\nTITLE=t\n[TITLE]\nTEXT=x\n", "TITLE", "TITLE",
                 kMissing},
        ReadCase{"TextBeforeFirstHeadingIgnored", "IMAGE=a\n[MAIN]\n", "MAIN", "IMAGE", kMissing},
        ReadCase{"CommentLine", "[S]\n;CAPTION=x\n", "S", "CAPTION", kMissing},
        ReadCase{"NoCommentsInsideValues", "[S]\nCAPTION=a ; b\n", "S", "CAPTION", "a ; b"},
        ReadCase{"HeadingEndsAtBracket", "[S] trailing\nK=v\n", "S", "K", "v"},
        ReadCase{"FirstKeyWins", "[S]\nK=1\nk=2\n", "S", "K", "1"},
        ReadCase{"RepeatedHeadingKeepsFirstKey", "[S]\nK=1\n[T]\nX=0\n[s]\nK=2\n", "S", "K", "1"},
        ReadCase{"RepeatedHeadingsMerge", "[S]\nK=1\n[T]\nX=0\n[s]\nJ=3\n", "S", "J", "3"},
        ReadCase{"CrLf", "[S]\r\nK=v\r\nJ=w\r\n", "S", "J", "w"},
        ReadCase{"LineWithoutEqualsIgnored", "[S]\nno key here\nK=v\n", "S", "K", "v"},
        ReadCase{"NulEndsTheLine", "[S]\nK=ab\0cd\nJ=w\n"s, "S", "K", "ab"},
        ReadCase{"LineAfterNul", "[S]\nK=ab\0cd\nJ=w\n"s, "S", "J", "w"},
        ReadCase{"EmptyFile", "", "S", "K", kMissing}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExistsCase {
  const char* name;
  const char* file;
  const char* section;
  // True only if some key with a name stands under the heading. A bare heading, comments, junk and
  // "=nameless" leave the section nonexistent, but "EXE=" counts although its value is empty.
  bool exists;
};

void PrintTo(const ExistsCase& c, std::ostream* os) {
  *os << c.section << " in " << testing::Quoted(c.file);
}

class SectionExistsTest : public ::testing::TestWithParam<ExistsCase> {};

TEST_P(SectionExistsTest, NeedsAKeyUnderTheHeading) {
  const ExistsCase& c = GetParam();
  TScratchIni file(c.file);
  EXPECT_EQ(TIniFile(file.Path()).SectionExists(c.section), c.exists);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SectionExistsTest,
    ::testing::Values(
        ExistsCase{"WithKey", "[SETUP1]\nCAPTION=a\n", "SETUP1", true},
        ExistsCase{"AnyCase", "[setup1]\ncaption=a\n", "SETUP1", true},
        ExistsCase{"EmptyValueCounts", "[SETUP1]\nEXE=\n", "SETUP1", true},
        ExistsCase{"BareHeading", "[SETUP1]\n[SETUP2]\nCAPTION=a\n", "SETUP1", false},
        ExistsCase{"AfterBareHeading", "[SETUP1]\n[SETUP2]\nCAPTION=a\n", "SETUP2", true},
        ExistsCase{"OnlyCommentsAndJunk", "[SETUP1]\n; note\njunk\n\n=nameless\n", "SETUP1", false},
        ExistsCase{"NotInFile", "[SETUP1]\nCAPTION=a\n", "SETUP3", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFileTest, MissingOrUnreadableFileMeansEverythingMissing) {
  // Only the folder around this empty file matters here: it gives one path with nothing at it and
  // one that is a directory.
  TScratchIni file("");
  std::filesystem::path folder_as_file = file.Folder();
  // Two different failures: the absent file cannot be opened, while Linux lets a directory be
  // opened for reading and fails only when it is read. Both must act like an empty file, without
  // an exception.
  for (std::string path : {(file.Folder() / "absent.ini").string(), folder_as_file.string()}) {
    TIniFile ini(path);
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_EQ(ini.ReadString("MAIN", "IMAGE", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("TITLE", "SHADOW-DEPTH", 1), 1);
    EXPECT_FALSE(ini.SectionExists("MAIN"));
    EXPECT_FALSE(ini.SectionExists("SETUP1"));
  }
}

TEST(IniFileTest, ReadsTheFileAtTheFirstReadAndKeepsIt) {
  TScratchIni file("[S]\nK=before\n");
  TIniFile ini(file.Path());
  // Rewritten after construction but before any read, so a constructor that read the file would
  // deliver "before". The temporary stream closes at the end of the statement, which puts the
  // bytes in the file before the next line reads it.
  std::ofstream(file.Path(), std::ios::trunc) << "[S]\nK=first read\n";
  EXPECT_EQ(ini.ReadString("S", "K", ""), "first read");
  // The second rewrite must go unnoticed: the contents are kept from the first read for the life
  // of the reader.
  std::ofstream(file.Path(), std::ios::trunc) << "[S]\nK=later\n";
  EXPECT_EQ(ini.ReadString("S", "K", ""), "first read");
}

TEST(IniFileTest, NeverWritesTheFile) {
  const std::string bytes = "[S]\r\nK=v\r\n";
  TScratchIni file(bytes);
  {
    // The inner block destroys the reader before the bytes are compared, so anything written on
    // destruction would be caught too.
    TIniFile ini(file.Path());
    ini.ReadString("S", "K", "");
    // Asks for a key the file lacks; the default must be returned without being stored in the
    // file.
    ini.ReadString("S", "NEW", "x");
  }
  std::ifstream in(file.Path(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

TEST(IniFileTest, ReadIntegerDecodesOrGivesTheDefault) {
  // Every default below differs from the value its key holds, so the two cannot be confused: Z
  // gives 0 and not 1. "12px" is rejected whole instead of being read as 12, and the empty E gives
  // the default, not 0.
  TScratchIni file("[S]\nN= 42 \nQ=\" 0x10\"\nZ=0\nBAD=12px\nE=\n");
  TIniFile ini(file.Path());
  EXPECT_EQ(ini.ReadInteger("S", "N", 7), 42);
  EXPECT_EQ(ini.ReadInteger("S", "Q", 7), 16);  // quotes removed, the space then skipped
  EXPECT_EQ(ini.ReadInteger("S", "Z", 1), 0);
  EXPECT_EQ(ini.ReadInteger("S", "BAD", 1), 1);
  EXPECT_EQ(ini.ReadInteger("S", "E", 1), 1);
  EXPECT_EQ(ini.ReadInteger("S", "MISSING", -3), -3);
}

TEST(IniFileTest, LongValuesAreCutTo2047Bytes) {
  const std::string long_value(3000, 'v');
  // Q shows the order of the steps: quotes come off before the cut. Cutting first would leave the
  // opening quote and 2046 letters, with no closing quote to match. NEXT shows that the rest of a
  // long line is dropped and not taken for a line of its own.
  TScratchIni file("[S]\nK=" + long_value + "\nQ=\"" + long_value + "\"\nNEXT=ok\n");
  TIniFile ini(file.Path());
  EXPECT_EQ(ini.ReadString("S", "K", ""), std::string(2047, 'v'));
  EXPECT_EQ(ini.ReadString("S", "Q", ""), std::string(2047, 'v'));
  EXPECT_EQ(ini.ReadString("S", "NEXT", ""), "ok");
}

TEST(IniFileTest, CutNeverSplitsAUtf8Character) {
  // The limit of 2047 would keep two of the three bytes of 中, so the whole character goes and 2045
  // bytes remain.
  const std::string value = std::string(2045, 'v') + "中文";  // 中 takes bytes 2046-2048
  TScratchIni file("[S]\nK=" + value + "\n");
  EXPECT_EQ(TIniFile(file.Path()).ReadString("S", "K", ""), std::string(2045, 'v'));
}

TEST(IniFileTest, ValueOfSeveralMegabytes) {
  // 8 << 20 is 8 MiB, below the 16 MiB at which reading stops, so NEXT must still be found after
  // the long line.
  TScratchIni file("[S]\nK=" + std::string(8 << 20, 'x') + "\nNEXT=ok\n");
  TIniFile ini(file.Path());
  EXPECT_EQ(ini.ReadString("S", "K", "").size(), 2047u);
  EXPECT_EQ(ini.ReadString("S", "NEXT", ""), "ok");
}

TEST(IniFileTest, HundredThousandSectionsAreAllFound) {
  std::string text;
  // Written last to first: the numbering, not the order in the file, decides.
  for (int n = 100000; n >= 1; --n) {
    // Each heading gets a key, since a bare one would not count as existing. At about 33 bytes an
    // entry the text is some 3.3 MB, well within the read limit.
    text += "[SETUP" + std::to_string(n) + "]\nCAPTION=entry " + std::to_string(n) + "\n";
  }
  TScratchIni file(text);
  TIniFile ini(file.Path());
  // Counts up until a number is missing, so 100001 means that all 100000 were found. Scanning the
  // headings anew for each lookup would cost about 5,000,000,000 steps over this loop.
  int n = 1;
  while (ini.SectionExists("SETUP" + std::to_string(n))) ++n;
  EXPECT_EQ(n, 100001);
  EXPECT_EQ(ini.ReadString("SETUP77777", "CAPTION", ""), "entry 77777");
}

TEST(IniFileTest, BinaryContentDoesNotHideLaterSections) {
  std::string text;
  // Every byte value once, among them NUL, both line-end characters, brackets and the equals sign.
  for (int byte = 0; byte < 256; ++byte) text += char(byte);
  // The leading line end closes the binary line, so that [S] starts a line and is taken as a
  // heading.
  text += "\n[S]\nK=v\n";
  TScratchIni file(text);
  EXPECT_EQ(TIniFile(file.Path()).ReadString("S", "K", ""), "v");
}

}  // namespace
}  // namespace dubrel

namespace dubrel {
namespace {

// A link to /dev/zero or a huge file costs no more than a menu of 16 MiB: what lies beyond
// is not read, as if the file ended there.
TEST(IniFileTest, ReadsNoFurtherThanSixteenMebibytes) {
  // 16 × 1,048,576 = 16,777,216 bytes.
  constexpr std::size_t kLimit = std::size_t(16) << 20;
  std::string bytes = "[MAIN]\nBEFORE=1\n";
  // One long comment line as filler. The 8 bytes left free take "\nCUT=123", so the limit falls
  // right after the 3 and the value reads as "123".
  bytes += std::string(kLimit - bytes.size() - 8, ';');
  bytes += "\nCUT=123456789\nAFTER=1\n";  // the limit falls inside CUT's value
  testing::TScratchIni file(bytes);
  TIniFile ini(file.Path());
  EXPECT_EQ(ini.ReadString("MAIN", "BEFORE", "-"), "1");
  EXPECT_EQ(ini.ReadString("MAIN", "CUT", "-"), "123");
  EXPECT_EQ(ini.ReadString("MAIN", "AFTER", "-"), "-");
}

// Lines count from 1 whatever ends them, so a tool's "dubrel.ini:N" lands on the key.
TEST(IniFileTest, KnowsTheLineOfEveryHeadingKeyAndIgnoredLine) {
  TScratchIni file(
      "; menu\r\nstray before\r\n[MAIN]\r\nIMAGE=a.bmp\rWIDTH=1\n\n[setup1]\nCAPTION=x\nnot a key\n"
      "[MAIN]\nimage=second\n[BARE]\n");
  TIniFile ini(file.Path());
  // A reference to what the reader holds, so ini must outlive it.
  const TIniContents& contents = ini.Contents();

  std::vector<std::pair<std::string, int>> headings;
  for (const auto& heading : contents.Headings()) headings.emplace_back(heading.name, heading.line);
  // Headings come in file order with their spelling kept, and a repeated one is listed again:
  // merging happens in lookups, not in this list.
  EXPECT_EQ(headings, (std::vector<std::pair<std::string, int>>{
                          {"MAIN", 3}, {"setup1", 7}, {"MAIN", 10}, {"BARE", 12}}));

  std::vector<std::tuple<std::string, std::string, int, std::size_t>> entries;
  for (const auto& entry : contents.Entries()) {
    entries.emplace_back(entry.name, entry.value, entry.line, entry.heading);
  }
  EXPECT_EQ(entries, (std::vector<std::tuple<std::string, std::string, int, std::size_t>>{
                         {"IMAGE", "a.bmp", 4, 0},
                         {"WIDTH", "1", 5, 0},
                         {"CAPTION", "x", 8, 1},
                         {"image", "second", 11, 2}}));

  std::vector<std::pair<std::string, int>> strays;
  for (const auto& stray : contents.StrayLines()) strays.emplace_back(stray.text, stray.line);
  // The comment and the blank line are not strays; a line without an equals sign is, even before
  // the first heading.
  EXPECT_EQ(strays,
            (std::vector<std::pair<std::string, int>>{{"stray before", 2}, {"not a key", 9}}));

  // The first of a repeated key is the one delivered, and its line comes with it.
  ASSERT_TRUE(contents.FindEntry("main", "IMAGE"));
  EXPECT_EQ(contents.FindEntry("main", "IMAGE")->line, 4);
  EXPECT_EQ(ini.ReadString("MAIN", "IMAGE", ""), "a.bmp");
  EXPECT_FALSE(ini.SectionExists("BARE"));
}

// A language variant: each key from it where it has the key, else from the file; read by the
// same rules (here UTF-16 with its mark, as Notepad saves "Unicode"), once.
TEST(IniFileTest, AVariantsKeysWinKeyByKey) {
  TScratchIni base("[MAIN]\nTITLE=Menu\nWIDTH=620\n[SETUP1]\nCAPTION=Install\nEXE=a.sh\n");
  // The byte order mark of little-endian UTF-16.
  std::string variant = "\xFF\xFE";
  for (char c :
       std::string("[main]\r\nTitle=Men\xFC\r\n[SETUP1]\r\nCAPTION=\r\n[NEW]\r\nK=v\r\n")) {
    // Below 256 a character's code is its low byte and the high byte is zero: ü, U+00FC, becomes
    // FC 00. The reader must deliver it as UTF-8.
    variant += c;
    variant += '\0';
  }
  const std::string variant_path = base.Folder().string() + "/dubrel.de.ini";
  std::ofstream(variant_path, std::ios::binary) << variant;
  TIniFile ini(base.Path(), variant_path);
  EXPECT_EQ(ini.ReadString("MAIN", "TITLE", kMissing), "Menü");
  EXPECT_EQ(ini.ReadInteger("MAIN", "WIDTH", 0), 620);
  EXPECT_EQ(ini.ReadString("SETUP1", "CAPTION", kMissing), "");  // an empty value is a value
  EXPECT_EQ(ini.ReadString("SETUP1", "EXE", kMissing), "a.sh");
  EXPECT_TRUE(ini.KeyExists("setup1", "caption"));
  EXPECT_FALSE(ini.KeyExists("SETUP1", "LEFT"));
  EXPECT_TRUE(ini.SectionExists("NEW"));
  // Contents() describes the base file alone, even where the variant's value wins in ReadString.
  EXPECT_EQ(ini.Contents().Find("MAIN", "TITLE"), "Menu");  // the file itself, for the checker

  // A variant that cannot be read adds nothing.
  TIniFile missing(base.Path(), base.Folder().string() + "/dubrel.fr.ini");
  EXPECT_EQ(missing.ReadString("MAIN", "TITLE", kMissing), "Menu");
}

}  // namespace
}  // namespace dubrel
