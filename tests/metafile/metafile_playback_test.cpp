// Playback of hand-built metafiles: what reaches the canvas for each kind of record.
#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "graphics/metafile/metafile.h"
#include "metafile/metafile_canvas.h"

namespace dubrel::metafile_test {
namespace {

// Checks metafile playback from end to end: a builder makes the bytes of a small file, Play has
// ReadMetafile parse them and draws the result on a RecordingCanvas, and the test inspects the
// recorded calls. Most expectations are exact, worked out by hand from the builders' default
// pictures of 100 by 50 pixels and the canvas's made-up text metrics, so changing either shifts
// the expected numbers. The later tests feed records with false sizes and files that cost too much
// to draw, where playback must stop early yet leave the canvas's saves and restores balanced.
enum : std::uint32_t {
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolygon = 3,
  kSetWindowExt = 9,
  kSetWindowOrg = 10,
  kSetViewportExt = 11,
  kSetViewportOrg = 12,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetTextAlign = 22,
  kSetBkColor = 25,
  kMoveTo = 27,
  kExcludeClip = 29,
  kIntersectClip = 30,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrush = 39,
  kEllipse = 42,
  kRectangle = 43,
  kArc = 45,
  kLineTo = 54,
  kSetArcDirection = 57,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kSelectClipPath = 67,
  kExtSelectClipRgn = 75,
  kStretchDibits = 81,
  kCreateFont = 82,
  kTextOutW = 84,
  kExtCreatePen = 95,
  kGradientFill = 118,
};

// Under this mode hatched brushes leave their gaps open and text gets no filled cell behind it;
// the tests pass 2 for the opaque mode.
constexpr std::int32_t kTransparentMode = 1;

// Dereferences the reader's result unchecked, so the bytes must be a file the reader accepts. The
// canvas is returned by value and outlives the picture, which is gone once Draw returns.
RecordingCanvas Play(const std::vector<std::uint8_t>& bytes, int x = 0, int y = 0) {
  RecordingCanvas canvas;
  ReadMetafile(bytes)->Draw(canvas, x, y);
  return canvas;
}

// Compares the box of all path points, control points included. That is exact for ellipses as
// well, whose control points lie on the edges of their box.
void ExpectBounds(const TPath& path, TRectF expected, const std::string& name = "") {
  TRectF b = PathBounds(path);
  EXPECT_NEAR(b.left, expected.left, 1e-6) << name;
  EXPECT_NEAR(b.top, expected.top, 1e-6) << name;
  EXPECT_NEAR(b.right, expected.right, 1e-6) << name;
  EXPECT_NEAR(b.bottom, expected.bottom, 1e-6) << name;
}

// Six 32-bit floats make up the matrix. The mode follows only for kModifyWorldTransform, where 2
// multiplies on the left and 3 on the right; kSetWorldTransform has no such field.
std::vector<std::uint8_t> XFormParams(TMatrix m, std::optional<std::int32_t> mode = {}) {
  ByteWriter w;
  w.F32(float(m.m11)).F32(float(m.m12)).F32(float(m.m21)).F32(float(m.m22));
  w.F32(float(m.dx)).F32(float(m.dy));
  if (mode) w.I32(*mode);
  return w.Bytes();
}

std::vector<std::string> Kinds(const RecordingCanvas& canvas) {
  std::vector<std::string> kinds;
  for (const Op& op : canvas.ops) kinds.push_back(op.kind);
  return kinds;
}

// The offset (5, 7) moves both the clip to the 100 by 50 picture and the shape, so left 10 becomes
// 15 and top 10 becomes 17. No brush or pen is selected, which shows the defaults: a white fill
// and a black line one pixel wide.
TEST(MetafilePlayback, DrawsOnlyTheRecordedShapesInsideThePicture) {
  RecordingCanvas canvas = Play(EmfBuilder().Record(kRectangle, {10, 10, 30, 20}).Bytes(), 5, 7);
  EXPECT_EQ(Kinds(canvas),
            (std::vector<std::string>{"Save", "ClipRect", "Fill", "Stroke", "Restore"}));
  EXPECT_EQ(canvas.ops[1].rect, (TRect{5, 7, 105, 57}));
  ExpectBounds(canvas.ops[2].path, {15, 17, 35, 27});
  EXPECT_EQ(canvas.ops[2].brush.kind, TBrush::Kind::Solid);
  EXPECT_EQ(canvas.ops[2].brush.color, clWhite);
  EXPECT_EQ(canvas.ops[3].pen.color, clBlack);
  EXPECT_EQ(canvas.ops[3].pen.width, 1);
}

// The reference device has 10 pixels to the millimetre, which gives the metric cases their
// numbers: 1440 twips are one inch, 25.4 mm, so 254 pixels. The metric modes have y pointing up,
// hence the negative bottoms. In the isotropic case the scales would be 0.5 across and 1 down, and
// 0.5 is used for both.
TEST(MetafilePlayback, MapsLogicalUnitsToTheCanvas) {
  struct Case {
    const char* name;
    EmfBuilder emf;
    TRectF expected;
  };
  // Starts a chain from a fresh builder. Record returns a reference to that temporary, and the
  // case copies it before the temporary dies.
  auto emf = [] { return EmfBuilder(); };
  // The two products differ in order: scaling first gives 10 * 2 + 10 = 30 for the right edge,
  // moving first gives (10 + 10) * 2 = 40. In the last case the frame starts at 10 mm by 5 mm,
  // which is pixel (100, 50), and that point becomes the picture's corner.
  Case cases[] = {
      {"anisotropic window and viewport",
       emf()
           .Record(kSetMapMode, {8})
           .Record(kSetWindowOrg, {100, 100})
           .Record(kSetWindowExt, {200, 100})
           .Record(kSetViewportExt, {100, 50})
           .Record(kRectangle, {100, 100, 300, 200}),
       {0, 0, 100, 50}},
      {"isotropic keeps the smaller scale",
       emf()
           .Record(kSetMapMode, {7})
           .Record(kSetWindowExt, {200, 100})
           .Record(kSetViewportExt, {100, 100})
           .Record(kRectangle, {0, 0, 200, 100}),
       {0, 0, 100, 50}},
      {"tenths of a millimetre, y up",
       emf().Record(kSetMapMode, {2}).Record(kRectangle, {0, 0, 100, -50}),
       {0, 0, 100, 50}},
      {"hundredths of a millimetre from a viewport origin",
       emf()
           .Record(kSetMapMode, {3})
           .Record(kSetViewportOrg, {10, 40})
           .Record(kRectangle, {0, 0, 500, -200}),
       {10, 40, 60, 60}},
      {"twips",
       emf().Record(kSetMapMode, {6}).Record(kRectangle, {0, 0, 1440, -720}),
       {0, 0, 254, 127}},
      {"extents mean nothing to the text mode",
       emf().Record(kSetWindowExt, {10, 10}).Record(kRectangle, {0, 0, 20, 10}),
       {0, 0, 20, 10}},
      {"world transform",
       emf()
           .Record(kSetWorldTransform, XFormParams({2, 0, 0, 2, 10, 0}))
           .Record(kRectangle, {0, 0, 10, 10}),
       {10, 0, 30, 20}},
      {"world transform multiplied on the left applies first",
       emf()
           .Record(kSetWorldTransform, XFormParams({1, 0, 0, 1, 10, 0}))
           .Record(kModifyWorldTransform, XFormParams({2, 0, 0, 2, 0, 0}, 2))
           .Record(kRectangle, {0, 0, 10, 10}),
       {10, 0, 30, 20}},
      {"world transform multiplied on the right applies last",
       emf()
           .Record(kSetWorldTransform, XFormParams({1, 0, 0, 1, 10, 0}))
           .Record(kModifyWorldTransform, XFormParams({2, 0, 0, 2, 0, 0}, 3))
           .Record(kRectangle, {0, 0, 10, 10}),
       {20, 0, 40, 20}},
      {"frame away from the origin",
       EmfBuilder({1000, 500, 2000, 1000}).Record(kRectangle, {100, 50, 200, 100}),
       {0, 0, 100, 50}},
  };
  for (Case& c : cases) {
    RecordingCanvas canvas = Play(c.emf.Bytes());
    // Guards the index below: without exactly one fill there would be no path to measure.
    ASSERT_EQ(canvas.Of("Fill").size(), 1u) << c.name;
    TRectF b = PathBounds(canvas.Of("Fill")[0].path);
    // Allows 0.02 of a pixel, more than ExpectBounds does, so small rounding in the mapping scales
    // passes.
    EXPECT_NEAR(b.left, c.expected.left, 0.02) << c.name;
    EXPECT_NEAR(b.top, c.expected.top, 0.02) << c.name;
    EXPECT_NEAR(b.right, c.expected.right, 0.02) << c.name;
    EXPECT_NEAR(b.bottom, c.expected.bottom, 0.02) << c.name;
  }
}

// Parameters of these records run backwards, y before x: the rectangle {50, 100, 0, 0} is bottom,
// right, top, left, and the window origin {0, 50} is y 0, x 50.
TEST(MetafilePlayback, MapsThePlaceableWindowOntoThePicture) {
  enum : std::uint16_t {
    kMetaRectangle = 0x041B,
    kMetaWindowOrg = 0x020B,
    kMetaWindowExt = 0x020C,
    kMetaMapMode = 0x0103,
    kMetaViewportExt = 0x020E,
  };
  struct Case {
    const char* name;
    WmfBuilder wmf;
    TRectF expected;
  };
  // Whatever window is in force is stretched onto the 100 by 50 picture. A window 200 wide from x
  // 50 puts the right edge 250 at (250 - 50) * 100 / 200 = 100. The isotropic window of 100 by 100
  // would scale by 1 and 0.5, so the smaller 0.5 leaves a square of 50.
  Case cases[] = {
      {"bounding box", WmfBuilder().Record(kMetaRectangle, {50, 100, 0, 0}), {0, 0, 100, 50}},
      {"bounding box away from the origin",
       WmfBuilder({-100, -50, 0, 0}).Record(kMetaRectangle, {-25, -50, -50, -100}),
       {0, 0, 50, 25}},
      {"window of the records",
       WmfBuilder()
           .Record(kMetaWindowOrg, {0, 50})
           .Record(kMetaWindowExt, {100, 200})
           .Record(kMetaRectangle, {100, 250, 0, 50}),
       {0, 0, 100, 50}},
      {"the text mode and viewports do not move the picture",
       WmfBuilder()
           .Record(kMetaMapMode, {1})
           .Record(kMetaViewportExt, {5, 5})
           .Record(kMetaRectangle, {50, 100, 0, 0}),
       {0, 0, 100, 50}},
      {"isotropic window",
       WmfBuilder()
           .Record(kMetaMapMode, {7})
           .Record(kMetaWindowExt, {100, 100})
           .Record(kMetaRectangle, {100, 100, 0, 0}),
       {0, 0, 50, 50}},
  };
  for (Case& c : cases) {
    RecordingCanvas canvas = Play(c.wmf.Bytes());
    ASSERT_EQ(canvas.Of("Fill").size(), 1u) << c.name;
    ExpectBounds(canvas.Of("Fill")[0].path, c.expected, c.name);
  }
}

// The path starts at the middle of the right side and runs over the top, the left and the bottom
// back to its start, counter-clockwise on the screen. With the move and the close that makes six
// elements.
TEST(MetafilePlayback, EllipsesAreFourQuarterCurves) {
  RecordingCanvas canvas = Play(EmfBuilder().Record(kEllipse, {0, 0, 40, 20}).Bytes());
  std::vector<Op> fills = canvas.Of("Fill");
  ASSERT_EQ(fills.size(), 1u);
  const TPath& path = fills[0].path;
  const auto& e = path.Elements();
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].op, TPath::Op::MoveTo);
  EXPECT_EQ(e[0].points[0], (TPointF{40, 10}));
  TPointF ends[] = {{20, 0}, {0, 10}, {20, 20}, {40, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e[1 + i].op, TPath::Op::CurveTo);
    // The third point of a curve is its end; the first two are control points.
    EXPECT_NEAR(e[1 + i].points[2].x, ends[i].x, 1e-9);
    EXPECT_NEAR(e[1 + i].points[2].y, ends[i].y, 1e-9);
  }
  EXPECT_EQ(e[5].op, TPath::Op::Close);
  ExpectBounds(path, {0, 0, 40, 20});
}

