// Outlines applied as the window's bounding and input shapes, read back from the server.
#include <gtest/gtest.h>

#include "x11/x11_test_support.h"

#include <X11/extensions/shape.h>

#include <functional>

#include "backends/x11/x11_shape.h"
#include "backends/x11/x11_window.h"

namespace dubrel::x11test {
namespace {

// An outline of the pixels for which inside() holds, built as the core builds them.
TOutline MakeOutline(int width, int height, const std::function<bool(int, int)>& inside) {
  TOutline outline(width, height);
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      if (!inside(x, y)) {
        ++x;
        continue;
      }
      // Runs are half open: left is the first pixel inside, and x ends up one past the last. On a
      // 40-wide row where just x == 39 is inside, the width check ends the run and (39, 40) is
      // added.
      const int left = x;
      while (x < width && inside(x, y)) ++x;
      outline.AddRun(y, left, x);
    }
  }
  return outline;
}

// The window's pixels that the shape of this kind covers.
std::vector<bool> ShapePixels(Display* display, Window window, int kind, TSize size) {
  int count = 0, ordering = 0;
  XRectangle* rectangles = XShapeGetRectangles(display, window, kind, &count, &ordering);
  std::vector<bool> covered(std::size_t(size.width * size.height), false);
  for (int i = 0; i < count; ++i) {
    const XRectangle& r = rectangles[i];
    // Rectangles may start at negative coordinates or reach past the window. Without the clamp, an
    // x beyond size.width would mark a pixel of the next row, as covered is one flat array of
    // rows.
    for (int y = std::max(0, int(r.y)); y < std::min(size.height, r.y + int(r.height)); ++y) {
      for (int x = std::max(0, int(r.x)); x < std::min(size.width, r.x + int(r.width)); ++x) {
        covered[std::size_t(y * size.width + x)] = true;
      }
    }
  }
  if (rectangles) XFree(rectangles);
  return covered;
}

// Uses the same row-by-row order as ShapePixels(), so the two results compare index by index. In a
// window larger than the outline, Contains() is also asked about pixels past the outline's edges.
std::vector<bool> ExpectedPixels(const TOutline& outline, TSize size) {
  std::vector<bool> covered(std::size_t(size.width * size.height), false);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x)
      covered[std::size_t(y * size.width + x)] = outline.Contains(x, y);
  }
  return covered;
}

class X11ShapeTest : public WindowTest<DisplayTest> {
 protected:
  void ExpectShape(const TOutline& outline, TSize size, const char* name) {
    window->SetBounds(Bounds(0, 0, size.width, size.height));
    window->SetShape(&outline);
    // The shapes can be read without showing the window, since the server keeps them for unmapped
    // windows too. False leaves queued events for the backend.
    XSync(display(), False);
    const std::vector<bool> expected = ExpectedPixels(outline, size);
    for (int kind : {ShapeBounding, ShapeInput}) {
      const std::vector<bool> actual = ShapePixels(display(), window->Handle(), kind, size);
      std::size_t wrong = 0;
      // Counting the mismatches gives one failure message per shape instead of one per pixel.
      for (std::size_t i = 0; i < expected.size(); ++i) wrong += actual[i] != expected[i];
      EXPECT_EQ(wrong, 0u) << name << (kind == ShapeBounding ? " bounding" : " input");
    }
  }
};

TEST_F(X11ShapeTest, RunsAsRectanglesWithHolesAndTheRightEdge) {
  const TOutline ring = MakeOutline(40, 30, [](int x, int y) {
    // Squared distances 36 to 196 are radii 6 to 14 around (20, 15). Row 15 thus has the runs [6,
    // 15), [26, 35) and [39, 40), the last one touching the outline's right edge.
    const int d = (x - 20) * (x - 20) + (y - 15) * (y - 15);
    return (d >= 36 && d <= 196) || x == 39;
  });
  ASSERT_LE(ring.Runs().size(), kMaxShapeRunsAsRectangles);
  ExpectShape(ring, {50, 40}, "ring in a larger window");
  // Cutting at x = 25 drops the run [26, 35) of row 15 entirely and keeps [6, 15).
  ExpectShape(ring, {25, 20}, "ring cut by a smaller window");
}

