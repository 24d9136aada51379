// Splitting a traced paint: which pixels a picture shows straight, which are composed.
#include "backends/cairo/paint_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace dubrel {
namespace {

// Logical coordinates, 2400 pixels in all. Ten columns wider than the 50-pixel pictures below, so
// that a strip on the right is left without a picture.
constexpr TRect kArea = {0, 0, 60, 40};

// Who paints each pixel of the area: 0 nobody, 1 composed, 2 + i the i-th direct picture;
// -1 a pixel given out twice.
std::vector<int> Owners(const TPaintSplit& split, const TRect& area) {
  // One entry per pixel, row by row, starting at the area's own corner: in an area 60 wide at the
  // origin, pixel (5, 2) is entry 125. The rectangles passed to mark must lie within the area, as
  // the index is taken as it comes.
  std::vector<int> owner(std::size_t(area.Width() * area.Height()), 0);
  auto mark = [&](const TRect& r, int who) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        int& o = owner[std::size_t((y - area.top) * area.Width() + x - area.left)];
        // Once a pixel is -1 it stays so, because a further claim also finds it different from 0.
        o = o == 0 ? who : -1;
      }
    }
  };
  for (const TRect& r : split.composed) mark(r, 1);
  // The number follows the order in split.direct, so a test can tell the first picture's pixels
  // (2) from the second's (3).
  for (std::size_t i = 0; i < split.direct.size(); ++i) {
    for (const TRect& r : split.direct[i].parts) mark(r, 2 + int(i));
  }
  return owner;
}

// A form's paint: its colour, a picture, labels over it, each clipped to its bounds.
void PaintForm(TCanvas& canvas, const TImageData& picture, const std::vector<TRect>& labels) {
  // The fill comes first and covers the whole area, so what the picture leaves free still has a
  // colour. Each clip sits between Save and Restore; without that the picture's clip would also
  // cut the labels, and one label's clip the next.
  canvas.FillRect(kArea, clWhite);
  canvas.Save();
  canvas.ClipRect({0, 0, picture.Width(), picture.Height()});
  canvas.DrawImage(picture, 0, 0);
  canvas.Restore();
  for (const TRect& label : labels) {
    canvas.Save();
    canvas.ClipRect(label);
    // The -1 means no character gets a mnemonic underline.
    canvas.DrawLabelText(label.left, label.top, {"Setup", -1}, TFont(), clBlack);
    canvas.Restore();
  }
}

// Paints a form into a trace, splits it, and checks the owner of each pixel against a rule worked
// out separately from the rectangles.
TEST(PaintPlan, APictureShowsStraightWhereNoLabelLies) {
  const TImageData picture(50, 40, 0xFF102030);
  // The first two labels overlap in columns 20 to 25, rows 10 to 15, so composing both rectangles
  // as they are would show up as -1. The third runs past the picture at 50 and past the area at
  // 60.
  const std::vector<TRect> labels = {{5, 5, 25, 15}, {20, 10, 45, 20}, {40, 30, 70, 38}};
  TPaintTrace trace(TDeviceScale(), kArea);
  PaintForm(trace, picture, labels);
  const TPaintSplit split = SplitPaint(trace);
  ASSERT_EQ(split.direct.size(), 1u);
  // The operation holds the address of the caller's picture, so the picture has to outlive the
  // split.
  EXPECT_EQ(split.direct[0].op->picture, &picture);
  const std::vector<int> owner = Owners(split, kArea);
  for (int y = 0; y < kArea.bottom; ++y) {
    for (int x = 0; x < kArea.right; ++x) {
      const bool under_label = std::any_of(labels.begin(), labels.end(), [&](const TRect& l) {
        return l.Contains({x, y});
      });
      // The label's whole rectangle counts, not just its glyphs. Pixel (0, 0) shows the picture,
      // (10, 8) is under the first label and composed, and (55, 0) is beyond the picture and
      // composed too.
      const int expected = x < 50 && !under_label ? 2 : 1;
      ASSERT_EQ(owner[std::size_t(y * kArea.right + x)], expected) << x << "," << y;
    }
  }
}

