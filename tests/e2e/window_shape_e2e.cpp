// The launcher window's X shape, bounding and input, against the picture's outline.
#include <gtest/gtest.h>

#include "window_support.h"

namespace dubrel::e2e::shaped {
namespace {

Pixels Checkerboard(int width, int height) {
  Pixels p(width, height, 0x102030);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((x + y) % 2 != (height - 1) % 2) p.At(x, y) = 0xF0E0D0;
    }
  }
  return p;
}

struct BitmapCase {
  const char* name;
  Pixels picture;
};
void PrintTo(const BitmapCase& c, std::ostream* os) { *os << c.name; }

class BitmapShape : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapShape, IsThePixelsThatDifferFromTheBottomLeftOne) {
  const Pixels& picture = GetParam().picture;
  XSession x;
  LauncherRun run;
  run.WriteFile("back.bmp", BmpFile(picture));
  WriteMenu(run, "back.bmp", picture.width, picture.height);
  Window window = StartLauncher(x, run);
  ASSERT_NE(window, 0u);
  Rect geometry = x.Geometry(window);
  ASSERT_EQ(geometry.width, picture.width);
  ASSERT_EQ(geometry.height, picture.height);
  EXPECT_TRUE(x.IsShaped(window));
  EXPECT_EQ(ShapeMismatch(x, window, OutlineReference(picture, picture.width, picture.height),
                          picture.width, picture.height),
            "");
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BitmapShape,
    ::testing::Values(BitmapCase{"Holes", HolesPicture(64, 48)},
                      BitmapCase{"HolesAtOddSizes", HolesPicture(61, 47)},
                      // More runs than the server takes as rectangles in one request.
                      BitmapCase{"Checkerboard", Checkerboard(401, 181)}),
    [](const auto& info) { return std::string(info.param.name); });

// A photograph-like picture: a flat patch at the bottom left decodes to one colour, the key,
// and the rest is a textured gradient whose colours come close to it.
Pixels PhotoLike(int width, int height) {
  Pixels p(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t r = std::uint32_t(0x60 + x + (x * y) % 7);
      std::uint32_t g = std::uint32_t(0x60 + y + (x * 13 + y * 7) % 5);
      std::uint32_t b = std::uint32_t(0x70 + (x + y) / 2);
      p.At(x, y) = (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
    }
  }
  p.Fill({0, 32, 48, height - 32}, 0x808080);
  return p;
}

TEST(JpegShape, IsTheDecodedPixelsThatDifferFromTheDecodedBottomLeftOne) {
  if (!HaveJpegTools()) GTEST_SKIP() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
  XSession x;
  LauncherRun run;
  std::optional<Pixels> decoded = WriteJpeg(PhotoLike(96, 72), run.Folder() / "photo.JPG");
  ASSERT_TRUE(decoded);
  auto reference = OutlineReference(*decoded, 96, 72);
  // The fixture is only worth something with holes in it and colours close to the key.
  ASSERT_GT(CountCovered(reference), 96u * 40u);
  ASSERT_LT(CountCovered(reference), 96u * 72u - 500u);

  WriteMenu(run, "photo.JPG", 96, 72);
  Window window = StartLauncher(x, run);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(ShapeMismatch(x, window, reference, 96, 72), "");
}

struct UnshapedCase {
  const char* name;
  std::string bmp;
};
void PrintTo(const UnshapedCase& c, std::ostream* os) { *os << c.name; }

class NoOutline : public ::testing::TestWithParam<UnshapedCase> {};

TEST_P(NoOutline, LeavesTheWholeWindowOfTheConfiguredSize) {
  XSession x;
  LauncherRun run;
  run.WriteFile("back.bmp", GetParam().bmp);
  WriteMenu(run, "back.bmp", 210, 150);
  Window window = StartLauncher(x, run);
  ASSERT_NE(window, 0u);
  Rect geometry = x.Geometry(window);
  EXPECT_EQ(geometry.width, 210);
  EXPECT_EQ(geometry.height, 150);
  EXPECT_FALSE(x.IsShaped(window));
  EXPECT_EQ(Mismatch(Coverage(x.ShapeRects(window, XSession::kInput), 210, 150),
                     std::vector<std::uint8_t>(210 * 150, 1), 210),
            "");
}

INSTANTIATE_TEST_SUITE_P(Pictures, NoOutline,
                         ::testing::Values(UnshapedCase{"OneColour",
                                                        BmpFile(Pixels(40, 30, 0x3C8C5A))},
                                           UnshapedCase{"EmptyFile", std::string()}),
                         [](const auto& info) { return std::string(info.param.name); });

// The header reads, the pixel data does not: the outline step fails at the first drawing.
TEST(OutlineStepError, ShowsTheErrorBoxThenTheWholeWindowCentredAndDoesNotDecodeAgain) {
  const std::filesystem::path corpus = DUBREL_CORPUS_DIR;
  const std::filesystem::path jpeg = corpus / "broken/jpeg/afl_id_000681.jpg";
  if (!std::filesystem::exists(jpeg)) GTEST_SKIP() << "picture corpus not found at " << corpus;
  XSession x;
  LauncherRun run;
  run.CopyFile(jpeg, "back.jpg");
  WriteMenu(run, "back.jpg", 210, 150);
  run.Start(x.DisplayName());

  Window box = x.WaitForWindow("dubrel-error");
  ASSERT_NE(box, 0u) << "no error box for the failing outline step";
  EXPECT_EQ(x.Title(box), "Window test");
  EXPECT_TRUE(x.FindWindows("dubrel").empty()) << "the window showed before its outline step ended";
  x.Key("Return", box);

  Window window = x.WaitForWindow("dubrel");
  ASSERT_NE(window, 0u);
  EXPECT_EQ(x.Geometry(window), (Rect{(1024 - 210) / 2, (768 - 150) / 2, 210, 150}));
  EXPECT_FALSE(x.IsShaped(window));
  // Painting the window must not run the decoder again and fail a second time.
  XSession::Settle(500);
  EXPECT_TRUE(x.FindWindows("dubrel-error").empty());
  EXPECT_TRUE(run.Running());
}

// A screen of 16 bits shows (255, 0, 254) as the magenta key itself, so it is cut there;
// (255, 0, 240) stays a colour of its own.
TEST(SixteenBitScreen, CutsTheColoursThatBecomeTheKeyAtItsDepth) {
  Pixels picture(40, 30, kMagenta);
  picture.Fill({5, 5, 10, 10}, 0xFF00FE);
  picture.Fill({20, 5, 10, 10}, 0xFF00F0);
  XSession x(1024, 768, 16);
  LauncherRun run;
  run.WriteFile("back.bmp", BmpFile(picture));
  WriteMenu(run, "back.bmp", picture.width, picture.height);
  Window window = StartLauncher(x, run);
  ASSERT_NE(window, 0u);
  std::vector<std::uint8_t> covered =
      Coverage(x.ShapeRects(window, XSession::kBounding), picture.width, picture.height);
  ASSERT_EQ(covered.size(), std::size_t(40 * 30));
  EXPECT_FALSE(covered[std::size_t(10 * 40 + 10)]);
  EXPECT_TRUE(covered[std::size_t(10 * 40 + 25)]);
  EXPECT_EQ(CountCovered(covered), 100u);
}

}  // namespace
}  // namespace dubrel::e2e::shaped
