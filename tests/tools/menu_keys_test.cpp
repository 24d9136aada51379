// The nearest known name the checker suggests for a misspelt one.
#include "tools/menu_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dubrel {
namespace {

std::vector<std::string> KeysOf(const char* section) {
  std::vector<std::string> names;
  for (const TKeyInfo& info : KeysOfSection(section)) names.push_back(info.name);
  return names;
}

TEST(NearestName, ASwapOfNeighboursIsOneSlip) {
  EXPECT_EQ(NearestSectionName("Mian"), "MAIN");
  EXPECT_EQ(NearestSectionName("Titel"), "TITLE");
  EXPECT_EQ(NearestName("Widht", KeysOf("MAIN")), "WIDTH");
  EXPECT_EQ(NearestName("FONT-COLOUR", KeysOf("TITLE")), "FONT-COLOR");
  // Unrelated words stay unmatched.
  EXPECT_EQ(NearestSectionName("Banana"), std::nullopt);
  EXPECT_EQ(NearestName("Colour", KeysOf("MAIN")), std::nullopt);
}

}  // namespace
}  // namespace dubrel
