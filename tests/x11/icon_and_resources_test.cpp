// _NET_WM_ICON items from premultiplied images, and Xft.dpi from the resource string.
#include <gtest/gtest.h>

#include "backends/x11/x11_icon.h"
#include "backends/x11/x11_screen.h"

namespace dubrel {
namespace {

TEST(NetWmIconItems, SizesThenStraightAlphaPixelsForEveryImage) {
  TImageData small(2, 1);
  small.SetPixel(0, 0, OpaquePixel(10, 20, 30));
  small.SetPixel(1, 0, PremultipliedPixel(255, 128, 0, 128));
  TImageData tiny(1, 1, 0);  // fully transparent
  const TImageData empty;
  const std::vector<long> items = NetWmIconItems({&small, &empty, &tiny});
  const std::vector<long> expected = {2, 1, 0xFF0A141E, 0x80FF8000, 1, 1, 0};
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Rounding of the premultiplied channels may move a straight channel by one.
    const long item = items[i];
    const long want = expected[i];
    for (int shift : {0, 8, 16, 24}) {
      EXPECT_NEAR(item >> shift & 0xFF, want >> shift & 0xFF, 1) << "item " << i;
    }
  }
}

TEST(PixelsPerInchFromResources, XftDpiRoundedOr96) {
  const struct {
    const char* resources;
    int expected;
  } cases[] = {
      {nullptr, 96},
      {"", 96},
      {"Xcursor.theme: whiteglass\n", 96},
      {"Xft.dpi: 120\n", 120},
      {"Xft.antialias: 1\nXft.dpi:\t144.6\nXft.hinting: 1\n", 145},
      {"Xft.dpi: 0\n", 96},
      {"Xft.dpi: lots\n", 96},
      {"Xft.dpi: -96\n", 96},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PixelsPerInchFromResources(c.resources), c.expected)
        << (c.resources ? c.resources : "(none)");
  }
}

// Read as cairo reads them for its own X surfaces, so that measuring (which has no surface)
// and the text drawn agree with what the desktop asks for.
TEST(TextRenderingFromResources, HintingAndSmoothingAsTheDesktopAsks) {
  using H = TTextRendering::Hinting;
  using S = TTextRendering::Smoothing;
  using O = TTextRendering::SubpixelOrder;
  const struct {
    const char* resources;
    TTextRendering expected;
  } cases[] = {
      {nullptr, {H::Full, S::Gray, O::Rgb}},
      {"Xft.dpi: 96\n", {H::Full, S::Gray, O::Rgb}},
      {"Xft.hintstyle: hintslight\nXft.antialias: 1\n", {H::Slight, S::Gray, O::Rgb}},
      {"Xft.hintstyle: hintfull\nXft.hinting: 0\n", {H::Off, S::Gray, O::Rgb}},
      {"Xft.rgba: bgr\n", {H::Full, S::Subpixel, O::Bgr}},
      {"Xft.rgba: none\nXft.hintstyle: hintmedium\n", {H::Medium, S::Gray, O::Rgb}},
      {"Xft.rgba: rgb\nXft.antialias: false\n", {H::Full, S::Off, O::Rgb}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextRenderingFromResources(c.resources), c.expected)
        << (c.resources ? c.resources : "(none)");
  }
}

}  // namespace
}  // namespace dubrel
