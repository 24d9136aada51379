// The surface: construction, the outline step at the first showing, and the drag.
#include "ui/rz_form_shape.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "graphics/bitmap/bitmap_reader.h"
#include "gui/application.h"
#include "gui/custom_form.h"
#include "support/bitmap_files.h"
#include "support/fake_backend.h"

namespace dubrel {
namespace {

using testing::FakeBackend;

// Shows a borderless form with a picture surface on a fake backend and checks the window outline,
// position, drags and painting that result. The fixture creates the form, a test gives its shape a
// picture, and Show() triggers the one outline step; before that the window has no shape. Mouse
// events and paints are then fed in through the fake window, which records what the form asked of
// it. The form is 8 by 4, larger than the pictures used, so an outline can be told from the
// window's full area.
class ShapedForm : public TCustomForm {
 public:
  explicit ShapedForm(TApplication& application) : TCustomForm(application) {
    SetBounds(0, 0, 8, 4);
    SetPosition(TPosition::ScreenCenter);
    shape = &CreateControl<TRzFormShape>();
    shape->SetParent(this);
  }
  TRzFormShape* shape;
};

// Draws a filled square in the middle of a 6 by 4 picture, or fails as a broken JPEG
// would on its first drawing.
class SquareGraphic : public TGraphic {
 public:
  bool fail = false;
  // Counts attempts, failed ones included, since Draw adds to it before it throws.
  int draws = 0;
  int Width() const override { return 6; }
  int Height() const override { return 4; }
  void Draw(TCanvas& canvas, int x, int y) override {
    ++draws;
    if (fail) throw Exception("JPEG error #37");
    // Drawn at the origin, the square covers columns 2 and 3 of rows 1 and 2, leaving the corners
    // of the picture untouched.
    canvas.FillRect(Bounds(x + 2, y + 1, 2, 2), clBlack);
  }
};

// The backend is declared before the application that refers to it, so it is built first and
// destroyed last. The form is created in the constructor's body, once both exist; the pointer is
// filled in by CreateForm.
struct ShapeFixture : ::testing::Test {
  FakeBackend backend;
  TApplication application{backend};
  ShapedForm* form = nullptr;
  ShapeFixture() { application.CreateForm(form); }
  TNullWindow& Window() { return backend.LastWindow(); }
};

// A 24-bit bitmap file of the given rows, the first one on top.
testing::TBytes BitmapFile(const std::vector<std::vector<std::uint32_t>>& rows) {
  // Width comes from the first row, so there must be at least one row and none may be shorter than
  // the first.
  return testing::RgbBmpFile(int(rows[0].size()), int(rows.size()),
                             [&](int x, int y) { return rows[std::size_t(y)][std::size_t(x)]; });
}

TEST_F(ShapeFixture, ConstructionMakesTheWindowBorderlessAndFillsIt) {
  EXPECT_TRUE(form->Borderless());
  EXPECT_TRUE(Window().Borderless());
  EXPECT_EQ(form->shape->Align(), TAlign::Client);
  EXPECT_TRUE(form->shape->Transparent());
  EXPECT_TRUE(form->shape->AllowFormDrag());
  // A client-aligned shape follows the form: the width goes from 8 to 30 and the height stays 4.
  form->SetClientWidth(30);
  EXPECT_EQ(form->shape->BoundsRect(), Bounds(0, 0, 30, 4));
}

TEST_F(ShapeFixture, BitmapHolesAreCutOutOfTheWindowAtTheFirstShowing) {
  // The bottom-left pixel is m, so m marks the holes; the white pixel in the middle belongs to the
  // window.
  const std::uint32_t m = 0xFF00FF, b = 0x2050A0, w = 0xFFFFFF;
  form->shape->Picture().SetGraphic(
      ReadBitmap(BitmapFile({{m, b, b, b, m}, {b, m, w, m, b}, {m, b, b, b, b}})));
  EXPECT_FALSE(Window().Shape() != nullptr);  // nothing before the showing
  form->Show();
  ASSERT_TRUE(Window().Shape() != nullptr);
  // Each run is left, top, right, bottom, with right and bottom exclusive. Row 0 keeps columns 1
  // to 3, hence {1, 0, 4, 1}; row 1 has two holes and falls into three runs.
  EXPECT_EQ(
      Window().Shape()->Runs(),
      (std::vector<TRect>{{1, 0, 4, 1}, {0, 1, 1, 2}, {2, 1, 3, 2}, {4, 1, 5, 2}, {1, 2, 5, 3}}));
  EXPECT_TRUE(Window().Visible());
  // Centring gives (1024 - 8) / 2 = 508 and (768 - 4) / 2 = 382: the form's own 8 by 4 counts, not
  // the picture's 5 by 3.
  EXPECT_EQ(Window().Bounds(), Bounds(508, 382, 8, 4));  // centred after the outline
}

// The two colours disagree on purpose: an outline cut by KeyColor() would keep the black pixels,
// the opposite diagonal.
TEST_F(ShapeFixture, AOneBitBitmapKeysOnWhiteButOutlinesOnItsBottomLeftColour) {
  // Black bottom-left: the window is the picture's white pixels.
  const std::uint32_t k = 0x000000, w = 0xFFFFFF;
  const std::vector<std::vector<std::uint32_t>> rows = {{w, k}, {k, w}};
  testing::TDibLayout mono;
  mono.width = 2;
  mono.height = 2;
  mono.bits_per_pixel = 1;
  mono.palette = {k, w};
  // A set bit picks palette entry 1, which is white.
  mono.bits = testing::BottomUpBitRows(2, 2, [&](int x, int y) { return rows[y][x] == w; });
  auto bitmap = ReadBitmap(testing::BmpFile(mono));
  ASSERT_EQ(bitmap->KeyColor(), clWhite);
  form->shape->Picture().SetGraphic(std::move(bitmap));
  form->Show();
  ASSERT_TRUE(Window().Shape() != nullptr);
  // White stands at (0, 0) and (1, 1), one pixel in each row, so there are two runs of one pixel.
  EXPECT_EQ(Window().Shape()->Runs(), (std::vector<TRect>{{0, 0, 1, 1}, {1, 1, 2, 2}}));
}

// The picture leaves its background undrawn, so white fills it, bottom-left corner included, and
// is cut away. The black square remains as one run for each of its two rows; equal runs are not
// joined downwards.
TEST_F(ShapeFixture, OtherGraphicsAreComposedOnWhite) {
  auto square = std::make_unique<SquareGraphic>();
  form->shape->Picture().SetGraphic(std::move(square));
  form->Show();
  ASSERT_TRUE(Window().Shape() != nullptr);
  EXPECT_EQ(Window().Shape()->Runs(), (std::vector<TRect>{{2, 1, 4, 2}, {2, 2, 4, 3}}));
}

// With no graphic set the outline step must neither shape the window nor report an error, and the
// form still appears.
TEST_F(ShapeFixture, NoPictureOrOneColourLeavesTheWholeWindow) {
  form->Show();
  EXPECT_FALSE(Window().Shape() != nullptr);
  EXPECT_TRUE(Window().Visible());
  EXPECT_TRUE(backend.ErrorBoxes().empty());
}

TEST_F(ShapeFixture, AFailingOutlineStepIsReportedOnceAndNeverRetried) {
  auto owned = std::make_unique<SquareGraphic>();
  // Kept because the picture takes ownership below, while the test still needs to read the draw
  // count.
  SquareGraphic* square = owned.get();
  square->fail = true;
  form->shape->Picture().SetGraphic(std::move(owned));
  int raised = 0;
  form->shape->OnFormShow = [&](TObject&) { ++raised; };

  form->Show();
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes()[0].text, "JPEG error #37.");
  // The failure cuts the step short before OnFormShow is raised, yet the window still becomes
  // visible and centred.
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(Window().Shape() != nullptr);
  EXPECT_TRUE(Window().Visible());
  EXPECT_EQ(Window().Bounds(), Bounds(508, 382, 8, 4));

