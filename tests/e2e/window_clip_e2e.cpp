// Pictures and windows of different sizes: the window shows the picture's top-left part, and
// nothing of the window beyond the picture shows or takes clicks, labels included.
#include <gtest/gtest.h>

#include "window_support.h"

namespace dubrel::e2e::shaped {
namespace {

// The holes picture with a gradient body, so a shifted or scaled picture shows.
Pixels ShadedHoles(int width, int height) {
  Pixels p = HolesPicture(width, height);
  // Position (20, 20) has to lie in the body, so the picture must be more than 20 pixels each way.
  // Only pixels of this colour are shaded; holes and cut-out parts keep theirs.
  const std::uint32_t body = HolesPicture(width, height).At(20, 20);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (p.At(x, y) == body)
        p.At(x, y) = std::uint32_t(x % 256) << 16 | std::uint32_t(y % 256) << 8 | 0x40;
    }
  }
  return p;
}

class PictureLargerThanWindow : public CentredLauncher {};

TEST_F(PictureLargerThanWindow, ShowsItsTopLeftPartCutToTheOutline) {
  // The picture's bottom-left pixel is at (0, 149), below the 90 rows the window shows, so the
  // outline is worked out from the whole picture and not from the visible part.
  const Pixels picture = ShadedHoles(200, 150);
  run.WriteFile("back.bmp", BmpFile(picture));
  WriteMenu(run, "back.bmp", 120, 90);
  ASSERT_NO_FATAL_FAILURE(Show(120, 90));
  EXPECT_EQ(ShapeMismatch(x, window, OutlineReference(picture, 120, 90), 120, 90), "");
  EXPECT_EQ(ScreenMismatch(ScreenOverWindow(picture, under, 120, 90)), "");
}

// Inside the 300x200 window but outside the 100x80 picture used later, so the same label is first
// visible and then cut away.
constexpr Rect kLabel{150, 120, 0, 0};
constexpr int kLabelProbeX = kLabel.x + 8, kLabelProbeY = kLabel.y + 10;

bool LabelDrawn(XSession& x, Rect window) {
  int red = 0;
  for (std::uint32_t p : x.ScreenImage({window.x + kLabel.x, window.y + kLabel.y, 50, 30})) {
    // The bounds leave room for smoothed glyph edges, yet the picture's 0x2050C0 fails on its red
    // part.
    if ((p >> 16) > 0xA0 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++red;
  }
  return red > 10;
}

class WindowLargerThanPicture : public CentredLauncher {};

// The first launcher is the control: it proves that the label is drawn and clickable at the probe
// point, so its later silence can only come from the clipping.
TEST_F(WindowLargerThanPicture, ConsistsOfThePicturesOutlineOnlyLabelsIncluded) {
  ClickTarget beneath(x.DisplayName(), {0, 0, kScreenWidth, kScreenHeight});
  const Rect filled_area = Centred(300, 200);

  {  // Over a picture that fills the window, the label shows and opens on a click.
    LauncherRun filled;
    Pixels full(300, 200, 0x2050C0);
    // One differing corner pixel gives the picture an outline while the label's place stays
    // covered.
    full.At(0, 199) = kMagenta;
    filled.WriteFile("back.bmp", BmpFile(full));
    WriteMenu(filled, "back.bmp", 300, 200, kLabel, "FF0000");
    Window shown = StartLauncher(x, filled, filled.HandlerEnvironment());
    ASSERT_NE(shown, 0u);
    ASSERT_TRUE(PollUntil([&] { return LabelDrawn(x, filled_area); }))
        << "the label is not where it was put";
    x.Click(filled_area.x + kLabelProbeX, filled_area.y + kLabelProbeY);
    ASSERT_TRUE(PollUntil([&] { return !filled.OpenedLines().empty(); }, 3000));
  }
  // Both launchers' windows are looked up by the same name, so the old one must be gone or it
  // could be taken for the new one.
  ASSERT_TRUE(x.WaitForNoWindow("dubrel"));

  const Pixels picture = ShadedHoles(100, 80);
  run.WriteFile("back.bmp", BmpFile(picture));
  WriteMenu(run, "back.bmp", 300, 200, kLabel, "FF0000");
  ASSERT_NO_FATAL_FAILURE(Show(300, 200, run.HandlerEnvironment()));
  EXPECT_EQ(ShapeMismatch(x, window, OutlineReference(picture, 300, 200), 300, 200), "");
  EXPECT_EQ(ScreenMismatch(ScreenOverWindow(picture, under, 300, 200)), "");

  x.Click(area.x + kLabelProbeX, area.y + kLabelProbeY);
  EXPECT_TRUE(PollUntil([&] { return !beneath.Presses().empty(); }));
  // The press has already reached the window beneath; this pause gives a wrongly opened label time
  // to leave its line.
  XSession::Settle(300);
  EXPECT_TRUE(run.OpenedLines().empty());
}

// X coordinates and sizes are 16-bit: parts of an outline beyond them must not wrap around
// into the window, nor cost the window its whole shape.
struct FarCase {
  const char* name;
  Pixels picture;
  int width, height;
};
void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

// Row 65536 becomes row 0 in 16 bits, so the second block would wrap onto rows 0 to 62 and fill
// columns 2 and 3, which must stay cut. With many runs there are two in each of 65599 rows. The
// last row stays magenta to keep the bottom-left pixel the key.
FarCase TallCase(const char* name, bool many_runs) {
  Pixels p(4, 65600, kMagenta);
  if (many_runs) {
    for (int y = 0; y < 65599; ++y) p.At(0, y) = p.At(2, y) = 0x2050C0;
  } else {
    p.Fill({0, 0, 2, 100}, 0x2050C0);
    p.Fill({0, 65536, 4, 63}, 0x2050C0);
  }
  return {name, p, 4, 100};
}

// A run of 70000 from column 0 would shrink to 4464 in 16 bits and leave the 5000-wide window
// short. A run starting at 40000 would turn into -25536 and, being 30000 long, wrongly cover
// columns up to 4463, where only the first 10 belong.
FarCase WideCase(const char* name, int run_start) {
  Pixels p(70000, 2, kMagenta);
  p.Fill({0, 0, 10, 1}, 0x2050C0);
  p.Fill({run_start, 0, 70000 - run_start, 1}, 0x2050C0);
  return {name, p, 5000, 2};
}

class OutlineBeyondXCoordinates : public ::testing::TestWithParam<FarCase> {};

TEST_P(OutlineBeyondXCoordinates, KeepsTheWindowsPartExact) {
  const FarCase& c = GetParam();
  XSession x;
  LauncherRun run;
  run.WriteFile("back.bmp", BmpFile(c.picture));
  WriteMenu(run, "back.bmp", c.width, c.height);
  Window window = StartLauncher(x, run);
  ASSERT_NE(window, 0u);
  // A window that lost its shape altogether is caught here, before the comparison pixel by pixel.
  EXPECT_TRUE(x.IsShaped(window));
  EXPECT_EQ(
      ShapeMismatch(x, window, OutlineReference(c.picture, c.width, c.height), c.width, c.height),
      "");
}

INSTANTIATE_TEST_SUITE_P(Pictures, OutlineBeyondXCoordinates,
                         ::testing::Values(TallCase("TallWithFewRuns", false),
                                           TallCase("TallWithManyRuns", true),
                                           WideCase("RunLongerThan65535", 0),
                                           WideCase("RunStartingBeyond32767", 40000)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dubrel::e2e::shaped