// The arc's box is 40 by 40, followed by the start point (40, 20) and the end point (0, 20).
// Direction 1 is counter-clockwise and 2 clockwise.
TEST(MetafilePlayback, ArcsFollowTheArcDirection) {
  // From the right end to the left end of a circle: over the top counter-clockwise, under
  // the bottom clockwise.
  for (int direction : {1, 2}) {
    RecordingCanvas canvas = Play(EmfBuilder()
                                      .Record(kSetArcDirection, {direction})
                                      .Record(kArc, {0, 0, 40, 40, 40, 20, 0, 20})
                                      .Bytes());
    // An arc is an open line, so it reaches the canvas as a stroke without a fill.
    ASSERT_TRUE(canvas.Of("Fill").empty());
    TRectF b = PathBounds(canvas.Of("Stroke").at(0).path);
    // Both ends lie at y 20, so the box spans 0 to 20 for the upper half and 20 to 40 for the
    // lower one.
    EXPECT_NEAR(direction == 1 ? b.top : b.bottom, direction == 1 ? 0 : 40, 1e-9);
    EXPECT_NEAR(direction == 1 ? b.bottom : b.top, 20, 1e-9);
  }
}

// The brush is selected before the background mode and colour are set, so these must be read when
// a shape is drawn, not when the brush is selected. Colours in records have red in the lowest
// byte: 0x0000FF is red.
TEST(MetafilePlayback, HatchedBrushesTakeTheBackgroundMode) {
  // The brush record holds the object number, the style (2 is hatched), the colour and the hatch.
  // A set top bit in the number to select means a stock object instead of one the file created.
  RecordingCanvas canvas = Play(EmfBuilder()
                                    .Record(kCreateBrush, {1, 2, 0x0000FF, 4})
                                    .Record(kSelectObject, {1})
                                    .Record(kSetBkMode, {kTransparentMode})
                                    .Record(kRectangle, {0, 0, 10, 10})
                                    .Record(kSetBkMode, {2})
                                    .Record(kSetBkColor, {0x00FF00})
                                    .Record(kRectangle, {0, 0, 10, 10})
                                    .Record(kSelectObject, {std::int32_t(0x80000005)})
                                    .Record(kRectangle, {0, 0, 10, 10})
                                    .Bytes());
  std::vector<Op> fills = canvas.Of("Fill");
  ASSERT_EQ(fills.size(), 2u);  // the stock null brush fills nothing
  EXPECT_EQ(fills[0].brush.kind, TBrush::Kind::Hatched);
  EXPECT_EQ(fills[0].brush.hatch, THatch::Cross);
  EXPECT_EQ(fills[0].brush.color, RgbToColor(255, 0, 0));
  EXPECT_FALSE(fills[0].brush.opaque_background);
  EXPECT_TRUE(fills[1].brush.opaque_background);
  EXPECT_EQ(fills[1].brush.background, RgbToColor(0, 255, 0));
  // The null brush drops just the fill; the third rectangle still gets its outline.
  EXPECT_EQ(canvas.Of("Stroke").size(), 3u);
}

