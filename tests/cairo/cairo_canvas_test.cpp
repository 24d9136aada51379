// Pixel checks of the cairo canvas on image canvases (no display needed).
#include "backends/cairo/cairo_canvas.h"

#include <gtest/gtest.h>
#include <cairo.h>

#include "backends/cairo/cairo_handles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace dubrel {
namespace {

// Pixels are 0xAARRGGBB, premultiplied, with full alpha here. The TColor constants below are the
// form drawing calls take; tests draw with one and compare with the other.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr TColor kRedColor = RgbToColor(255, 0, 0);
constexpr TColor kBlueColor = RgbToColor(0, 0, 255);

TPath RectPath(double left, double top, double right, double bottom) {
  TPath path;
  path.AddRect(left, top, right, bottom);
  return path;
}

TEST(CairoCanvas, ImageCanvasStartsTransparent) {
  auto canvas = CreateImageCanvas(3, 2);
  const TImageData& pixels = canvas->Pixels();
  ASSERT_EQ(pixels.Width(), 3);
  ASSERT_EQ(pixels.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixels.Pixel(x, y), 0u);
}

TEST(CairoCanvas, EmptyImageCanvasAcceptsDrawing) {
  // A canvas without columns has no pixel to draw on, but creating it, filling it and asking for
  // its pixels must still work.
  auto canvas = CreateImageCanvas(0, 5);
  canvas->FillRect({0, 0, 5, 5}, kRedColor);
  EXPECT_TRUE(canvas->Pixels().Empty());
}

TEST(CairoCanvas, FillRectCoversExactlyTheRectangle) {
  auto canvas = CreateImageCanvas(8, 8);
  // Right and bottom are exclusive, so this paints columns 2 to 4 and rows 3 to 6.
  canvas->FillRect({2, 3, 5, 7}, kRedColor);
  canvas->FillRect({0, 0, 1, 1}, clBtnHighlight);  // a system colour resolves to white
  const TImageData& pixels = canvas->Pixels();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The exact comparison also rules out soft edges: a rectangle on whole pixels must leave no
      // partly covered neighbours.
      std::uint32_t expected = x >= 2 && x < 5 && y >= 3 && y < 7 ? kRed : 0;
      if (x == 0 && y == 0) expected = 0xFFFFFFFF;
      EXPECT_EQ(pixels.Pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(CairoCanvas, DrawImageCompositesOverOneToOne) {
  auto canvas = CreateImageCanvas(8, 8);
  canvas->FillRect({0, 0, 8, 8}, kBlueColor);
  TImageData image(2, 2);
  image.SetPixel(0, 0, kRed);
  // Half-transparent green, stored premultiplied as alpha 128 and green 128. Over opaque blue it
  // keeps green 128 and lets through 255 * 127 / 255 = 127 of the blue, with one step of leeway
  // for rounding.
  image.SetPixel(1, 0, PremultipliedPixel(0, 255, 0, 128));
  image.SetPixel(0, 1, 0);  // fully transparent
  image.SetPixel(1, 1, 0xFFFFFFFF);
  canvas->DrawImage(image, 3, 4);
  const TImageData& pixels = canvas->Pixels();
  EXPECT_EQ(pixels.Pixel(3, 4), kRed);
  EXPECT_EQ(pixels.Pixel(4, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pixels.Pixel(3, 5), kBlue);
  std::uint32_t half = pixels.Pixel(4, 4);  // half green over blue
  EXPECT_EQ(half >> 24, 0xFFu);
  EXPECT_NEAR(int(half >> 8 & 0xFF), 128, 1);
  EXPECT_NEAR(int(half & 0xFF), 127, 1);
  // One pixel just outside each side of the 2 by 2 image, to catch a picture that is shifted or
  // stretched.
  for (TPoint p : {TPoint{2, 4}, TPoint{5, 4}, TPoint{3, 3}, TPoint{3, 6}})
    EXPECT_EQ(pixels.Pixel(p.x, p.y), kBlue) << p.x << "," << p.y;
}

// A picture taller than one band is drawn band by band, each row where it belongs, and
// only the rows the clip reaches: the hook runs between bands, not after the last.
TEST(CairoCanvas, LargePicturesAreDrawnInBandsOfTheRowsTheClipReaches) {
  // A band of 256 rows at this width holds 4096 * 256 = 1,048,576 pixels.
  constexpr int kWidth = 4096, kHeight = 700;  // 256 rows a band
  TImageData image = TImageData::Undefined(kWidth, kHeight);
  // Each pixel carries its own row number above the low byte and its column within the low byte,
  // so a band drawn at the wrong height cannot pass for the right one.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      image.SetPixel(x, y, 0xFF000000u | std::uint32_t(y) << 8 | (x & 0xFF));
  }
  TCairoPtr<cairo_surface_t> target(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight + 10));
  int waits = 0;
  {
    // The inner scope ends the canvas first and then the context, before the surface is read.
    TCairoPtr<cairo_t> cr(cairo_create(target.get()));
    cairo_rectangle(cr.get(), 0, 100, kWidth, 450);  // picture rows 95 to 544
    cairo_clip(cr.get());
    // The hook counts the pauses between bands. The canvas draws through the context it is given,
    // so it works within the clip set above.
    auto canvas = CreateCairoCanvas(cr.get(), {}, [&] { ++waits; });
    canvas->DrawImage(image, 0, 5);
  }
  // The clip reaches 450 rows, which split into 256 and 194. Bands counted from the top of the
  // picture would instead break at rows 256 and 512 and give two waits.
  EXPECT_EQ(waits, 1);  // two bands, rows 95-350 and 351-544: they start where the clip does
  // Cairo requires a flush before the memory of a surface is read directly, as pending drawing may
  // not have reached it.
  cairo_surface_flush(target.get());
  const auto* data = cairo_image_surface_get_data(target.get());
  const int stride = cairo_image_surface_get_stride(target.get());
  for (int y = 0; y < kHeight + 10; ++y) {
    // The stride is in bytes, so the row offset is added to the byte pointer before the cast to
    // pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x : {0, 1, 255, 4095}) {
      const bool drawn = y >= 100 && y < 550;
      const std::uint32_t expected = drawn ? image.Pixel(x, y - 5) : 0;
      // Stops at the first wrong pixel, rather than reporting thousands of them for one misplaced
      // band.
      ASSERT_EQ(row[x], expected) << x << "," << y;
    }
  }
}

struct ScaledCase {
  const char* name;
  // A negative width or height mirrors: x and y then name the right or bottom edge, and the
  // picture extends back from there. With x = 6 and width = -6 it covers columns 0 to 5.
  double x, y, width, height;
  std::uint32_t expected[4][6];  // rows of the 6 by 4 canvas
};

TEST(CairoCanvas, DrawImageScaledStretchesAndMirrorsWithWholePixels) {
  TImageData image(4, 2);  // source rectangle is its left 3 by 2
  image.SetPixel(0, 0, kRed);
  image.SetPixel(1, 0, kGreen);
  image.SetPixel(2, 0, kBlue);
  // The fourth column lies outside the source rectangle. Its white must not appear in any case,
  // not even blended into the blue beside it.
  image.SetPixel(3, 0, 0xFFFFFFFF);
  for (int x = 0; x < 4; ++x) image.SetPixel(x, 1, 0xFF000000);
  constexpr std::uint32_t R = kRed, G = kGreen, B = kBlue, K = 0xFF000000;
  // The expected colours are unmixed. In the shrunk case two source rows fall on one canvas row,
  // and the result is the coloured row alone instead of a blend with the black one.
  const ScaledCase cases[] = {
      {"doubled",
       0,
       0,
       6,
       4,
       {{R, R, G, G, B, B}, {R, R, G, G, B, B}, {K, K, K, K, K, K}, {K, K, K, K, K, K}}},
      {"mirrored across",
       6,
       0,
       -6,
       4,
       {{B, B, G, G, R, R}, {B, B, G, G, R, R}, {K, K, K, K, K, K}, {K, K, K, K, K, K}}},
      {"mirrored up and down",
       0,
       4,
       6,
       -4,
       {{K, K, K, K, K, K}, {K, K, K, K, K, K}, {R, R, G, G, B, B}, {R, R, G, G, B, B}}},
      {"shrunk",
       0,
       0,
       3,
       1,
       {{R, G, B, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
  };
  for (const ScaledCase& c : cases) {
    auto canvas = CreateImageCanvas(6, 4);
    canvas->DrawImageScaled(image, {0, 0, 3, 2}, c.x, c.y, c.width, c.height);
    const TImageData& pixels = canvas->Pixels();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(pixels.Pixel(x, y), c.expected[y][x]) << c.name << " at " << x << "," << y;
  }
}

TEST(CairoCanvas, HorizontalHatchRepeatsFromTheDeviceOrigin) {
  // Without an opaque background the gaps between the lines stay transparent; with one they take
  // the background colour.
  for (bool opaque : {false, true}) {
    auto canvas = CreateImageCanvas(16, 16);
    TBrush brush;
    brush.kind = TBrush::Kind::Hatched;
    brush.hatch = THatch::Horizontal;
    brush.color = kRedColor;
    brush.opaque_background = opaque;
    brush.background = kBlueColor;
    canvas->FillPath(RectPath(3, 3, 16, 16), brush, TFillRule::Winding);
    const TImageData& pixels = canvas->Pixels();
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Lines fall on rows 7 and 15, counted from the canvas. The shape starts at row 3, so a
        // hatch counted from its corner would have its first line on row 10.
        std::uint32_t expected = x < 3 || y < 3 ? 0 : y % 8 == 7 ? kRed : opaque ? kBlue : 0;
        ASSERT_EQ(pixels.Pixel(x, y), expected) << "opaque " << opaque << " at " << x << "," << y;
      }
    }
  }
}

TEST(CairoCanvas, DiagonalHatchesRunTheirWay) {
  // Forward diagonal runs down to the right, backward diagonal up to the right.
  for (THatch hatch : {THatch::ForwardDiagonal, THatch::BackwardDiagonal}) {
    auto canvas = CreateImageCanvas(16, 16);
    TBrush brush;
    brush.kind = TBrush::Kind::Hatched;
    brush.hatch = hatch;
    brush.color = kRedColor;
    canvas->FillPath(RectPath(0, 0, 16, 16), brush, TFillRule::Winding);
    const TImageData& pixels = canvas->Pixels();
    int step = hatch == THatch::ForwardDiagonal ? 1 : -1;
    int lit_x = -1;
    // Finds where a line crosses the top row instead of assuming its phase. The -1 survives if
    // there is none, and the assertion then stops the test before it is used as a column.
    for (int x = 0; x < 8; ++x)
      if (pixels.Pixel(x, 0) == kRed) lit_x = x;
    ASSERT_GE(lit_x, 0);
    // Follows the line one column per row, leaving at one side and coming in at the other. Adding
    // 16 keeps the value from going negative: from column 7 upwards to the right, row 9 gives (7 -
    // 9 + 16) % 16 = 14.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(pixels.Pixel((lit_x + step * y + 16) % 16, y), kRed);
  }
}

TEST(CairoCanvas, PatternBrushTilesFromTheDeviceOrigin) {
  TImageData tile(2, 2);
  tile.SetPixel(0, 0, kRed);
  tile.SetPixel(1, 0, kGreen);
  tile.SetPixel(0, 1, kBlue);
  tile.SetPixel(1, 1, 0xFFFFFFFF);
  TBrush brush;
  brush.kind = TBrush::Kind::Pattern;
  // The brush holds a pointer to the tile, so the tile has to outlive the drawing.
  brush.pattern = &tile;
  auto canvas = CreateImageCanvas(6, 6);
  // The shape starts at (1, 1), so its first pixel must be the tile's white one. A tile laid from
  // the shape's own corner would put red there.
  canvas->FillPath(RectPath(1, 1, 6, 6), brush, TFillRule::EvenOdd);
  const TImageData& pixels = canvas->Pixels();
  EXPECT_EQ(pixels.Pixel(0, 0), 0u);
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x) EXPECT_EQ(pixels.Pixel(x, y), tile.Pixel(x % 2, y % 2));
}

TEST(CairoCanvas, ClipsIntersectAndRestoreUndoesThem) {
  auto canvas = CreateImageCanvas(10, 10);
  canvas->Save();
  canvas->ClipRect({2, 2, 8, 8});
  canvas->Save();
  // Narrows the outer clip and does not replace it: the two share columns 5 to 7 and rows 2 to 3.
  canvas->ClipRect({5, 0, 10, 4});
  canvas->FillRect({0, 0, 10, 10}, kRedColor);  // only 5..7 by 2..3
  canvas->Restore();
  // Row 9 lies below the outer clip, which ends at row 7. Nothing may appear, which shows that the
  // inner Restore brought back the outer clip and not an unclipped canvas.
  canvas->FillRect({0, 9, 10, 10}, kBlueColor);  // outside the outer clip: nothing
  canvas->Restore();
  canvas->Restore();  // one too many: ignored
  // Lies outside both earlier clips, so it shows up only if they are gone and the surplus Restore
  // left the canvas usable.
  canvas->FillRect({0, 0, 1, 1}, kBlueColor);
  const TImageData& pixels = canvas->Pixels();
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      std::uint32_t expected = x >= 5 && x < 8 && y >= 2 && y < 4 ? kRed : 0;
      if (x == 0 && y == 0) expected = kBlue;
      EXPECT_EQ(pixels.Pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(CairoCanvas, ClipPathFollowsTheFillRule) {
  TPath ring;  // two squares wound the same way
  ring.AddRect(0, 0, 10, 10);
  ring.AddRect(3, 3, 7, 7);
  for (TFillRule rule : {TFillRule::EvenOdd, TFillRule::Winding}) {
    auto canvas = CreateImageCanvas(10, 10);
    canvas->Save();
    canvas->ClipPath(ring, rule);
    canvas->FillRect({0, 0, 10, 10}, kRedColor);
    canvas->Restore();
    const TImageData& pixels = canvas->Pixels();
    EXPECT_EQ(pixels.Pixel(1, 1), kRed);
    // The middle is inside both squares. Winding counts 2, which is not zero, and keeps it;
    // even-odd finds an even number of crossings and leaves a hole.
    EXPECT_EQ(pixels.Pixel(5, 5), rule == TFillRule::Winding ? kRed : 0u);
  }
}

TEST(CairoCanvas, FillPathHonoursTheFillRule) {
  TPath ring;
  ring.AddRect(0, 0, 10, 10);
  ring.AddRect(3, 3, 7, 7);
  // Only the colour is set, so this also relies on a new brush being a solid one.
  TBrush brush;
  brush.color = kRedColor;
  auto canvas = CreateImageCanvas(10, 10);
  canvas->FillPath(ring, brush, TFillRule::EvenOdd);
  EXPECT_EQ(canvas->Pixels().Pixel(1, 1), kRed);
  EXPECT_EQ(canvas->Pixels().Pixel(5, 5), 0u);
}

// Columns of row 5 that a vertical stroke down x = 5.5 paints.
std::vector<int> PaintedColumns(const TPen& pen) {
  // The line runs along the centre of column 5, so a stroke one pixel wide covers that column
  // exactly. Any non-zero pixel counts as painted, so a stroke that merely touches a column would
  // be seen, and row 5 is well clear of both ends.
  auto canvas = CreateImageCanvas(12, 12);
  TPath line;
  line.MoveTo({5.5, 0});
  line.LineTo({5.5, 12});
  canvas->StrokePath(line, pen);
  std::vector<int> columns;
  for (int x = 0; x < 12; ++x)
    if (canvas->Pixels().Pixel(x, 5) != 0) columns.push_back(x);
  return columns;
}

TEST(CairoCanvas, StrokeWidthIsAtLeastOnePixel) {
  TPen pen;
  pen.color = kRedColor;
  // A width of 0.2 is raised to a full pixel, and so is 0. Without that the line would be faint or
  // missing.
  pen.width = 0.2;
  EXPECT_EQ(PaintedColumns(pen), (std::vector<int>{5}));
  pen.width = 0;
  EXPECT_EQ(PaintedColumns(pen), (std::vector<int>{5}));
  // Reaches from 4.0 to 7.0, which is columns 4, 5 and 6 in full.
  pen.width = 3;
  EXPECT_EQ(PaintedColumns(pen), (std::vector<int>{4, 5, 6}));
  // A null pen draws nothing, whatever its width: the minimum of one pixel must not bring it back.
  pen.style = TPenStyle::Null;
  EXPECT_TRUE(PaintedColumns(pen).empty());
}

TEST(CairoCanvas, DashedStrokeLeavesGaps) {
  auto canvas = CreateImageCanvas(40, 4);
  TPen pen;
  pen.color = kRedColor;
  pen.style = TPenStyle::Dash;
  // Flat ends stop at the end of a dash. Ends that project would eat into the gaps.
  pen.cap = TLineCap::Flat;
  TPath line;
  // The centre of row 1, so the stroke fills that row and its pixels have the exact colour.
  line.MoveTo({0, 1.5});
  line.LineTo({40, 1.5});
  canvas->StrokePath(line, pen);
  const TImageData& pixels = canvas->Pixels();
  EXPECT_EQ(pixels.Pixel(0, 1), kRed);
  // The first dash still covers pixel 17, pixel 20 is in the gap, and the next dash has begun by
  // pixel 25.
  EXPECT_EQ(pixels.Pixel(17, 1), kRed);
  EXPECT_EQ(pixels.Pixel(20, 1), 0u);
  EXPECT_EQ(pixels.Pixel(25, 1), kRed);
}

// What a magnified form shows where its picture goes straight to the screen: the same pixels
// as its canvas gives after the fill and the picture over it, and nothing beyond the parts.
TEST(PictureOverFill, SetsThePartsAsTheCanvasComposesThem) {
  constexpr int kGridWidth = 40, kGridHeight = 30;
  // The first is the fill colour used on the canvas below, written as a pixel. The second is a
  // value the picture does not contain, so writing outside the parts shows.
  constexpr std::uint32_t kBeneath = 0xFF336699, kUntouched = 0xFF010203;
  // The odd size keeps columns and rows from being confused, and the factors keep the channels
  // within a byte: 16 * 15 = 240 and 12 * 19 = 228.
  TImageData opaque = TImageData::Undefined(17, 13);
  for (int y = 0; y < opaque.Height(); ++y) {
    for (int x = 0; x < opaque.Width(); ++x)
      opaque.SetPixel(x, y, 0xFF000000u | std::uint32_t(x * 15) << 16 | std::uint32_t(y * 19));
  }
  TImageData keyed = opaque;  // a bitmap's cleared key colour
  // Clears one pixel a row, moving three columns each time and wrapping at the width, so the fill
  // has to show through at scattered places.
  for (int y = 0; y < keyed.Height(); ++y) keyed.SetPixel((y * 3) % keyed.Width(), y, 0);
  opaque.SetKnownAlpha(TKnownAlpha::Opaque);
  keyed.SetKnownAlpha(TKnownAlpha::OpaqueOrClear);
  const TPoint at = {5, 7};
  for (int factor : {2, 3}) {
    for (const TImageData* picture : {&opaque, &keyed}) {
      SCOPED_TRACE(std::to_string(factor) + (picture == &opaque ? " opaque" : " keyed"));
      const TDeviceScale scale(factor);
      auto composed = CreateScaledImageCanvas(kGridWidth, kGridHeight, factor);
      composed->FillRect({0, 0, kGridWidth, kGridHeight}, RgbToColor(0x33, 0x66, 0x99));
      composed->DrawImage(*picture, at.x, at.y);
      // A reference into the canvas, which therefore has to live until the comparison is done.
      const TImageData& expected = composed->Pixels();

      const int w = kGridWidth * factor, h = kGridHeight * factor;
      // The picture's place in device pixels. At factor 2 it is {10, 14, 44, 40}.
      const TRect placed = {at.x * factor, at.y * factor, (at.x + 17) * factor,
                            (at.y + 13) * factor};
      // Edges between a pixel's copies, as a label's edge falls anywhere.
      const std::vector<TRect> parts = {
          {placed.left, placed.top, placed.left + 7, placed.top + 5},
          {placed.left + 9, placed.top + 1, placed.right, placed.top + 20},
          {placed.left + 1, placed.top + 20, placed.right - 4, placed.bottom}};
      TImageData target(w, h, kUntouched);
      {
        // Cairo draws straight into the image's memory, so the image must outlive the surface. The
        // surface is dropped at the end of this scope, before the pixels are compared.
        TCairoPtr<cairo_surface_t> surface(cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(target.Data()), CAIRO_FORMAT_ARGB32, w, h, w * 4));
        EXPECT_TRUE(
            PaintPictureOverFill(surface.get(), scale, *picture, at, kBeneath, parts).empty());
      }
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const bool in_part = std::any_of(parts.begin(), parts.end(), [&](const TRect& r) {
            return r.Contains({x, y});
          });
          // Covers both sides at once: inside a part the pixel equals the composed one, and
          // elsewhere the starting value is still there.
          ASSERT_EQ(target.Pixel(x, y), in_part ? expected.Pixel(x, y) : kUntouched)
              << x << "," << y;
        }
      }
    }
  }
}

