// The example menu on screens of 96, 144 and 192 dpi (Xft.dpi): the whole window scaled by
// the dpi's share of 96, outline, picture and text alike, the pointer read back on the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "label_support.h"
#include "launcher_run.h"
#include "png_writer.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

constexpr Rgb kGold{232, 182, 64};  // the disc centred at (520, 96) of the picture
// Magenta, looked for by NoKeyColourShowsAt144 both pure and as a tint in other colours.
constexpr Rgb kKey{255, 0, 255};
constexpr Rgb kTitle{255, 255, 255};
constexpr Rgb kFlyBy{255, 210, 74};
constexpr int kWidth = 620, kHeight = 440;
// Where the example's texts are, generously, on the grid: the title, four entries, Browse
// and Exit.
const Rect kTextAreas[] = {{30, 26, 330, 60},  {54, 130, 250, 44}, {54, 180, 250, 44},
                           {54, 230, 250, 44}, {54, 280, 250, 44}, {420, 372, 190, 44}};
// Repeats the first of kTextAreas. Change both together, or TitleInk searches a different place
// from the one the doubling test leaves out.
constexpr Rect kTitleArea = {30, 26, 330, 60};

// One launcher at one dpi with the snapshot taken of it. The run is declared after the session, so
// it is destroyed first, while its display still exists. A window of 0 means the picture never
// appeared and the fields below it are unfilled, so tests check it before reading pixels.
struct Shown {
  std::unique_ptr<XSession> x;
  std::unique_ptr<LauncherRun> run;
  Window window = 0;
  Rect geometry;
  std::vector<std::uint32_t> pixels;  // the window's, rows top down
  std::vector<std::uint8_t> shape;    // 1 where the window shows

  // Takes window coordinates, not screen ones, and checks no bounds: at 192 dpi a row is 1240
  // long, so (3, 2) is element 2483.
  std::uint32_t Pixel(int px, int py) const {
    return pixels[std::size_t(py) * std::size_t(geometry.width) + std::size_t(px)];
  }
  bool Visible(int px, int py) const {
    return shape[std::size_t(py) * std::size_t(geometry.width) + std::size_t(px)] != 0;
  }
};

Shown ShowExample(int dpi) {
  Shown shown;
  shown.x = std::make_unique<XSession>(1600, 1200);
  shown.x->SetResources("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n");
  shown.run = std::make_unique<LauncherRun>();
  for (const char* name : {"background.bmp", "dubrel.ini", "icon.ico"}) {
    shown.run->CopyFile(std::string(DUBREL_EXAMPLES_DIR "/") + name, name);
  }
  const double s = dpi / 96.0;
  // Gold at the disc's scaled centre shows that the picture is up; at 144 dpi that point is (780,
  // 144).
  shown.window = StartAndWaitForPaint(*shown.x, *shown.run, kGold, int(520 * s), int(96 * s));
  if (!shown.window) return shown;
  XSession::Settle(200);  // the labels paint with the picture, but give the server a moment
  shown.geometry = shown.x->Geometry(shown.window);
  shown.pixels = shown.x->ScreenImage(shown.geometry);
  shown.shape = Coverage(shown.x->ShapeRects(shown.window, XSession::kBounding),
                         shown.geometry.width, shown.geometry.height);
  // Pictures are written only when the variable names a folder; a failed write does not fail the
  // tests.
  if (const char* folder = std::getenv("DUBREL_E2E_SCREENSHOTS")) {
    WritePng(std::string(folder) + "/example-" + std::to_string(dpi) + ".png", shown.pixels,
             shown.geometry.width, shown.geometry.height);
  }
  return shown;
}

// Takes grid coordinates, so callers divide by the factor first. Right and bottom edges are
// exclusive: the title area covers x 30 to 359 and y 26 to 85.
bool InTextArea(int design_x, int design_y) {
  for (const Rect& area : kTextAreas) {
    if (design_x >= area.x && design_x < area.x + area.width && design_y >= area.y &&
        design_y < area.y + area.height) {
      return true;
    }
  }
  return false;
}

// Reads the live screen rather than the stored pixels, so the launcher must still be running.
std::optional<Rect> TitleInk(const Shown& shown, double s) {
  return ScreenArea::Read(*shown.x, Rect{shown.geometry.x + int(kTitleArea.x * s),
                                         shown.geometry.y + int(kTitleArea.y * s),
                                         int(kTitleArea.width * s), int(kTitleArea.height * s)})
      .InkBox(kTitle);
}

// The three launchers start once and are shared by every test here, each in its own session. A
// test that changes or ends one affects those after it.
class HiDpi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int dpi : {96, 144, 192}) shown_[dpi] = ShowExample(dpi);
  }
  static void TearDownTestSuite() { shown_.clear(); }
  static const Shown& At(int dpi) { return shown_.at(dpi); }

  static std::map<int, Shown> shown_;
};
std::map<int, Shown> HiDpi::shown_;