// One logical unit is two pixels here, so pen widths of 1, 5 and 4 come out as 2, 10 and 8. The
// cosmetic pen ignores both the mapping and its own width of 7.
TEST(MetafilePlayback, PensKeepStyleWidthCapsAndJoins) {
  // Geometric type, flat cap and mitred join share one style word, each in its own bits.
  constexpr std::int32_t kGeometricFlatMiter = 0x10000 | 0x200 | 0x2000;
  RecordingCanvas canvas =
      Play(EmfBuilder()
               .Record(kSetMapMode, {8})
               .Record(kSetWindowExt, {1, 1})
               .Record(kSetViewportExt, {2, 2})
               .Record(kCreatePen, {1, 1, 1, 0, 0x0000FF})
               .Record(kCreatePen, {2, 1, 5, 0, 0})
               .Record(kExtCreatePen, {3, 0, 0, 0, 0, kGeometricFlatMiter, 4, 0, 0, 0, 0})
               .Record(kExtCreatePen, {4, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0})
               .Record(kCreatePen, {5, 5, 1, 0, 0})
               .Record(kSelectObject, {1})
               .Record(kRectangle, {0, 0, 10, 10})
               .Record(kSelectObject, {2})
               .Record(kRectangle, {0, 0, 10, 10})
               .Record(kSelectObject, {3})
               .Record(kRectangle, {0, 0, 10, 10})
               .Record(kSelectObject, {4})
               .Record(kRectangle, {0, 0, 10, 10})
               .Record(kSelectObject, {5})
               .Record(kRectangle, {0, 0, 10, 10})
               .Bytes());
  // The fifth pen adds no entry, so the indices below still match the order in which the first
  // four were selected.
  std::vector<Op> strokes = canvas.Of("Stroke");
  ASSERT_EQ(strokes.size(), 4u);  // the null pen strokes nothing
  EXPECT_EQ(strokes[0].pen.style, TPenStyle::Dash);
  EXPECT_EQ(strokes[0].pen.width, 2);
  EXPECT_EQ(strokes[0].pen.color, RgbToColor(255, 0, 0));
  EXPECT_EQ(strokes[1].pen.style, TPenStyle::Solid);  // wide simple pens are solid
  EXPECT_EQ(strokes[1].pen.width, 10);
  EXPECT_EQ(strokes[2].pen.width, 8);
  EXPECT_EQ(strokes[2].pen.cap, TLineCap::Flat);
  EXPECT_EQ(strokes[2].pen.join, TLineJoin::Miter);
  EXPECT_EQ(strokes[3].pen.width, 1);  // cosmetic, whatever the mapping
}