  // Calls the form's handler directly to stand for another showing. The draw count stays at 1, so
  // the outline is not tried again, but OnFormShow now runs, and no second error box appears.
  form->OnShow(*form);  // a later showing
  EXPECT_EQ(square->draws, 1);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(backend.ErrorBoxes().size(), 1u);
}

TEST_F(ShapeFixture, EveryButtonPressedOnThePictureMovesTheWindow) {
  for (TMouseButton button : {TMouseButton::Left, TMouseButton::Right, TMouseButton::Middle}) {
    // The point (3, 2) lies inside the 8 by 4 form, which the shape fills, so the press reaches
    // the shape.
    Window().Events().MouseDown(button, 0, {3, 2});
    Window().Events().MouseUp(button, 0, {3, 2});
  }
  EXPECT_EQ(Window().Moves(), (std::vector<TMouseButton>{TMouseButton::Left, TMouseButton::Right,
                                                         TMouseButton::Middle}));
  form->shape->SetAllowFormDrag(false);
  Window().Events().MouseDown(TMouseButton::Left, 0, {3, 2});
  // Still the three moves from the loop: with dragging off, the press adds none.
  EXPECT_EQ(Window().Moves().size(), 3u);
}

TEST_F(ShapeFixture, PaintsThePictureAtTheTopLeftAtItsOwnSize) {
  form->shape->Picture().SetGraphic(std::make_unique<SquareGraphic>());
  testing::RecordingCanvas canvas = testing::PaintAll(Window());
  std::vector<testing::CanvasOp> fills;
  for (const auto& op : canvas.ops) {
    // Keeps the fills alone, so other recorded operations cannot shift the indexes used below.
    if (op.kind == "FillRect") fills.push_back(op);
  }
  // Stops the test here if a fill is missing, as the lines below index both.
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, Bounds(0, 0, 8, 4));  // the window's colour first
  EXPECT_EQ(fills[0].color, clBtnFace);
  // The square keeps its 2 by 2 size and its offset of (2, 1), so the picture was drawn at (0, 0),
  // neither stretched to the form nor centred in it.
  EXPECT_EQ(fills[1].rect, Bounds(2, 1, 2, 2));
}

}  // namespace
}  // namespace dubrel
