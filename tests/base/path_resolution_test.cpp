// Windows-style paths resolved against a real folder tree, and the case folding beneath.
#include "base/path_resolution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/case_folding.h"
#include "base/system.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

TEST(SimpleCaseFold, FoldsOneCodePointToOne) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'A', U'a'},     {U'z', U'z'},       {U'@', U'@'}, {U'Ä', U'ä'},
      {U'Σ', U'σ'},     {U'ς', U'σ'},       {U'Ж', U'ж'}, {0x212A, U'k'},  // Kelvin sign
      {0x1E9E, U'ß'},   {U'ß', U'ß'},        // capital sharp s; ß has only a full folding
      {0x0130, 0x0130}, {0x10400, 0x10428},  // İ folds only in Turkish; Deseret
      {0x0100, 0x0101}, {0x0101, 0x0101},    // alternating capitals and small letters
      {U'安', U'安'},
  };
  for (auto [code, folded] : cases) {
    EXPECT_EQ(std::uint32_t(SimpleCaseFold(code)), std::uint32_t(folded))
        << std::hex << std::uint32_t(code);
  }
}

TEST(CaseFoldedName, FoldsUtf8NamesWholeAndOtherNamesByAsciiLetterOnly) {
  EXPECT_EQ(CaseFoldedName("ÄRGER.Txt"), CaseFoldedName("ärger.tXT"));
  EXPECT_EQ(CaseFoldedName("ΣΟΦΊΑ"), CaseFoldedName("σοφία"));
  EXPECT_NE(CaseFoldedName("STRASSE"), CaseFoldedName("straße"));
  // Not UTF-8: the byte after 0x81 is half of a double-byte character, not a letter.
  EXPECT_EQ(CaseFoldedName("\x81"
                           "A.TXT"),
            "\x81"
            "A.txt");
  EXPECT_EQ(CaseFoldedName("\xB0\xB2Setup"), "\xB0\xB2setup");
}

// A medium as a plain ISO 9660 mount shows it, and the traps of matching by letter case.
class ResolvePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (IsPathSeparator('\\')) GTEST_SKIP() << "the system itself reads such paths here";
    for (const char* file :
         {"pics/back.bmp", "setup/install.sh", "Docs/readme.txt", "docs/other.txt",
          "several/README.txt", "several/readme.txt", "several/Readme.txt", "Σοφία/Ärger.txt",
          "\x81"
          "a.txt",
          "https:/site", "c:/pics/back.bmp", "back\\slash.txt"}) {
      fs::create_directories((root_ / file).parent_path());
      std::ofstream(root_ / file) << "x";
    }
    saved_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    if (!saved_.empty()) fs::current_path(saved_);
  }

  testing::TScratchFolder folder_{"dubrel-paths"};
  const fs::path root_ = folder_.Path();
  fs::path saved_;
};

TEST_F(ResolvePathTest, RelativePaths) {
  const std::pair<std::string, std::string> cases[] = {
      // exact paths are taken as they are, also when a case-blind match would sort first
      {"pics/back.bmp", "pics/back.bmp"},
      {"docs/other.txt", "docs/other.txt"},
      {"several/readme.txt", "several/readme.txt"},
      {"back\\slash.txt", "back\\slash.txt"},
      // "\" and mixed separators, any letter case
      {"PICS\\BACK.BMP", "pics/back.bmp"},
      {"Pics/Back.Bmp", "pics/back.bmp"},
      {"pics\\back.bmp", "pics/back.bmp"},
      {".\\SETUP\\Install.sh", "./setup/install.sh"},
      {"SETUP\\\\INSTALL.SH", "setup/install.sh"},
      {"SETUP\\", "setup/"},
      {".\\PICS\\..\\Pics\\.\\BACK.BMP", "./pics/../pics/./back.bmp"},
      // several case-blind matches: the first in byte order, component by component
      {"SEVERAL\\readMe.TXT", "several/README.txt"},
      {"DOCS\\README.TXT", "Docs/readme.txt"},
      // non-ASCII names
      {"σοφία\\ärger.TXT", "Σοφία/Ärger.txt"},
      {"\x81"
       "a.TXT",
       "\x81"
       "a.txt"},
  };
  for (const auto& [written, resolved] : cases)
    EXPECT_EQ(ResolvePath(written), resolved) << written;
}

TEST_F(ResolvePathTest, WhatCannotBeResolvedStaysAsWritten) {
  const std::string unresolved[] = {
      "",
      "PICS\\MISSING.BMP",
      "PICS\\NOPE\\BACK.BMP",  // a missing middle component
      "DOCS\\OTHER.TXT",       // only in the folder that was not chosen
      "\x81"
      "A.txt",              // a different double-byte character
      "PICS\\BACK.BMP\\X",  // a file as a folder
      "HTTPS://site",       // addresses are never touched
      "mailto:SETUP",
      "C:\\PICS\\BACK.BMP",  // a drive
      "c:pics\\back.bmp",
      "\\\\" + root_.relative_path().string() + "\\PICS\\BACK.BMP",  // a UNC path
  };
  for (const std::string& written : unresolved) EXPECT_EQ(ResolvePath(written), written) << written;
}

TEST_F(ResolvePathTest, AbsolutePathsResolveFromTheRoot) {
  std::string windows = root_.string() + "/PICS\\BACK.BMP";
  EXPECT_EQ(ResolvePath(windows), (root_ / "pics/back.bmp").string());
  std::string all_backslashes = root_.string();
  for (char& c : all_backslashes) c = c == '/' ? '\\' : c;
  EXPECT_EQ(ResolvePath(all_backslashes + "\\Setup\\INSTALL.sh"),
            (root_ / "setup/install.sh").string());
}

}  // namespace
}  // namespace dubrel