// In the 16-bit forms, bounds and a point count come first, then two 16-bit numbers per point.
// Without a fill mode record the first polygon uses the even-odd rule; mode 2 switches the next to
// winding.
TEST(MetafilePlayback, PolygonsTakeTheFillModeAndShortPointForms) {
  ByteWriter triangle;
  triangle.I32(0).I32(0).I32(0).I32(0).U32(3);
  triangle.I16(0).I16(0).I16(20).I16(0).I16(10).I16(10);
  ByteWriter bezier;
  bezier.I32(0).I32(0).I32(0).I32(0).U32(4);
  bezier.I16(0).I16(0).I16(5).I16(10).I16(15).I16(10).I16(20).I16(0);
  RecordingCanvas canvas = Play(EmfBuilder()
                                    .Record(kPolygon16, triangle.Bytes())
                                    .Record(kSetPolyFillMode, {2})
                                    .Record(kPolygon16, triangle.Bytes())
                                    .Record(kPolyline16, triangle.Bytes())
                                    .Record(kPolyBezier16, bezier.Bytes())
                                    .Bytes());
  std::vector<Op> fills = canvas.Of("Fill");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rule, TFillRule::EvenOdd);
  EXPECT_EQ(fills[1].rule, TFillRule::Winding);
  ExpectBounds(fills[0].path, {0, 0, 20, 10});
  std::vector<Op> strokes = canvas.Of("Stroke");
  // Two outlines from the polygons, then the polyline and the curve, neither of which is filled.
  ASSERT_EQ(strokes.size(), 4u);
  EXPECT_EQ(strokes[2].path.Elements().back().op, TPath::Op::LineTo);  // a polyline stays open
  // Four Bézier points make two elements: the first is the start, and the other three form a
  // single curve.
  ASSERT_EQ(strokes[3].path.Elements().size(), 2u);
  EXPECT_EQ(strokes[3].path.Elements()[1].op, TPath::Op::CurveTo);
  EXPECT_EQ(strokes[3].path.Elements()[1].points[2], (TPointF{20, 0}));
}

// Between kBeginPath and kEndPath shapes go into the path and not to the canvas. The rectangle
// therefore appears only as the clip, and the two fills are the triangle and the ellipse.
TEST(MetafilePlayback, PathsCollectFiguresUntilUsed) {
  RecordingCanvas canvas = Play(EmfBuilder()
                                    .Record(kBeginPath, {})
                                    .Record(kMoveTo, {10, 10})
                                    .Record(kLineTo, {30, 10})
                                    .Record(kLineTo, {30, 30})
                                    .Record(kCloseFigure, {})
                                    .Record(kEndPath, {})
                                    .Record(kFillPath, {0, 0, 0, 0})
                                    .Record(kBeginPath, {})
                                    .Record(kRectangle, {0, 0, 20, 20})
                                    .Record(kEndPath, {})
                                    .Record(kSelectClipPath, {1})
                                    .Record(kEllipse, {0, 0, 50, 50})
                                    .Bytes());
  std::vector<Op> fills = canvas.Of("Fill");
  ASSERT_EQ(fills.size(), 2u);
  const auto& e = fills[0].path.Elements();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].op, TPath::Op::MoveTo);
  EXPECT_EQ(e[0].points[0], (TPointF{10, 10}));
  EXPECT_EQ(e[2].points[0], (TPointF{30, 30}));
  EXPECT_EQ(e[3].op, TPath::Op::Close);
  EXPECT_EQ(canvas.Of("Stroke").size(), 1u);  // filling a path does not stroke it
  ASSERT_EQ(canvas.Of("ClipPath").size(), 1u);
  ExpectBounds(canvas.Of("ClipPath")[0].path, {0, 0, 20, 20});
}

// Restoring -2 undoes both saves at once: the clip goes and the default white brush returns, so
// the blue brush selected in between never fills anything. Restoring again with nothing saved is
// ignored, and the last rectangle is drawn like the one before.
TEST(MetafilePlayback, SavedStatesComeBack) {
  RecordingCanvas canvas = Play(EmfBuilder()
                                    .Record(kCreateBrush, {1, 0, 0x0000FF, 0})
                                    .Record(kCreateBrush, {2, 0, 0xFF0000, 0})
                                    .Record(kSaveDc, {})
                                    .Record(kSelectObject, {1})
                                    .Record(kIntersectClip, {0, 0, 10, 10})
                                    .Record(kRectangle, {0, 0, 20, 20})
                                    .Record(kSaveDc, {})
                                    .Record(kSelectObject, {2})
                                    .Record(kRestoreDc, {-2})
                                    .Record(kRectangle, {0, 0, 20, 20})
                                    .Record(kRestoreDc, {-1})  // nothing left to restore
                                    .Record(kRectangle, {0, 0, 20, 20})
                                    .Bytes());
  // The saved states do not show up as canvas saves. The inner Save opens for the clip when the
  // first clipped shape is drawn, and it closes when the restored state has no clip.
  EXPECT_EQ(Kinds(canvas),
            (std::vector<std::string>{"Save", "ClipRect", "Save", "ClipRect", "Fill", "Stroke",
                                      "Restore", "Fill", "Stroke", "Fill", "Stroke", "Restore"}));
  EXPECT_EQ(canvas.ops[3].rect, (TRect{0, 0, 10, 10}));
  std::vector<Op> fills = canvas.Of("Fill");
  EXPECT_EQ(fills[0].brush.color, RgbToColor(255, 0, 0));
  EXPECT_EQ(fills[1].brush.color, clWhite);
  EXPECT_EQ(fills[2].brush.color, clWhite);
}