TEST(PaintPlan, PicturesUnderARectangleShowStraightAtAnyScale) {
  const TImageData picture(50, 40, 0xFF102030);
  struct TCase {
    const char* name;
    double scale;
    // Runs on the same trace just before the picture, so a clip it leaves in force applies to the
    // picture.
    std::function<void(TCanvas&)> before;  // what comes before the picture is drawn
    bool straight;
    TPoint origin;
  } cases[] = {
      {"whole pixels", 1, [](TCanvas&) {}, true, {0, 0}},
      {"twice the size", 2, [](TCanvas&) {}, true, {0, 0}},
      {"half as large again", 1.5, [](TCanvas&) {}, true, {0, 0}},
      {"under a path's clip",
       1,
       [](TCanvas& c) {
         // The path is itself a plain rectangle, and still the picture is not shown straight: a
         // clip set through a path is enough to have it composed.
         TPath path;
         path.AddRect(0, 0, 30, 30);
         c.ClipPath(path, TFillRule::Winding);
       },
       false,
       {}},
      {"after a path's clip was restored",
       1,
       [](TCanvas& c) {
         c.Save();
         TPath path;
         path.AddRect(0, 0, 30, 30);
         c.ClipPath(path, TFillRule::Winding);
         c.Restore();
       },
       true,
       {0, 0}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.name);
    const TDeviceScale scale(test.scale);
    // The split is in device pixels, so the area is scaled as well: at 1.5, 60 by 40 becomes 90 by
    // 60.
    const TRect area = scale.ToDevice(kArea);
    TPaintTrace trace(scale, area);
    test.before(trace);
    trace.DrawImage(picture, 0, 0);
    const TPaintSplit split = SplitPaint(trace);
    ASSERT_EQ(split.direct.size(), test.straight ? 1u : 0u);
    const std::vector<int> owner = Owners(split, area);
    // Each pixel must have exactly one owner. That includes those right of the picture, which
    // nothing has painted here: they are expected among the composed ones.
    EXPECT_EQ(
        std::count(owner.begin(), owner.end(), 0) + std::count(owner.begin(), owner.end(), -1), 0);
    // The remaining checks read split.direct[0], which doesn't exist when the picture is composed.
    if (!test.straight) continue;
    EXPECT_EQ(split.direct[0].op->origin, test.origin);
    // At 1.5 the picture takes 75 by 60, or 4500 of the area's 5400 pixels.
    EXPECT_EQ(std::count(owner.begin(), owner.end(), 2), scale.ToDevice(50) * scale.ToDevice(40));
  }
}

// The picture drawn last comes first in split.direct and keeps its full rectangle; the one beneath
// it gets what remains.
TEST(PaintPlan, ALaterPictureHidesAnEarlierOne) {
  const TImageData back(60, 40, 0xFF000000), front(20, 20, 0xFFFFFFFF);
  TPaintTrace trace(TDeviceScale(), kArea);
  trace.DrawImage(back, 0, 0);
  trace.DrawImage(front, 30, 10);
  const TPaintSplit split = SplitPaint(trace);
  ASSERT_EQ(split.direct.size(), 2u);
  EXPECT_EQ(split.direct[0].op->picture, &front);
  EXPECT_EQ(split.direct[0].parts, (std::vector<TRect>{{30, 10, 50, 30}}));
  const std::vector<int> owner = Owners(split, kArea);
  // Owner 3 is the second entry, the back picture: 2400 pixels less the 400 under the front one.
  EXPECT_EQ(std::count(owner.begin(), owner.end(), 3), 60 * 40 - 20 * 20);
  // The back picture spans the whole area, so nothing is left over to compose.
  EXPECT_TRUE(split.composed.empty());
}

TEST(PaintPlan, RectanglesThatTouchAreComposedTogether) {
  // The piece from 20 to 30 covers rows 0 to 2 and the one from 10 to 20 rows 5 to 8, so those two
  // share no edge. They still belong together, since the box around the first pair, {0, 0, 20,
  // 10}, reaches the piece at column 20; contact between single rectangles alone would give three
  // groups. The one at 30 is listed early, before anything links it to the rest.
  const std::vector<TRectGroup> groups = TouchingGroups(
      {{0, 0, 10, 10}, {30, 0, 40, 10}, {10, 5, 20, 8}, {0, 30, 5, 35}, {20, 0, 30, 2}});
  ASSERT_EQ(groups.size(), 2u);
  // 0-10 and 10-20 touch, 20-30 touches 30-40: one group of four; the last stands alone.
  const auto chained = std::find_if(groups.begin(), groups.end(),
                                    [](const TRectGroup& g) { return g.rects.size() == 4; });
  // Guards the dereference below.
  ASSERT_NE(chained, groups.end());
  EXPECT_EQ(chained->box, (TRect{0, 0, 40, 10}));
  // With two groups, the other one is at index 1 or 0. This keeps the test independent of the
  // order in which groups are returned.
  const TRectGroup& alone = groups[chained == groups.begin() ? 1 : 0];
  EXPECT_EQ(alone.box, (TRect{0, 30, 5, 35}));
}

}  // namespace
}  // namespace dubrel