TEST(PictureOverFill, LargePicturesGoInBandsOfTheRowsThePartsReach) {
  // Here 1024 rows of 1024 pixels make a band, again 1,048,576 pixels, so the height of a band
  // follows from the width of the picture.
  TImageData picture = TImageData::Undefined(1024, 2100);  // 1024 rows a band
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x)
      picture.SetPixel(x, y, 0xFF000000u | std::uint32_t(y) << 8 | (x & 0xFF));
  }
  picture.SetKnownAlpha(TKnownAlpha::Opaque);
  const int w = 2048, h = 4200;
  const std::vector<TRect> parts = {{0, 10, w, 4140}};  // picture rows 5 to 2069
  TImageData target(w, h, 0);
  int waits = 0;
  {
    TCairoPtr<cairo_surface_t> surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(target.Data()), CAIRO_FORMAT_ARGB32, w, h, w * 4));
    EXPECT_TRUE(
        PaintPictureOverFill(surface.get(), TDeviceScale(2), picture, {0, 0}, 0, parts, [&] {
          ++waits;
        }).empty());
  }
  // The parts reach 2065 picture rows, which split into 1024, 1024 and 17. The hook runs between
  // bands, hence one fewer.
  EXPECT_EQ(waits, 2);  // three bands
  for (int y = 0; y < h; ++y) {
    for (int x : {0, 1, 511, 2047}) {
      // At factor 2 a picture pixel fills a 2 by 2 block, so halving the device position finds its
      // source. Device row 10 shows picture row 5.
      const std::uint32_t expected = y >= 10 && y < 4140 ? picture.Pixel(x / 2, y / 2) : 0;
      ASSERT_EQ(target.Pixel(x, y), expected) << x << "," << y;
    }
  }
}