// Four clip states in turn, each followed by a rectangle. The canvas records without clipping, so
// the small shapes show up even though they lie outside some of the clips.
TEST(MetafilePlayback, ClipsIntersectExcludeAndSelectRegions) {
  ByteWriter two_rects;
  // The region data is a 32-byte header and two rectangles of 16 bytes, 64 in all.
  two_rects.U32(32 + 2 * 16).U32(5);  // region data size, copy mode
  two_rects.U32(32).U32(1).U32(2).U32(32).I32(0).I32(0).I32(30).I32(10);
  two_rects.I32(0).I32(0).I32(10).I32(10).I32(20).I32(0).I32(30).I32(10);
  // Copy mode replaces the clip instead of adding to it: after the region there is no trace of the
  // earlier rectangle or exclusion. Copy mode with a region size of 0 removes the clip, so the
  // last shape is drawn directly under the outer Save.
  RecordingCanvas canvas = Play(EmfBuilder()
                                    .Record(kIntersectClip, {10, 10, 50, 40})
                                    .Record(kIntersectClip, {0, 0, 40, 100})
                                    .Record(kRectangle, {0, 0, 5, 5})
                                    .Record(kExcludeClip, {20, 20, 30, 30})
                                    .Record(kRectangle, {0, 0, 5, 5})
                                    .Record(kExtSelectClipRgn, two_rects.Bytes())
                                    .Record(kRectangle, {0, 0, 5, 5})
                                    .Record(kExtSelectClipRgn, {0, 5})
                                    .Record(kRectangle, {0, 0, 5, 5})
                                    .Bytes());
  EXPECT_EQ(Kinds(canvas),
            (std::vector<std::string>{
                "Save",     "ClipRect", "Save",     "ClipRect", "Fill",   "Stroke",  "Restore",
                "Save",     "ClipPath", "ClipRect", "Fill",     "Stroke", "Restore", "Save",
                "ClipPath", "Fill",     "Stroke",   "Restore",  "Fill",   "Stroke",  "Restore"}));
  // The meet of (10, 10)-(50, 40) and (0, 0)-(40, 100). The canvas gets one rectangle and not two
  // nested clips.
  EXPECT_EQ(canvas.ops[3].rect, (TRect{10, 10, 40, 40}));  // two rectangles merged
  EXPECT_EQ(canvas.ops[8].rule, TFillRule::EvenOdd);       // the exclusion
  // The outer figure is the picture grown by one pixel on each side. Under the even-odd rule the
  // excluded rectangle inside it becomes a hole.
  ExpectBounds(canvas.ops[8].path, {-1, -1, 101, 51});
  ExpectBounds(canvas.ops[14].path, {0, 0, 30, 10});
  // A rectangle is a move, three lines and a close, five elements.
  EXPECT_EQ(canvas.ops[14].path.Elements().size(), 10u);  // two rectangles
}

// The four pixels have different colours, so a picture played upside down or with red and blue
// swapped would fail the pixel checks.
TEST(MetafilePlayback, StretchesBitmapsIntoTheirRectangle) {
  Dib dib = MakeDib(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  auto record = [&](int y_source, int height_source, int x_source = 0, int width_source = 2) {
    ByteWriter w;
    w.I32(0).I32(0).I32(0).I32(0);                  // bounds
    w.I32(10).I32(10).I32(x_source).I32(y_source);  // destination, source origin
    w.I32(width_source).I32(height_source);         // source size
    // Offsets count from the start of the record: 8 bytes of type and size and 72 of fixed fields
    // put the header at 80, and its 40 bytes put the pixels at 120.
    w.U32(80).U32(40).U32(120).U32(std::uint32_t(dib.bits.size()));
    w.U32(0).U32(0x00CC0020).I32(20).I32(30);  // colours, copy, destination size
    return w.Append(dib.info).Append(dib.bits).Bytes();
  };
  RecordingCanvas canvas = Play(EmfBuilder().Record(kStretchDibits, record(0, 2)).Bytes(), 1, 2);
  ASSERT_EQ(canvas.Of("Image").size(), 1u);
  Op image = canvas.Of("Image")[0];
  EXPECT_EQ(image.source, (TRect{0, 0, 2, 2}));
  EXPECT_EQ(image.x, 11);
  EXPECT_EQ(image.y, 12);
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 30);
  ASSERT_EQ(canvas.image_pixels.size(), 4u);
  EXPECT_EQ(canvas.image_pixels[0], OpaquePixel(255, 0, 0));
  // Index 2 is the first pixel of the second row, blue, so the stored bottom-up rows reach the
  // canvas top row first.
  EXPECT_EQ(canvas.image_pixels[2], OpaquePixel(0, 0, 255));

  // Source rows of a bottom-up bitmap count from its bottom.
  canvas = Play(EmfBuilder().Record(kStretchDibits, record(0, 1)).Bytes());
  // Row 0 with a height of 1 is the bottom row; counted from the top of a bitmap 2 high it starts
  // at 2 - 0 - 1 = 1.
  EXPECT_EQ(canvas.Of("Image").at(0).source, (TRect{0, 1, 2, 2}));

  // A source far outside the bitmap draws nothing, and its arithmetic does not overflow.
  constexpr int kMax = std::numeric_limits<int>::max();
  canvas = Play(EmfBuilder().Record(kStretchDibits, record(kMax, kMax, kMax, kMax)).Bytes());
  EXPECT_TRUE(canvas.Of("Image").empty());
}

