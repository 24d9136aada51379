// Clicks on the shaped window: cut-out pixels pass them to the window beneath.
#include <gtest/gtest.h>

#include "window_support.h"

namespace dubrel::e2e::shaped {
namespace {

struct Probe {
  const char* what;
  int x, y;  // in the picture
  bool passes_through;
};

TEST(ShapedWindowInput, ClicksOnCutOutPixelsReachTheWindowBeneathAndOthersDoNot) {
  const Pixels picture = HolesPicture(64, 48);
  XSession x;
  // Covers the whole screen and is mapped before the launcher starts, so the launcher's window
  // lies above it and a press through a hole lands here.
  ClickTarget beneath(x.DisplayName(), {0, 0, 1024, 768});
  LauncherRun run;
  run.WriteFile("back.bmp", BmpFile(picture));
  WriteMenu(run, "back.bmp", picture.width, picture.height);
  Window window = StartLauncher(x, run);
  ASSERT_NE(window, 0u);
  const Rect at = x.Geometry(window);

  // At a height of 48 the third probe is (7, 24), painted 0xFF01FF: one green step from the key
  // 0xFF00FF, so it must still stop the click.
  const Probe probes[] = {
      {"body", 20, 20, false},
      {"inner hole", 12, 10, true},
      {"one step off the key", 7, picture.height / 2, false},
      {"bottom-left pixel", 0, picture.height - 1, true},
      {"gap in the top row", 1, 0, true},
      {"one-pixel run in the top row", 2, 0, false},
      {"rightmost column", picture.width - 1, 5, false},
  };
  // Presses seen so far. The target's list only grows, so a click that passes through must raise
  // this count and another must leave it.
  std::size_t reached = 0;
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.what);
    x.Click(at.x + probe.x, at.y + probe.y);
    if (probe.passes_through) {
      ASSERT_TRUE(PollUntil([&] { return beneath.Presses().size() > reached; }));
      EXPECT_EQ(beneath.Presses().back(), std::make_pair(at.x + probe.x, at.y + probe.y));
      reached = beneath.Presses().size();
    } else {
      // An absence cannot be polled for, so a fixed pause gives a stray press time to arrive.
      XSession::Settle(200);
      EXPECT_EQ(beneath.Presses().size(), reached);
    }
  }
  // Presses without travel leave the window where it was.
  EXPECT_EQ(x.Geometry(window), at);
}

}  // namespace
}  // namespace dubrel::e2e::shaped
