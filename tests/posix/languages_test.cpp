// The user's languages from the locale's environment variables.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "base/system.h"

namespace dubrel {
namespace {

// Sets the four variables for the test (nullptr: unset) and puts them back after.
class LocaleEnvironment {
 public:
  // The arguments come in the order of kNames, since the loop pairs the two arrays by index. A
  // null argument unsets its variable, while an empty string sets it to empty.
  LocaleEnvironment(const char* language, const char* all, const char* messages, const char* lang) {
    const char* values[] = {language, all, messages, lang};
    for (int i = 0; i < 4; ++i) {
      const char* old = getenv(kNames[i]);
      // Copied before Set runs, because setenv may invalidate the pointer getenv gave. nullopt
      // keeps a variable that was unset apart from one that was empty.
      saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
      Set(kNames[i], values[i]);
    }
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 4; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }

 private:
  static void Set(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[4];
};

TEST(UserLanguages, TheFirstVariableThatNamesALanguage) {
  // LANGUAGE is expected split at its colons, the others whole with their charset. In the second
  // case "C" names no language, so LC_MESSAGES decides; "::" holds only empty entries and POSIX
  // names none, leaving an empty list.
  const struct {
    const char *language, *all, *messages, *lang;
    std::vector<std::string> expected;
  } cases[] = {
      {"de:fr_FR", "zh_CN.UTF-8", nullptr, nullptr, {"de", "fr_FR"}},
      {nullptr, "C", "zh_CN.UTF-8", "en_US.UTF-8", {"zh_CN.UTF-8"}},
      {"", "C.UTF-8", nullptr, "de_DE.UTF-8", {"de_DE.UTF-8"}},
      {"::", nullptr, nullptr, "POSIX", {}},
      {nullptr, nullptr, nullptr, nullptr, {}},
  };
  for (const auto& c : cases) {
    LocaleEnvironment environment(c.language, c.all, c.messages, c.lang);
    EXPECT_EQ(UserLanguages(), c.expected) << (c.language ? c.language : "(unset)");
  }
}

}  // namespace
}  // namespace dubrel