// Heights come before widths and y before x, and the source comes before the destination, the
// reverse of the order in which they are usually named.
TEST(MetafilePlayback, PlacesPlaceableBitmapsByTheirBackwardParameters) {
  Dib dib = MakeDib(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  ByteWriter stretch;  // copy; colours; source 2 by 1 from row 0 (the bottom); 20 by 30 at (10, 5)
  stretch.U32(0x00CC0020).U16(0).I16(1).I16(2).I16(0).I16(0).I16(30).I16(20).I16(5).I16(10);
  stretch.Append(dib.info).Append(dib.bits);
  ByteWriter pattern_blt;  // no bitmap: the brush fills 8 by 4 at (1, 2)
  pattern_blt.U32(0x00F00021).I16(0).I16(0).I16(0).I16(4).I16(8).I16(2).I16(1);
  RecordingCanvas canvas = Play(
      WmfBuilder().Record(0x0F43, stretch.Bytes()).Record(0x0940, pattern_blt.Bytes()).Bytes());
  ASSERT_EQ(canvas.Of("Image").size(), 1u);
  Op image = canvas.Of("Image")[0];
  EXPECT_EQ(image.source, (TRect{0, 1, 2, 2}));
  EXPECT_EQ(image.x, 10);
  EXPECT_EQ(image.y, 5);
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 30);
  // The record without a bitmap becomes a plain fill with the current brush, here the default
  // white one. Its box ends at 1 + 8 = 9 across and 2 + 4 = 6 down.
  ASSERT_EQ(canvas.Of("Fill").size(), 1u);
  ExpectBounds(canvas.Of("Fill")[0].path, {1, 2, 9, 6});
  EXPECT_EQ(canvas.Of("Fill")[0].brush.color, clWhite);
}

// Ten pixels across give ten bands of one pixel, each coloured for its middle. The first is 5
// percent of the way from red to blue: 255 * 0.95 = 242 and 255 * 0.05 = 13, rounded.
TEST(MetafilePlayback, LaysGradientsOutAsBands) {
  ByteWriter gradient;
  gradient.I32(0).I32(0).I32(0).I32(0).U32(2).U32(1).U32(0);  // 2 vertices, 1 rectangle, across
  // Colour channels are 16 bits wide with the value in the high byte, so 0xFF00 is a full 255.
  gradient.I32(0).I32(0).U16(0xFF00).U16(0).U16(0).U16(0);
  gradient.I32(10).I32(4).U16(0).U16(0).U16(0xFF00).U16(0);
  gradient.U32(0).U32(1);
  RecordingCanvas canvas = Play(EmfBuilder().Record(kGradientFill, gradient.Bytes()).Bytes());
  std::vector<Op> fills = canvas.Of("Fill");
  ASSERT_EQ(fills.size(), 10u);
  EXPECT_EQ(fills.front().brush.color, RgbToColor(242, 0, 13));
  EXPECT_EQ(fills.back().brush.color, RgbToColor(13, 0, 242));
  // A band reaches half a pixel into its neighbour, which leaves no seam between them; the last
  // one ends at the edge of the rectangle.
  ExpectBounds(fills.front().path, {0, 0, 1.5, 4});
  ExpectBounds(fills.back().path, {9, 0, 10, 4});
}

// An EXTTEXTOUTW record: reference point, options, opaque rectangle, text and advances.
std::vector<std::uint8_t> TextRecord(TPointF at, const std::u16string& text,
                                     std::vector<std::int32_t> dx = {}, std::uint32_t options = 0,
                                     TRect rect = {}) {
  // The fixed fields take 68 bytes, and the record's type and size add 8. Adding a field below
  // means moving this offset with it.
  std::uint32_t string_at = 76;
  // The advances start at the next 4-byte boundary after the text: 3 characters take 6 bytes,
  // rounded to 8, which gives 84. An offset of 0 stands for no advances. The padding loop below
  // has to arrive at the same position.
  std::uint32_t dx_at = dx.empty() ? 0 : string_at + (std::uint32_t(text.size()) * 2 + 3) / 4 * 4;
  ByteWriter w;
  w.I32(0).I32(0).I32(0).I32(0).U32(1).F32(0).F32(0);
  w.I32(int(at.x)).I32(int(at.y)).U32(std::uint32_t(text.size())).U32(string_at).U32(options);
  w.I32(rect.left).I32(rect.top).I32(rect.right).I32(rect.bottom).U32(dx_at);
  for (char16_t c : text) w.U16(c);
  while ((w.Size() + 8) % 4) w.U8(0);
  for (std::int32_t d : dx) w.I32(d);
  return w.Bytes();
}

// Creates object number 1, italic and of weight 700. A negative height gives the em height itself,
// so -20 is an em of 20, and the escapement is in tenths of a degree.
std::vector<std::uint8_t> FontRecord(std::int32_t height, std::int32_t escapement = 0) {
  ByteWriter w;
  w.U32(1).I32(height).I32(0).I32(escapement).I32(0).I32(700);
  w.U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
  for (char16_t c : std::u16string(u"Arial")) w.U16(c);
  // The face name is a fixed field of 32 units: five letters, then zeros to fill it.
  for (int i = 5; i < 32; ++i) w.U16(0);
  return w.Bytes();
}

// At an em of 20 the canvas measures "Hi" as 20 wide with an ascent of 16 and a descent of 4. Top
// alignment therefore puts the baseline at 30 + 16 = 46, bottom alignment at 30 - 4 = 26, and
// centring starts at 10 - 10 = 0.
TEST(MetafilePlayback, PlacesTextByItsAlignment) {
  struct Case {
    std::int32_t align;
    TPointF origin;
  } cases[] = {
      {24, {10, 30}},       // left, baseline
      {0, {10, 46}},        // left, top: the ascent below the reference
      {6 | 8, {0, 26}},     // centred, bottom: half the width left, the descent above
      {2 | 24, {-10, 30}},  // right
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas = Play(EmfBuilder()
                                      .Record(kCreateFont, FontRecord(-20))
                                      .Record(kSelectObject, {1})
                                      .Record(kSetBkMode, {kTransparentMode})
                                      .Record(kSetTextAlign, {c.align})
                                      .Record(kTextOutW, TextRecord({10, 30}, u"Hi"))
                                      .Bytes());
    ASSERT_EQ(canvas.Of("Text").size(), 1u) << c.align;
    Op text = canvas.Of("Text")[0];
    EXPECT_EQ(text.text, "Hi");
    EXPECT_EQ(text.font.face, "Arial");
    EXPECT_EQ(text.font.em_height, 20);
    EXPECT_EQ(text.font.weight, 700);
    EXPECT_TRUE(text.font.italic);
    EXPECT_NEAR(text.origin.x, c.origin.x, 1e-9) << c.align;
    EXPECT_NEAR(text.origin.y, c.origin.y, 1e-9) << c.align;
    // With the transparent background no cell is painted behind the text.
    EXPECT_TRUE(canvas.Of("Fill").empty());
  }
}

