// The double-click rule: same button, 500 ms, 4 pixels, and a third press is plain again.
#include <gtest/gtest.h>

#include "backends/x11/x11_double_click.h"

namespace dubrel {
namespace {

// Feeds presses with made-up times and positions to the double-click rule and checks which ones it
// calls double. The table tries one second press against a fixed first one; the later tests follow
// longer runs, where each answer depends on the presses before it.
struct SecondPress {
  const char* name;
  unsigned button;
  std::uint32_t after_ms;
  int dx;
  int dy;
  bool is_double;
};

TEST(DoubleClickRule, SecondPressAgainstTheFirst) {
  // Both limits are inclusive, and each axis is measured by itself: 4 right and 4 up still
  // doubles, though that is over 5 pixels in a straight line.
  const SecondPress cases[] = {
      {"quick and close", 1, 200, 1, -1, true},      {"at the time limit", 1, 500, 0, 0, true},
      {"one millisecond late", 1, 501, 0, 0, false}, {"at the distance limit", 1, 100, 4, -4, true},
      {"too far right", 1, 100, 5, 0, false},        {"too far up", 1, 100, 0, -5, false},
      {"another button", 3, 100, 0, 0, false},       {"middle button twice", 2, 100, 0, 0, true},
  };
  for (const SecondPress& c : cases) {
    TDoubleClickRule rule;
    // The button 3 case starts with button 1 to get a mismatch; the others repeat their own
    // button.
    const unsigned first_button = c.button == 3 ? 1 : c.button;
    EXPECT_FALSE(rule.Press(first_button, 10000, 50, 60)) << c.name;
    EXPECT_EQ(rule.Press(c.button, 10000 + c.after_ms, 50 + c.dx, 60 + c.dy), c.is_double)
        << c.name;
  }
}

TEST(DoubleClickRule, ThirdPressIsPlainAndAFourthDoublesAgain) {
  TDoubleClickRule rule;
  EXPECT_FALSE(rule.Press(1, 1000, 5, 5));
  EXPECT_TRUE(rule.Press(1, 1100, 5, 5));
  EXPECT_FALSE(rule.Press(1, 1200, 5, 5));
  EXPECT_TRUE(rule.Press(1, 1300, 5, 5));
}

TEST(DoubleClickRule, LatePressStartsANewPair) {
  TDoubleClickRule rule;
  EXPECT_FALSE(rule.Press(1, 1000, 5, 5));
  EXPECT_FALSE(rule.Press(1, 2000, 5, 5));
  // Only 300 ms after the late press, but 1300 ms after the first, so the late one must have been
  // remembered.
  EXPECT_TRUE(rule.Press(1, 2300, 5, 5));
}

TEST(DoubleClickRule, ServerTimeWrappingAround) {
  TDoubleClickRule rule;
  EXPECT_FALSE(rule.Press(1, 0xFFFFFF00u, 5, 5));
  EXPECT_TRUE(rule.Press(1, 0x00000010u, 5, 5));  // 272 ms later
}

}  // namespace
}  // namespace dubrel