TEST_F(HiDpi, TheWindowIsTheDesignedSizeTimesTheFactorCentredOnTheScreen) {
  for (int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    const Shown& shown = At(dpi);
    ASSERT_NE(shown.window, 0u);
    const double s = dpi / 96.0;
    // At 144 dpi this gives 930 by 660, centred at (335, 270).
    const int width = int(std::lround(kWidth * s)), height = int(std::lround(kHeight * s));
    EXPECT_EQ(shown.geometry.width, width);
    EXPECT_EQ(shown.geometry.height, height);
    EXPECT_NEAR(shown.geometry.x, (1600 - width) / 2, 1);
    EXPECT_NEAR(shown.geometry.y, (1200 - height) / 2, 1);
  }
}

TEST_F(HiDpi, At192TheOutlineAndThePictureAreThe96OnesWithEveryPixelDoubled) {
  const Shown& normal = At(96);
  const Shown& doubled = At(192);
  ASSERT_NE(normal.window, 0u);
  ASSERT_NE(doubled.window, 0u);
  int compared = 0;
  for (int y = 0; y < doubled.geometry.height; ++y) {
    for (int x = 0; x < doubled.geometry.width; ++x) {
      // Halving maps each block of two by two onto one pixel: (6, 4) and (7, 5) both onto (3, 2).
      // The outline is compared everywhere, colours only outside the text, whose larger glyphs
      // need not be doubled pixels.
      ASSERT_EQ(doubled.Visible(x, y), normal.Visible(x / 2, y / 2)) << x << "," << y;
      if (!doubled.Visible(x, y) || InTextArea(x / 2, y / 2)) continue;
      ASSERT_EQ(doubled.Pixel(x, y), normal.Pixel(x / 2, y / 2)) << x << "," << y;
      ++compared;
    }
  }
  // At least half of the 1240 by 880 pixels must have been compared, so skipping cannot make the
  // test pass.
  EXPECT_GT(compared, kWidth * kHeight * 4 / 2);
}

TEST_F(HiDpi, TheTitleIsInTheSamePlaceAndTwiceTheSize) {
  const std::optional<Rect> normal = TitleInk(At(96), 1);
  const std::optional<Rect> doubled = TitleInk(At(192), 2);
  ASSERT_TRUE(normal && doubled);
  const Rect origin96 = At(96).geometry, origin192 = At(192).geometry;
  // Window origins are subtracted because centring puts the two windows at different places. Ink
  // starting 32 pixels in at 96 dpi may start 62 to 66 in at 192.
  EXPECT_NEAR(doubled->x - origin192.x, 2 * (normal->x - origin96.x), 2);
  EXPECT_NEAR(doubled->y - origin192.y, 2 * (normal->y - origin96.y), 2);
  EXPECT_NEAR(doubled->width, 2 * normal->width, 2);
  EXPECT_NEAR(doubled->height, 2 * normal->height, 2);
  EXPECT_GT(normal->width, 100);
}

TEST_F(HiDpi, NoKeyColourShowsAt144) {
  const Shown& shown = At(144);
  ASSERT_NE(shown.window, 0u);
  const std::uint32_t key =
      std::uint32_t(kKey.red) << 16 | std::uint32_t(kKey.green) << 8 | kKey.blue;
  int visible = 0, keyed = 0;
  for (int y = 0; y < shown.geometry.height; ++y) {
    for (int x = 0; x < shown.geometry.width; ++x) {
      if (!shown.Visible(x, y)) continue;
      ++visible;
      // Nor anything the key has tinted: magenta is no colour of the panel.
      const std::uint32_t p = shown.Pixel(x, y);
      const int red = int(p >> 16 & 0xFF), green = int(p >> 8 & 0xFF), blue = int(p & 0xFF);
      // Red and blue must both exceed green by more than 60: (200, 100, 180) counts as tinted, the
      // gold of the disc does not.
      if (p == key || (red > green + 60 && blue > green + 60)) ++keyed;
    }
  }
  EXPECT_EQ(keyed, 0);
  EXPECT_GT(visible, 900 * 600);
}

// Ends the launchers at 144 and 192 dpi, so it has to run after the tests that read their live
// screens.
TEST_F(HiDpi, ThePointerComesBackOnTheGrid) {
  for (int dpi : {144, 192}) {
    SCOPED_TRACE(dpi);
    const Shown& shown = At(dpi);
    ASSERT_NE(shown.window, 0u);
    const double s = dpi / 96.0;
    // Over the third entry (TOP=240), a little inside its left end.
    const Rect entry = {shown.geometry.x + int(54 * s), shown.geometry.y + int(230 * s),
                        int(250 * s), int(44 * s)};
    // At 192 dpi this is (160, 504) in the window, below the 440 rows of the grid, so the entry
    // lights up only if the position is scaled back to (80, 252).
    shown.x->MovePointer(shown.geometry.x + int(80 * s), shown.geometry.y + int(252 * s));
    EXPECT_TRUE(PollUntil([&] { return ScreenArea::Read(*shown.x, entry).Count(kFlyBy) > 0; }));
    // Exit, at (520, 382), ends the program.
    shown.x->Click(shown.geometry.x + int(530 * s), shown.geometry.y + int(392 * s));
    // An exit that never comes leaves no code, which also differs from 0.
    EXPECT_EQ(shown.run->WaitForExit(), 0);
  }
}

}  // namespace
}  // namespace dubrel::e2e