// The escapement of 900 is 90 degrees, so text runs straight up. No background mode is set, and
// the cell that gets filled shows that the mode starts out opaque.
TEST(MetafilePlayback, TextTakesAdvancesEscapementAndOpaqueBackground) {
  RecordingCanvas canvas =
      Play(EmfBuilder()
               .Record(kCreateFont, FontRecord(-20, 900))
               .Record(kSelectObject, {1})
               .Record(kSetTextAlign, {24})
               .Record(kSetBkColor, {0x00FFFF})
               .Record(kTextOutW, TextRecord({10, 30}, u"A\U0001F600", {7, 9, 0}, 2, {0, 0, 5, 5}))
               .Bytes());
  std::vector<Op> texts = canvas.Of("Text");
  // With advances given, the characters are drawn one by one. The text has three UTF-16 units and
  // three advances, but the last two units are one character.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, "\xF0\x9F\x98\x80");  // a surrogate pair is one character
  EXPECT_NEAR(texts[0].angle, std::numbers::pi / 2, 1e-9);
  // Advances run up the rotated baseline.
  EXPECT_NEAR(texts[1].origin.x, 10, 1e-9);
  // The first advance of 7 moves the second character up: 30 - 7 = 23.
  EXPECT_NEAR(texts[1].origin.y, 23, 1e-9);
  std::vector<Op> fills = canvas.Of("Fill");
  ASSERT_EQ(fills.size(), 2u);  // the opaque rectangle, then the text's cell
  ExpectBounds(fills[0].path, {0, 0, 5, 5});
  EXPECT_EQ(fills[0].brush.color, RgbToColor(255, 255, 0));
  // The advances add up to 16, which becomes the cell's height when rotated. The ascent of 16 now
  // extends to the left and the descent of 4 to the right.
  ExpectBounds(fills[1].path, {10 - 16, 30 - 16, 10 + 4, 30});
}

// The same kind of byte string is decoded differently depending on the selected font: character
// set 134 reads pairs of bytes as simplified Chinese, and 0 reads single bytes of the Western code
// page, where 0x80 is the euro sign.
TEST(MetafilePlayback, DecodesPlaceableTextInTheFontsCharacterSet) {
  auto font = [](std::uint8_t charset) {
    ByteWriter w;
    w.I16(-12).I16(0).I16(0).I16(0).I16(400);
    w.U8(0).U8(0).U8(0).U8(charset).U8(0).U8(0).U8(0).U8(0);
    for (char c : std::string("SimSun")) w.U8(std::uint8_t(c));
    w.U8(0).U8(0);
    return w.Bytes();
  };
  // The count is the true length; an odd string gets a byte of padding so that the position after
  // it starts on a 16-bit word. That position is y 20, then x 10.
  auto text_out = [](std::vector<std::uint8_t> bytes) {
    ByteWriter w;
    w.U16(std::uint16_t(bytes.size())).Append(bytes);
    if (bytes.size() % 2) w.U8(0);
    w.I16(20).I16(10);
    return w.Bytes();
  };
  // Creation records carry no object number here. Objects are numbered in the order they are
  // created, so the fonts are 0 and 1.
  RecordingCanvas canvas = Play(WmfBuilder()
                                    .Record(0x02FB, font(134))
                                    .Record(0x012D, {0})
                                    .Record(0x0102, {1})
                                    .Record(0x0521, text_out({0xD6, 0xD0, 0xCE, 0xC4}))
                                    .Record(0x02FB, font(0))
                                    .Record(0x012D, {1})
                                    .Record(0x0521, text_out({'1', 0x80, 0x81}))
                                    .Bytes());
  std::vector<Op> texts = canvas.Of("Text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "中文");
  EXPECT_EQ(texts[0].font.face, "SimSun");
  EXPECT_EQ(texts[0].font.em_height, 12);
  EXPECT_NEAR(texts[0].origin.y, 20 + 12 * 0.8, 1e-9);  // top alignment by default
#ifdef _WIN32
  // Windows' own table gives the bytes the code page leaves out their C1 controls.
  EXPECT_EQ(texts[1].text, "1€\xC2\x81");
#else
  EXPECT_EQ(texts[1].text, "1€\xEF\xBF\xBD");  // 0x81 is not in the code page
#endif
}

// Playback steps over an unknown record by its size and goes on: the rectangle behind it is still
// drawn, in both formats.
TEST(MetafilePlayback, SkipsUnknownRecords) {
  RecordingCanvas canvas = Play(EmfBuilder()
                                    .Record(kRectangle, {0, 0, 5, 5})
                                    .Record(9999, {1, 2, 3})
                                    .Record(kRectangle, {0, 0, 6, 6})
                                    .Bytes());
  EXPECT_EQ(canvas.Of("Fill").size(), 2u);
  canvas = Play(WmfBuilder()
                    .Record(0x041B, {5, 5, 0, 0})
                    .Record(0x0777, {1, 2, 3})
                    .Record(0x041B, {6, 6, 0, 0})
                    .Bytes());
  EXPECT_EQ(canvas.Of("Fill").size(), 2u);
}

// A false count or size ends playback at that record, without an error. The rectangle before it
// stays, and the larger one after it must not appear, as the check for a single fill of 5 by 5
// shows.
TEST(MetafilePlayback, StopsAtARecordThatLiesAboutItsSize) {
  ByteWriter polygon;  // claims 1000 points, holds 2
  polygon.I32(0).I32(0).I32(0).I32(0).U32(1000).I32(0).I32(0).I32(10).I32(10);
  ByteWriter wmf_polygon;
  wmf_polygon.U16(1000).I16(0).I16(0).I16(10).I16(10);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"points beyond the record", EmfBuilder()
                                       .Record(kRectangle, {0, 0, 5, 5})
                                       .Record(kPolygon, polygon.Bytes())
                                       .Record(kRectangle, {0, 0, 6, 6})
                                       .Bytes()},
      {"record beyond the data", EmfBuilder()
                                     .Record(kRectangle, {0, 0, 5, 5})
                                     .RecordWithSize(kRectangle, 4000, {0, 0, 6, 6})
                                     .Bytes()},
      {"text beyond the record",
       EmfBuilder()
           .Record(kRectangle, {0, 0, 5, 5})
           .RecordWithSize(kTextOutW, 84, TextRecord({0, 0}, u"way too long a text"))
           .Record(kRectangle, {0, 0, 6, 6})
           .Bytes()},
      {"placeable points beyond the record", WmfBuilder()
                                                 .Record(0x041B, {5, 5, 0, 0})
                                                 .Record(0x0324, wmf_polygon.Bytes())
                                                 .Record(0x041B, {6, 6, 0, 0})
                                                 .Bytes()},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas = Play(c.bytes);
    ASSERT_EQ(canvas.Of("Fill").size(), 1u) << c.name;
    ExpectBounds(canvas.Of("Fill")[0].path, {0, 0, 5, 5}, c.name);
    // Stopping early must still close the saves that playback opened.
    EXPECT_EQ(canvas.depth, 0) << c.name;
  }
}

