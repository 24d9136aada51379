// Which language variant of the menu file applies: tags, file names and the choice.
#include "config/menu_language.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace dubrel {
namespace {

// The result is a key for comparison: lower case, "_" turned into "-", and everything from "." or
// "@" dropped. File tags and the user's languages can then be matched as plain text.
TEST(MenuLanguage, TagsAreComparedWithoutCaseCharsetOrModifier) {
  EXPECT_EQ(NormalLanguageTag("zh_CN.UTF-8"), "zh-cn");
  EXPECT_EQ(NormalLanguageTag("de_DE@euro"), "de-de");
  EXPECT_EQ(NormalLanguageTag("EN"), "en");
  EXPECT_EQ(NormalLanguageTag("zh-Hant-TW"), "zh-hant-tw");
}

TEST(MenuLanguage, OnlyDubrelTagIniNamesAVariant) {
  const struct {
    const char* name;
    // The tag in its normal form, or nothing if the file is no variant.
    std::optional<std::string> tag;
  } cases[] = {
      {"dubrel.zh-CN.ini", "zh-cn"},
      {"DUBREL.DE.INI", "de"},
      {"dubrel.zh_TW.ini", "zh-tw"},
      {"dubrel.ini", std::nullopt},
      {"dubrel..ini", std::nullopt},
      {"dubrel.old.bak.ini", std::nullopt},  // a dot is in no tag
      {"dubrel.de.ini.bak", std::nullopt},
      {"xdubrel.de.ini", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(VariantFileTag(c.name), c.tag) << c.name;
}

TEST(MenuLanguage, TheFirstLanguageWithAFileWinsItsOwnBeforeItsPrimaryLanguage) {
  const struct {
    std::vector<const char*> files;
    // In order of preference, which decides over the files: with "it", "fr", "de" and files for de
    // and fr, fr wins.
    std::vector<std::string> languages;
    // The name as spelled in the folder, not rebuilt from the tag, so that it can be opened where
    // letter case matters.
    std::optional<std::string> chosen;
  } cases[] = {
      {{"dubrel.zh-CN.ini", "dubrel.zh.ini"}, {"zh_CN.UTF-8"}, "dubrel.zh-CN.ini"},
      {{"dubrel.zh.ini"}, {"zh-CN"}, "dubrel.zh.ini"},
      {{"dubrel.zh-CN.ini"}, {"zh-TW"}, std::nullopt},  // a sibling is no fallback
      {{"dubrel.de.ini", "dubrel.fr.ini"}, {"it", "fr", "de"}, "dubrel.fr.ini"},
      {{"Dubrel.ZH-cn.INI"}, {"zh_CN"}, "Dubrel.ZH-cn.INI"},  // as a FAT stick spells it
      {{"dubrel.de.ini"}, {}, std::nullopt},
      {{"dubrel.de.ini"}, {"en_US.UTF-8"}, std::nullopt},
      {{}, {"de"}, std::nullopt},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so no variant from an earlier one can be chosen.
    testing::TScratchFolder folder("dubrel-languages");
    // Present in every case, yet never the answer: without a matching variant the result is empty.
    folder.Write("dubrel.ini", "[MAIN]\n");
    for (const char* name : c.files) folder.Write(name, "[MAIN]\n");
    const std::string prefix = folder.Path().string() + "/";
    std::optional<std::string> chosen = MenuVariantFile(prefix, c.languages);
    // Takes off the folder, whose path differs with each run, and leaves the bare name for the
    // comparison.
    if (chosen) chosen = chosen->substr(prefix.size());
    EXPECT_EQ(chosen, c.chosen) << (c.languages.empty() ? "no language" : c.languages[0]);
  }
}

}  // namespace
}  // namespace dubrel
