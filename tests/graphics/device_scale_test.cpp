// The grid-to-screen rounding, and the outline and picture scaled by it.
#include "graphics/device_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dubrel {
namespace {

constexpr double kFactors[] = {1, 1.25, 1.5, 2, 2.5, 3, 4};

TEST(DeviceScale, FactorIsTheScreensShareOf96WithinOneAndFour) {
  const struct {
    int pixels_per_inch;
    double factor;
  } cases[] = {{96, 1}, {120, 1.25}, {144, 1.5}, {192, 2}, {72, 1},
               {0, 1},  {-96, 1},    {384, 4},   {960, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(TDeviceScale::FromPixelsPerInch(c.pixels_per_inch).Factor(), c.factor)
        << c.pixels_per_inch;
  }
  EXPECT_EQ(TDeviceScale(std::nan("")).Factor(), 1);
  EXPECT_TRUE(TDeviceScale(3).Integral());
  EXPECT_FALSE(TDeviceScale(1.5).Integral());
}

// Every screen pixel belongs to the one grid pixel whose screen pixels hold it, so a
// pointer position goes back to what was drawn under it, and no pixel is drawn twice.
TEST(DeviceScale, ScreenPixelsFallInTheirGridPixelsScreenPixels) {
  for (double factor : kFactors) {
    const TDeviceScale scale(factor);
    for (int device = -50; device < 400; ++device) {
      const int design = scale.ToDesign(device);
      ASSERT_LE(scale.ToDevice(design), device) << factor << " at " << device;
      ASSERT_LT(device, scale.ToDevice(design + 1)) << factor << " at " << device;
    }
    for (int design = -20; design < 200; ++design) {
      ASSERT_EQ(scale.ToDesign(scale.ToDevice(design)), design) << factor;
      ASSERT_LT(scale.ToDevice(design), scale.ToDevice(design + 1)) << factor;
    }
    EXPECT_EQ(scale.ToDevice(620), int(std::lround(620 * factor))) << factor;
  }
  const TDeviceScale half(1.5);
  EXPECT_EQ(half.ToDevice(Bounds(1, 1, 3, 2)), (TRect{2, 2, 6, 5}));
  EXPECT_EQ(half.ToDesignCovering(TRect{2, 2, 6, 5}), (TRect{1, 1, 4, 3}));
  EXPECT_EQ(half.ToDesignCovering(TRect{3, 3, 4, 4}), (TRect{2, 2, 3, 3}));
  EXPECT_TRUE(half.ToDesignCovering(TRect{3, 3, 3, 4}).IsEmpty());
}

TOutline OutlineOf(const std::vector<std::string>& rows) {
  TOutline outline(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < outline.Height(); ++y) {
    for (int x = 0; x < outline.Width(); ++x) {
      if (rows[std::size_t(y)][std::size_t(x)] == '#') outline.AddRun(y, x, x + 1);
    }
  }
  return outline;
}

TEST(DeviceScale, OutlinePixelsBecomeTheirScreenPixelsAndRunsAgreeWithTheMask) {
  const TOutline outline =
      OutlineOf({"..##.....#", ".########.", "#...#...##", "..........", "##########"});
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    const TDeviceScale scale(factor);
    const std::unique_ptr<TOutline> scaled = ScaledOutline(outline, scale);
    ASSERT_EQ(scaled->Width(), scale.ToDevice(outline.Width()));
    ASSERT_EQ(scaled->Height(), scale.ToDevice(outline.Height()));
    std::vector<std::uint8_t> covered(std::size_t(scaled->Width() * scaled->Height()), 0);
    for (const TRect& run : scaled->Runs()) {
      for (int y = run.top; y < run.bottom; ++y) {
        for (int x = run.left; x < run.right; ++x)
          covered[std::size_t(y * scaled->Width() + x)] = 1;
      }
    }
    for (int y = 0; y < scaled->Height(); ++y) {
      for (int x = 0; x < scaled->Width(); ++x) {
        const bool expected = outline.Contains(scale.ToDesign(x), scale.ToDesign(y));
        ASSERT_EQ(scaled->Contains(x, y), expected) << x << "," << y;
        ASSERT_EQ(covered[std::size_t(y * scaled->Width() + x)] != 0, expected) << x << "," << y;
      }
    }
  }
}

TEST(DeviceScale, AScaledOutlineStopsAtItsLimit) {
  const TOutline outline = OutlineOf({"####", ".##.", "####"});
  const std::unique_ptr<TOutline> cut = ScaledOutline(outline, TDeviceScale(3), 7);
  ASSERT_EQ(cut->Width(), 7);
  ASSERT_EQ(cut->Height(), 7);
  for (const TRect& run : cut->Runs()) EXPECT_LE(run.right, 7);
  EXPECT_TRUE(cut->Contains(6, 6));
  EXPECT_FALSE(cut->Contains(2, 4));
  EXPECT_TRUE(cut->Contains(3, 4));
}

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kCleared = 0;  // a bitmap's key colour, taken out

TEST(DeviceScale, ScaledPictureKeepsEdgesCrispAndNeverBlendsInClearedPixels) {
  // Red, blue, then two cleared columns, over three rows.
  TImageData image(4, 3);
  for (int y = 0; y < 3; ++y) {
    image.SetPixel(0, y, kRed);
    image.SetPixel(1, y, kBlue);
    image.SetPixel(2, y, kCleared);
    image.SetPixel(3, y, kCleared);
  }
  image.SetKnownAlpha(TKnownAlpha::OpaqueOrClear);
  for (double factor : {1.25, 1.5, 2.5}) {
    SCOPED_TRACE(factor);
    const TDeviceScale scale(factor);
    const TRect whole = {0, 0, scale.ToDevice(4), scale.ToDevice(3)};
    const TImageData scaled = ScaledImagePart(image, scale, whole);
    ASSERT_EQ(scaled.Width(), whole.Width());
    EXPECT_EQ(scaled.KnownAlpha(), TKnownAlpha::OpaqueOrClear);  // checked pixel by pixel below
    bool blended = false;
    for (int y = 0; y < scaled.Height(); ++y) {
      for (int x = 0; x < scaled.Width(); ++x) {
        const std::uint32_t pixel = scaled.Pixel(x, y);
        const std::uint32_t nearest = image.Pixel(scale.ToDesign(x), scale.ToDesign(y));
        ASSERT_EQ(pixel >> 24, nearest >> 24) << x << "," << y;
        // Nothing of the cleared pixels (black, transparent) darkens the blue beside them.
        if (nearest == kBlue && x >= scale.ToDevice(1) + int(factor)) {
          ASSERT_EQ(pixel, kBlue) << x << "," << y;
        }
        ASSERT_EQ(pixel & 0x0000FF00, 0u) << x << "," << y;  // only red and blue are mixed
        blended = blended || (pixel != kRed && pixel != kBlue && pixel != kCleared);
        ASSERT_EQ((pixel >> 16 & 0xFF) + (pixel & 0xFF) >= 254 || pixel == kCleared, true)
            << std::hex << pixel;
      }
    }
    EXPECT_TRUE(blended) << "red and blue meet smoothly";
    // A part is the same pixels as the whole has there.
    const TRect part = {1, 2, whole.right - 1, whole.bottom};
    const TImageData piece = ScaledImagePart(image, scale, part);
    for (int y = 0; y < piece.Height(); ++y) {
      for (int x = 0; x < piece.Width(); ++x) {
        ASSERT_EQ(piece.Pixel(x, y), scaled.Pixel(x + part.left, y + part.top));
      }
    }
  }
}

}  // namespace
}  // namespace dubrel
