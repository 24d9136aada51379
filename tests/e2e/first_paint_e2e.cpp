// The real launcher's first showing of the example menu, as the X server saw it painted:
// every visible pixel once, and nothing painted again before the launcher went idle.
#include <gtest/gtest.h>

#include <string>

#include "launcher_run.h"
#include "paint_counter.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

// At 192 dpi the picture is magnified by the server straight onto the window, beside the
// labels composed off screen: still every pixel once.
void ExpectEveryVisiblePixelPaintedOnce(int dpi) {
  const int scale = dpi / 96;
  // The watch must begin before the window maps; on a loaded machine the launcher can win
  // that race, and then the run is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    XSession x(1600, 1200);  // room for the whole window at 192 dpi
    x.SetResources("Xft.dpi:\t" + std::to_string(dpi) + "\n");
    PaintCounter counter(x);
    LauncherRun run;
    for (const char* name : {"dubrel.ini", "background.bmp", "icon.ico"}) {
      run.CopyFile(std::string(DUBREL_EXAMPLES_DIR "/") + name, name);
    }
    run.Start(x.DisplayName());
    const Window window = counter.WatchUntilQuiet("dubrel", 1000);
    ASSERT_NE(window, 0u) << "the launcher window was never painted";
    if (!counter.WatchedFromTheStart(window)) continue;

    const Rect geometry = x.Geometry(window);
    ASSERT_EQ(geometry.width, 620 * scale);
    ASSERT_EQ(geometry.height, 440 * scale);
    const std::vector<std::uint8_t> visible =
        Coverage(x.ShapeRects(window, XSession::kBounding), geometry.width, geometry.height);
    const std::vector<std::uint16_t> painted =
        counter.Counts(window, geometry.width, geometry.height);
    std::size_t unpainted = 0, repainted = 0, outside = 0, shown = 0;
    for (std::size_t i = 0; i < visible.size(); ++i) {
      shown += visible[i];
      if (visible[i] && painted[i] == 0) ++unpainted;
      if (painted[i] > 1) ++repainted;
      if (!visible[i] && painted[i] > 0) ++outside;
    }
    EXPECT_GT(shown, visible.size() / 2);
    EXPECT_EQ(unpainted, 0u) << "visible pixels never painted";
    EXPECT_EQ(repainted, 0u) << "pixels painted more than once";
    EXPECT_EQ(outside, 0u) << "pixels outside the shape reported painted";
    return;
  }
  GTEST_SKIP() << "the window mapped before the watch on it began, three times";
}

TEST(FirstPaint, EveryVisiblePixelOfTheExampleMenuIsPaintedExactlyOnce) {
  ExpectEveryVisiblePixelPaintedOnce(96);
}

TEST(FirstPaint, At192DpiTooEveryVisiblePixelIsPaintedExactlyOnce) {
  ExpectEveryVisiblePixelPaintedOnce(192);
}

}  // namespace
}  // namespace dubrel::e2e