// The pixels made for the parts that go straight to the screen serve the parts composed
// after, where they hold all the drawing reaches; elsewhere the picture is drawn as ever.
TEST(PictureOverFill, KeptPixelsStandInForThePictureWhereTheyHoldAllItReaches) {
  constexpr std::uint32_t kBeneath = 0xFF336699;
  TImageData picture = TImageData::Undefined(20, 10);
  // Paints the picture with a clear diagonal. The tint goes into the red byte alone, so two
  // paintings have the same shape and differ in every pixel that is not clear.
  const auto paint = [&](std::uint32_t tint) {
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x)
        picture.SetPixel(x, y, x == y ? 0 : 0xFF000000u | tint | std::uint32_t(x * 12) << 8);
    }
    picture.SetKnownAlpha(TKnownAlpha::OpaqueOrClear);
  };
  paint(0x100000);
  const TPoint at = {2, 1};
  const TDeviceScale scale(2);
  // Filled in by the painting below and used by the canvases after it, so it has to outlive the
  // screen surface.
  TFilledPicture kept;
  {
    TImageData screen(48, 24, 0);
    TCairoPtr<cairo_surface_t> surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(screen.Data()), CAIRO_FORMAT_ARGB32, 48, 24, 48 * 4));
    // The parts reach picture columns 1 to 14 and rows 0 to 7.
    ASSERT_TRUE(PaintPictureOverFill(surface.get(), scale, picture, at, kBeneath,
                                     {{6, 2, 34, 10}, {10, 10, 20, 18}}, {}, &kept)
                    .empty());
  }
  ASSERT_EQ(kept.picture, &picture);
  // The box around both parts, in picture pixels. Device columns 6 to 33 are grid columns 3 to 16,
  // and less the offset of 2 they are 1 to 14. The box also takes in corners that neither part
  // covers.
  EXPECT_EQ(kept.source, (TRect{1, 0, 15, 8}));
  // A copy of the first painting, since the next call changes the picture in place. The address
  // stays the same, so kept.picture still matches.
  const TImageData before = picture;
  paint(0xE00000);  // so that what is drawn tells whether the kept pixels were used
  // Clips are in grid units, and subtracting the offset (2, 1) gives picture pixels: {3, 1, 17, 9}
  // becomes {1, 0, 15, 8}, the kept box itself. One column more needs picture column 15, which is
  // not held, and the whole drawing then comes from the picture.
  const struct {
    TRect clip;  // on the grid
    bool kept;
  } cases[] = {
      {{4, 2, 12, 6}, true},
      {{3, 1, 17, 9}, true},    // exactly what is kept
      {{3, 1, 18, 9}, false},   // a column more
      {{0, 0, 24, 12}, false},  // the whole picture
  };
  for (const auto& c : cases) {
    // Makes a number that differs for each clip: 412, 317, 318 and 24.
    SCOPED_TRACE(c.clip.left * 100 + c.clip.right);
    TImageData composed(48, 24, 0);
    {
      TCairoPtr<cairo_surface_t> surface(cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(composed.Data()), CAIRO_FORMAT_ARGB32, 48, 24, 48 * 4));
      TCairoPtr<cairo_t> cr(cairo_create(surface.get()));
      auto canvas = CreateCairoCanvas(cr.get(), scale, {}, &kept);
      // The same colour as kBeneath, so the clear diagonal comes out alike whether the picture or
      // the kept pixels are drawn.
      canvas->FillRect({0, 0, 24, 12}, RgbToColor(0x33, 0x66, 0x99));
      canvas->Save();
      canvas->ClipRect(c.clip);
      canvas->DrawImage(picture, at.x, at.y);
      canvas->Restore();
    }
    const TImageData& shown = c.kept ? before : picture;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 48; ++x) {
        const TPoint grid = {x / 2 - at.x, y / 2 - at.y};
        // The range checks come before the lookup because grid goes negative left of or above the
        // picture: device column 0 gives 0 / 2 - 2 = -2.
        const bool drawn = c.clip.Contains({x / 2, y / 2}) && grid.x >= 0 && grid.x < 20 &&
                           grid.y >= 0 && grid.y < 10;
        const std::uint32_t pixel = drawn ? shown.Pixel(grid.x, grid.y) : 0;
        ASSERT_EQ(composed.Pixel(x, y), pixel == 0 ? kBeneath : pixel) << x << "," << y;
      }
    }
  }
}

