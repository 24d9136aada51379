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

// Of names equally near, the first known one is suggested: the order the set-up reads them.
TEST(NearestName, ATieGoesToTheFirstKnownName) {
  EXPECT_EQ(NearestName("TOP", {"TIP", "TAP"}), "TIP");
  EXPECT_EQ(NearestName("TOP", {"TAP", "TIP"}), "TAP");
  // A nearer name later in the list still wins.
  EXPECT_EQ(NearestName("FONT-SIZ", {"FONT-NAME", "FONT-SIZE"}), "FONT-SIZE");
  EXPECT_EQ(NearestName("TOPP", KeysOf("SETUP1")), "TOP");
}

}  // namespace
}  // namespace dubrel
