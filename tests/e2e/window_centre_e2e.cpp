// Where the launcher window first shows: centred on the screen, never above or left of it.
#include <gtest/gtest.h>

#include "window_support.h"

namespace dubrel::e2e::shaped {
namespace {

// Shows the launcher with a chosen window size on a screen of a chosen size and compares where the
// window lands with a place worked out beforehand. The parameterised test takes its cases without
// starting a window manager, and the last test repeats one of them under openbox. The place is
// half the room left over, truncated, or 0 along a side where the window is larger than the
// screen.
struct CentreCase {
  int screen_width, screen_height;
  int width, height;
  int left, top;
};
void PrintTo(const CentreCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << " on " << c.screen_width << "x" << c.screen_height;
}

class Centring : public ::testing::TestWithParam<CentreCase> {};

TEST_P(Centring, PlacesTheWindowAtHalfTheRoomLeftTruncated) {
  const CentreCase& c = GetParam();
  XSession x(c.screen_width, c.screen_height);
  LauncherRun run;
  run.WriteFile("back.bmp", BmpFile(HolesPicture(40, 30)));
  WriteMenu(run, "back.bmp", c.width, c.height);
  Window window = StartLauncher(x, run);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(x.Geometry(window), (Rect{c.left, c.top, c.width, c.height}));
}

// For 301x201 on 800x600 the room is 499 by 399, so 249.5 and 199.5 become 249 and 199. For
// 900x100 the left would be -50 and is held at 0, while the top is (600 - 100) / 2 = 250.
INSTANTIATE_TEST_SUITE_P(Sizes, Centring,
                         ::testing::Values(CentreCase{800, 600, 300, 200, 250, 200},
                                           CentreCase{1280, 1024, 300, 200, 490, 412},
                                           CentreCase{1024, 768, 700, 500, 162, 134},
                                           CentreCase{800, 600, 301, 201, 249, 199},
                                           CentreCase{800, 600, 900, 700, 0, 0},
                                           CentreCase{800, 600, 900, 100, 0, 250},
                                           CentreCase{1280, 1024, 200, 1100, 540, 0}),
                         [](const auto& info) {
                           const CentreCase& c = info.param;
                           return std::to_string(c.width) + "x" + std::to_string(c.height) + "On" +
                                  std::to_string(c.screen_width) + "x" +
                                  std::to_string(c.screen_height);
                         });

// The window asks for its place; a window manager must not place it by its own rules.
TEST(CentringUnderOpenbox, KeepsTheCentredPlace) {
  XSession x(800, 600);
  x.StartWindowManager();
  LauncherRun run;
  run.WriteFile("back.bmp", BmpFile(HolesPicture(40, 30)));
  WriteMenu(run, "back.bmp", 301, 201);
  Window window = StartLauncher(x, run);
  ASSERT_NE(window, 0u);
  // Until the manager has reparented the window it may not have placed it yet, so an earlier check
  // would prove little.
  ASSERT_TRUE(PollUntil([&] { return Reparented(x, window); }));
  XSession::Settle(300);
  EXPECT_EQ(x.Geometry(window), (Rect{249, 199, 301, 201}));
}

}  // namespace
}  // namespace dubrel::e2e::shaped