// ---- The work budget of one playback

// 2000 rectangles that each fill a picture of 8192 by 8192 pixels: minutes of filling.
std::vector<std::uint8_t> FrameFillingBomb() {
  // 81920 hundredths of a millimetre at 10 pixels per millimetre are 8192 pixels, so one rectangle
  // covers the whole picture, about 67 million pixels.
  EmfBuilder emf({0, 0, 81920, 81920});
  for (int i = 0; i < 2000; ++i) emf.Record(kRectangle, {0, 0, 8192, 8192});
  return emf.Bytes();
}

// One picture is drawn twice. Equal results also show that the budget starts afresh with each
// Draw; a budget used up by the first drawing would leave the second with less.
TEST(PlaybackBudget, StopsWhereFillingCostsMoreThanAFewPicturesAndKeepsWhatWasDrawn) {
  const std::unique_ptr<TGraphic> bomb = ReadMetafile(FrameFillingBomb());
  ASSERT_EQ(bomb->Width(), 8192);
  RecordingCanvas first, second;
  bomb->Draw(first, 0, 0);
  bomb->Draw(second, 0, 0);
  const std::vector<Op> fills = first.Of("Fill");
  // The bounds leave room for tuning the budget: at least one fill must come through, and more
  // than six would be too many.
  EXPECT_GE(fills.size(), 1u);
  EXPECT_LE(fills.size(), 6u);
  for (const Op& fill : fills) ExpectBounds(fill.path, {0, 0, 8192, 8192});
  // Every drawing stops at the same place, so the window shows what the outline was made of.
  EXPECT_EQ(Kinds(first), Kinds(second));
  EXPECT_EQ(first.depth, 0);
}

// The shapes of 2 by 2 pixels cover about 40000 pixels in total, some eight times the 5000 of the
// picture, and still none may be dropped. A budget counted purely in a few picture areas would cut
// this one short.
TEST(PlaybackBudget, LeavesSmallPicturesTheirManyShapes) {
  EmfBuilder emf;
  for (int i = 0; i < 10000; ++i)
    emf.Record(kRectangle, {i % 100, i % 50, i % 100 + 2, i % 50 + 2});
  EXPECT_EQ(Play(emf.Bytes()).Of("Fill").size(), 10000u);
}

// More than a million records that merely set a mode use up the budget on their own, so the
// rectangle at the end is not drawn. Without a cost per record a long file of such records would
// run on unchecked.
TEST(PlaybackBudget, ARecordCostsEvenWhenItDrawsNothing) {
  EmfBuilder emf;
  for (std::size_t i = 0; i < (std::size_t(1) << 20); ++i) emf.Record(kSetBkMode, {2});
  emf.Record(kRectangle, {0, 0, 10, 10});
  EXPECT_TRUE(Play(emf.Bytes()).Of("Fill").empty());
}

// The 40000 characters with their own advances are drawn one by one, so the budget runs out in the
// middle of a single record, while the clip for the text is still in place.
TEST(PlaybackBudget, RunningOutInsideClippedTextRestoresTheCanvas) {
  constexpr std::uint32_t kClipped = 4;  // the text is clipped to its rectangle
  const std::u16string text(40000, u'x');
  const std::vector<std::int32_t> advances(text.size(), 1);
  const RecordingCanvas canvas =
      Play(EmfBuilder()
               .Record(kTextOutW, TextRecord({0, 10}, text, advances, kClipped, {0, 0, 100, 50}))
               .Bytes());
  const std::size_t drawn = canvas.Of("Text").size();
  EXPECT_GT(drawn, 0u);
  EXPECT_LT(drawn, text.size());
  EXPECT_EQ(canvas.depth, 0);
  // Together with the depth of 0 this rules out a Restore too many as well as one too few.
  EXPECT_EQ(canvas.lowest_depth, 0);
}

}  // namespace
}  // namespace dubrel::metafile_test