TEST_F(X11ShapeTest, TooManyRunsGoAsAMask) {
  // 301 wide: mask rows that are no multiple of four bytes.
  const TOutline checkerboard =
      MakeOutline(301, 240, [](int x, int y) { return (x + y) % 2 == 0; });
  // Even rows have 151 one-pixel runs and odd rows 150, 36120 in all. The assertion stops the test
  // if a raised limit would let this outline go as rectangles.
  ASSERT_GT(checkerboard.Runs().size(), kMaxShapeRunsAsRectangles);
  ExpectShape(checkerboard, {301, 240}, "checkerboard");
  ExpectShape(checkerboard, {320, 250}, "checkerboard in a larger window");
}

// Rows with the same runs as the row right above share one band; a row with no runs, or with
// as many runs elsewhere, starts another.
TEST_F(X11ShapeTest, RowsOfTheSameRunsGoAsOneBand) {
  const TOutline bands = MakeOutline(301, 240, [](int x, int y) {
    // Rows 0 to 99 and 101 to 199 repeat the same 151 runs, with the empty row 100 between them.
    if (y < 200) return y != 100 && x % 2 == 0;
    // Both patterns have 75 runs a row, at 0, 4, ... 296 and at 2, 6, ... 298, so comparing run
    // counts alone would wrongly join the bands at row 220.
    return y < 220 ? x % 4 == 0 && x < 300 : x % 4 == 2;
  });
  ASSERT_GT(bands.Runs().size(), kMaxShapeRunsAsRectangles);
  ExpectShape(bands, {301, 240}, "bands");
  ExpectShape(bands, {200, 230}, "bands cut by a smaller window");
}

// X's coordinates are 16-bit: what lies beyond must neither wrap into the window nor cost it
// its shape.
TEST_F(X11ShapeTest, OutlinesBeyondXCoordinatesKeepTheWindowsPart) {
  // Row 65536 is row 0 in 16 bits. If the far rows wrapped, they would fill columns 2 and 3 of
  // rows 0 to 62, which must stay uncovered.
  const TOutline tall_few = MakeOutline(
      4, 65600, [](int x, int y) { return (y < 100 && x < 2) || (y >= 65536 && y < 65599); });
  ASSERT_LE(tall_few.Runs().size(), kMaxShapeRunsAsRectangles);
  ExpectShape(tall_few, {4, 100}, "tall with few runs");
  // Two runs on each of 65599 rows make 131198, of which the window shows the first 100 rows.
  const TOutline tall_many =
      MakeOutline(4, 65600, [](int x, int y) { return y < 65599 && x % 2 == y % 2; });
  ASSERT_GT(tall_many.Runs().size(), kMaxShapeRunsAsRectangles);
  ExpectShape(tall_many, {4, 100}, "tall with many runs");
  for (int run_start : {0, 40000}) {
    // With run_start 0 the run is 70000 long, which wraps to 4464 and would leave columns 4464 to
    // 4999 bare. With 40000 the start wraps to -25536, and its 30000 pixels would wrongly cover
    // columns 0 to 4463. The 5000-wide window shows either mistake.
    const TOutline wide =
        MakeOutline(70000, 2, [&](int x, int y) { return y == 0 && (x < 10 || x >= run_start); });
    ExpectShape(wide, {5000, 2}, run_start ? "run starting beyond 32767" : "run longer than 65535");
  }
}

TEST_F(X11ShapeTest, EmptyOutlineShowsNothingAndNoneRemovesTheCut) {
  const TOutline empty(30, 20);
  ExpectShape(empty, {30, 20}, "empty outline");

  // An outline without runs covers no pixel, while a null outline takes the shape away and gives
  // the whole window back.
  window->SetShape(nullptr);
  XSync(display(), False);
  // Starting from True, the check below passes only if the server's answer sets it to False.
  Bool bounding_shaped = True, clip_shaped = True;
  int x = 0, y = 0, cx = 0, cy = 0;
  unsigned w = 0, h = 0, cw = 0, ch = 0;
  XShapeQueryExtents(display(), window->Handle(), &bounding_shaped, &x, &y, &w, &h, &clip_shaped,
                     &cx, &cy, &cw, &ch);
  EXPECT_FALSE(bounding_shaped);
  // Without an input shape of its own, the window reports its full rectangle, 600 pixels here.
  const std::vector<bool> input = ShapePixels(display(), window->Handle(), ShapeInput, {30, 20});
  EXPECT_EQ(std::count(input.begin(), input.end(), true), 30 * 20);
}

}  // namespace
}  // namespace dubrel::x11test