TEST(PictureOverFill, OnlyWholeFactorsAndPicturesOfKnownAlpha) {
  // The three images hold the same opaque pixels and differ in their marks alone, so the answer
  // has to come from the mark and not from looking at the pixels. The last one is left unmarked.
  TImageData opaque(4, 4, 0xFF000000), keyed(4, 4, 0xFF000000), unknown(4, 4, 0xFF000000);
  opaque.SetKnownAlpha(TKnownAlpha::Opaque);
  keyed.SetKnownAlpha(TKnownAlpha::OpaqueOrClear);
  // An opaque picture hides what lies beneath, so a beneath of 0 is acceptable for it, while a
  // keyed one needs a real colour for its clear pixels. At 1.5 a picture pixel would not fill a
  // whole number of device pixels.
  const struct {
    double scale;
    const TImageData* picture;
    std::uint32_t beneath;
    bool can;
  } cases[] = {
      {2, &opaque, 0, true},
      {3, &keyed, 0xFF808080, true},
      {2, &keyed, 0, false},  // nothing known beneath its clear pixels
      {2, &unknown, 0xFF808080, false},
      {1.5, &opaque, 0xFF808080, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CanPaintPictureOverFill(TDeviceScale(c.scale), *c.picture, c.beneath), c.can)
        << c.scale << " " << int(c.picture->KnownAlpha()) << " " << c.beneath;
  }
}

}  // namespace
}  // namespace dubrel
