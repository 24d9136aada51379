// The Windows backend's drawing and regions, checked against GDI's own answers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backends/win32/win32_canvas.h"
#include "backends/win32/win32_gdi.h"
#include "backends/win32/win32_region.h"
#include "backends/win32/win32_text_layout.h"

namespace dubrel {
namespace {

// The union of one region per run, the plain way to cut a window.
TGdiObject<HRGN> RunByRun(const TOutline& outline) {
  TGdiObject<HRGN> all(CreateRectRgn(0, 0, 0, 0));
  for (const TRect& run : outline.Runs()) {
    TGdiObject<HRGN> one(CreateRectRgn(run.left, run.top, run.right, run.bottom));
    CombineRgn(all.Get(), all.Get(), one.Get(), RGN_OR);
  }
  return all;
}

TEST(RegionOfOutline, EqualsTheUnionOfItsRunsAndJoinsRepeatedRows) {
  TOutline outline(40, 30);
  for (int y = 0; y < 30; ++y) {
    if (y < 10) {  // ten equal rows of two runs: one band
      outline.AddRun(y, 2, 8);
      outline.AddRun(y, 20, 39);
    } else if (y % 2 == 0) {  // rows that alternate never join
      outline.AddRun(y, 0, 40);
    } else if (y < 25) {
      outline.AddRun(y, 5, 6);
    }  // rows 25..29 odd: empty
  }
  TGdiObject<HRGN> region = RegionOfOutline(outline);
  ASSERT_NE(region.Get(), nullptr);
  EXPECT_TRUE(EqualRgn(region.Get(), RunByRun(outline).Get()));
  // Two rectangles for the ten equal rows, then one for each of the other non-empty rows.
  const DWORD size = GetRegionData(region.Get(), 0, nullptr);
  std::vector<std::uint8_t> data(size);
  GetRegionData(region.Get(), size, reinterpret_cast<RGNDATA*>(data.data()));
  EXPECT_EQ(reinterpret_cast<const RGNDATA*>(data.data())->rdh.nCount, 2u + 10u + 7u);
}

TEST(RegionOfOutline, AnEmptyOutlineIsAnEmptyRegion) {
  TGdiObject<HRGN> region = RegionOfOutline(TOutline(10, 10));
  ASSERT_NE(region.Get(), nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(region.Get(), &box), NULLREGION);
}

constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

TEST(GdiImageCanvas, FillsClipsAndBlendsIntoOpaquePixels) {
  auto canvas = CreateGdiImageCanvas(8, 4);
  canvas->FillRect({0, 0, 8, 4}, RgbToColor(255, 0, 0));
  canvas->Save();
  canvas->ClipRect({4, 0, 8, 4});
  canvas->FillRect({0, 0, 8, 4}, RgbToColor(0, 0, 255));
  canvas->Restore();
  TImageData half(1, 1, 0x80000080);  // blue at half coverage, premultiplied
  canvas->DrawImage(half, 0, 0);
  const TImageData& pixels = canvas->Pixels();
  EXPECT_EQ(pixels.Pixel(3, 2), kRed);
  EXPECT_EQ(pixels.Pixel(4, 2), kBlue);
  const std::uint32_t blended = pixels.Pixel(0, 0);
  EXPECT_NEAR(int(blended >> 16 & 0xFF), 127, 2);
  EXPECT_NEAR(int(blended & 0xFF), 128, 2);
  EXPECT_EQ(blended >> 24, 0xFFu);  // drawn over an opaque fill, so opaque
}

TEST(GdiImageCanvas, ScalesByNearestPixelAndMirrorsANegativeWidth) {
  TImageData image(2, 1, 0);
  image.SetPixel(0, 0, kRed);
  image.SetPixel(1, 0, kBlue);
  auto canvas = CreateGdiImageCanvas(8, 2);
  canvas->DrawImageScaled(image, {0, 0, 2, 1}, 0, 0, 4, 2);   // red red blue blue
  canvas->DrawImageScaled(image, {0, 0, 2, 1}, 8, 0, -4, 2);  // mirrored: blue blue red red
  const TImageData& pixels = canvas->Pixels();
  const std::uint32_t expected[8] = {kRed, kRed, kBlue, kBlue, kBlue, kBlue, kRed, kRed};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(pixels.Pixel(x, 0), expected[x]) << "x " << x;
    EXPECT_EQ(pixels.Pixel(x, 1), expected[x]) << "x " << x;
  }
}

TEST(GdiImageCanvas, HatchesKeepToTheCanvasOrigin) {
  auto canvas = CreateGdiImageCanvas(16, 16);
  canvas->FillRect({0, 0, 16, 16}, clWhite);
  TPath path;
  path.AddRect(0, 0, 16, 16);
  TBrush brush;
  brush.kind = TBrush::Kind::Hatched;
  brush.hatch = THatch::Horizontal;
  brush.color = RgbToColor(0, 0, 0);
  canvas->FillPath(path, brush, TFillRule::Winding);
  const TImageData& pixels = canvas->Pixels();
  int dark_rows = 0;
  for (int y = 0; y < 16; ++y) dark_rows += pixels.Pixel(5, y) == 0xFF000000;
  EXPECT_EQ(dark_rows, 2);  // one line each 8 rows
  EXPECT_EQ(pixels.Pixel(5, 1), pixels.Pixel(5, 9));
}

// At a scale fills and clips keep to whole device pixels by device_scale's rounding, and a
// picture at a whole factor is its pixels made squares.
TEST(GdiImageCanvas, AtAScaleDrawsOnTheScreensPixels) {
  auto canvas = CreateGdiImageCanvas(4, 2, TDeviceScale(1.5));
  ASSERT_EQ(canvas->Pixels().Width(), 6);
  canvas->FillRect({0, 0, 4, 2}, RgbToColor(255, 0, 0));
  canvas->Save();
  canvas->ClipRect({1, 0, 3, 2});  // device columns 2 to 4 (1.5 rounds up to 2)
  canvas->FillRect({0, 0, 4, 2}, RgbToColor(0, 0, 255));
  canvas->Restore();
  const TImageData& filled = canvas->Pixels();
  const std::uint32_t expected[6] = {kRed, kRed, kBlue, kBlue, kBlue, kRed};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(filled.Pixel(x, 2), expected[x]) << "x " << x;

  TImageData image(2, 1, 0);
  image.SetPixel(0, 0, kRed);
  image.SetPixel(1, 0, kBlue);
  auto doubled = CreateGdiImageCanvas(2, 1, TDeviceScale(2));
  doubled->DrawImage(image, 0, 0);
  const TImageData& pixels = doubled->Pixels();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(pixels.Pixel(x, y), x < 2 ? kRed : kBlue) << x << "," << y;
  }
}

