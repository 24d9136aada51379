// What the screen shows of the launcher window: the picture at its top-left, pixel for pixel,
// and what lies beneath wherever the outline cuts the window away.
#include <gtest/gtest.h>

#include "window_support.h"

namespace dubrel::e2e::shaped {
namespace {

// Neighbouring pixels differ in red by 2 or in green by 3, so a picture shifted by one pixel does
// not match. Red is even before the fills and so is never 0xFF, which keeps the gradient clear of
// the magenta key; only the bottom-left patch, which sets the key, and the inner hole are cut out.
Pixels Gradient(int width, int height) {
  Pixels p(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      p.At(x, y) = std::uint32_t(x * 2 % 256) << 16 | std::uint32_t(y * 3 % 256) << 8 |
                   std::uint32_t((x ^ y) & 0xFF);
    }
  }
  p.Fill({0, height - 16, 16, 16}, kMagenta);
  p.Fill({40, 20, 9, 7}, kMagenta);
  return p;
}

class WindowPixels : public CentredLauncher {};

TEST_F(WindowPixels, ABitmapShowsOneToOneAtTheTopLeft) {
  const Pixels picture = Gradient(96, 64);
  run.WriteFile("back.bmp", BmpFile(picture));
  WriteMenu(run, "back.bmp", 96, 64);
  ASSERT_NO_FATAL_FAILURE(Show(96, 64));
  EXPECT_EQ(ScreenMismatch(ScreenOverWindow(picture, under, 96, 64)), "");
}

TEST_F(WindowPixels, AJpegShowsItsDecodedPixelsOneToOne) {
  if (!HaveJpegTools()) GTEST_SKIP() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
  std::optional<Pixels> decoded = WriteJpeg(Gradient(96, 64), run.Folder() / "photo.jpeg");
  ASSERT_TRUE(decoded);
  WriteMenu(run, "photo.jpeg", 96, 64);
  ASSERT_NO_FATAL_FAILURE(Show(96, 64));
  EXPECT_EQ(ScreenMismatch(ScreenOverWindow(*decoded, under, 96, 64)), "");
}

// A two-colour bitmap's key is white: the surface leaves its white pixels undrawn, while the
// outline keeps what differs from the black bottom-left pixel, so the window is the white
// areas in the window's colour.
TEST_F(WindowPixels, ATwoColourBitmapShowsItsWhiteAreasInTheWindowsColour) {
  constexpr std::uint32_t kWindowColour = 0xF0F0F0;
  Pixels picture(48, 32, 0x000000);
  picture.Fill({6, 4, 30, 20}, 0xFFFFFF);
  picture.Fill({14, 9, 5, 5}, 0x000000);
  picture.Fill({47, 0, 1, 31}, 0xFFFFFF);
  run.WriteFile("mono.bmp", MonoBmpFile(picture, 0x000000, 0xFFFFFF));
  WriteMenu(run, "mono.bmp", 48, 32);
  ASSERT_NO_FATAL_FAILURE(Show(48, 32));
  EXPECT_EQ(ShapeMismatch(x, window, OutlineReference(picture, 48, 32), 48, 32), "");
  auto expected = under;
  const auto outline = OutlineReference(picture, 48, 32);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (outline[i]) expected[i] = kWindowColour;
  }
  EXPECT_EQ(ScreenMismatch(expected), "");
}

// An icon composes on white: its transparent pixels, and with a transparent bottom-left pixel
// its opaque white ones too, are cut away.
TEST_F(WindowPixels, AnIconShowsThroughItsMaskCutWhereItComposesToWhite) {
  Pixels colours(32, 32, 0);
  std::vector<std::uint8_t> opaque(32 * 32, 1);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      colours.At(x, y) =
          std::uint32_t(0x20 + x * 6) << 16 | std::uint32_t(0x30 + y * 5) << 8 | 0x90;
      bool clear = (x < 8 && y >= 24) || (x >= 12 && x < 18 && y >= 12 && y < 18);
      if (clear) opaque[std::size_t(y * 32 + x)] = 0;
    }
  }
  colours.Fill({4, 2, 9, 1}, 0xFFFFFF);
  colours.Fill({4, 3, 9, 1}, 0xFEFFFF);
  Pixels composed = colours;
  for (std::size_t i = 0; i < opaque.size(); ++i) {
    if (!opaque[i]) composed.rgb[i] = 0xFFFFFF;
  }

  run.WriteFile("picture.ico", IcoFile(colours, opaque));
  WriteMenu(run, "picture.ico", 32, 32);
  ASSERT_NO_FATAL_FAILURE(Show(32, 32));
  EXPECT_EQ(ShapeMismatch(x, window, OutlineReference(composed, 32, 32), 32, 32), "");
  EXPECT_EQ(ScreenMismatch(ScreenOverWindow(composed, under, 32, 32)), "");
}

}  // namespace
}  // namespace dubrel::e2e::shaped