// A label measured for a denser screen covers its text as drawn there, though GDI's text
// grows by more than the factor at some sizes.
TEST(GdiTextMeasurer, AtAScaleTheLabelCoversTheTextAtTheScreensSize) {
  TScreenDc screen;
  for (double scale : {1.5, 2.0}) {
    const std::unique_ptr<ITextMeasurer> measurer = CreateGdiTextMeasurer(scale);
    for (int height : {-11, -21}) {
      TFont font;
      font.SetName("Arial");
      font.SetHeight(height);
      for (const char* caption : {"Hello, World!", "Browse the disc"}) {
        SCOPED_TRACE(::testing::Message() << caption << " " << height << " at " << scale);
        const TSize grid = measurer->MeasureLabelText({caption, -1}, font);
        const TSize device = TGdiLabelLine({caption, -1}, font, scale).Measure(screen.Get());
        EXPECT_GE(grid.width * scale, device.width);
        EXPECT_LT((grid.width - 1) * scale, device.width);
        EXPECT_GE(grid.height * scale, device.height);
      }
    }
  }
}

// A label line's "&" is text, and only the character to underline gets the line under it.
TEST(GdiLabelLine, AmpersandsAreTextAndTheMnemonicIsUnderlined) {
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-20);
  TScreenDc screen;
  const TSize with_ampersand = TGdiLabelLine({"W&W", -1}, font).Measure(screen.Get());
  const TSize without = TGdiLabelLine({"WW", -1}, font).Measure(screen.Get());
  EXPECT_GT(with_ampersand.width, without.width);

  auto underlined_columns = [&](int underline_at) {
    const TSize size = TGdiLabelLine({"WW", underline_at}, font).Measure(screen.Get());
    auto canvas = CreateGdiImageCanvas(size.width, size.height);
    canvas->FillRect({0, 0, size.width, size.height}, clWhite);
    canvas->DrawLabelText(0, 0, {"WW", underline_at}, font, clBlack);
    // The rows below the baseline, where W has no ink and only an underline reaches.
    TEXTMETRICW metrics{};
    {
      TSelected selected(screen.Get(), LabelFont(font));
      GetTextMetricsW(screen.Get(), &metrics);
    }
    const TImageData& pixels = canvas->Pixels();
    std::vector<bool> inked(std::size_t(size.width), false);
    for (int y = metrics.tmAscent + 1; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        if (pixels.Pixel(x, y) != 0xFFFFFFFF) inked[std::size_t(x)] = true;
      }
    }
    return std::make_pair(inked, size.width);
  };
  const auto [none, width] = underlined_columns(-1);
  EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
  const auto [second, second_width] = underlined_columns(1);
  const int half = second_width / 2;
  EXPECT_EQ(std::count(second.begin(), second.begin() + half - 1, true), 0);
  EXPECT_GT(std::count(second.begin() + half, second.end(), true), half / 2);
}

TEST(LabelLogFont, TakesGdisHeightCharsetAndPitchAsTheyAre) {
  TFont font;
  font.SetName("楷体_GB2312");
  font.SetHeight(-16);
  font.SetStyle(fsBold | fsItalic);
  font.SetCharset(TFontCharset::GB2312);
  font.SetPitch(TFontPitch::Fixed);
  const LOGFONTW log_font = LabelLogFont(font);
  EXPECT_EQ(log_font.lfHeight, -16);
  EXPECT_EQ(log_font.lfWeight, FW_BOLD);
  EXPECT_TRUE(log_font.lfItalic);
  EXPECT_FALSE(log_font.lfUnderline);
  EXPECT_EQ(log_font.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(log_font.lfPitchAndFamily, FIXED_PITCH);
  EXPECT_EQ(std::wstring(log_font.lfFaceName), L"楷体_GB2312");
}

}  // namespace
}  // namespace dubrel
