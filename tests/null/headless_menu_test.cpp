// The whole launcher run headless on the example menu and on small forms: what its window
// paints, at its own size and scaled, and what the run records.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/form1.h"
#include "backends/cairo/cairo_canvas.h"
#include "backends/null/null_cairo.h"
#include "gui/application.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

// The launcher on the example menu, started from the example's folder as a user would.
class ExampleMenu : public ::testing::Test {
 protected:
  ExampleMenu() : backend_(CreateCairoNullBackend()), application_(*backend_) {
    fs::current_path(DUBREL_EXAMPLES_DIR);
    backend_->SetExecutablePath(DUBREL_EXAMPLES_DIR "/dubrel");
    application_.Initialize();
    application_.SetTitle("安装引导");
  }
  ~ExampleMenu() override { fs::current_path(start_folder_); }

  void Run() {
    application_.CreateForm(form_);
    application_.Run();
  }
  TNullWindow& Window() { return backend_->LastWindow(); }

  // The picture alone, composed as the window draws it.
  TImageData PictureAlone() {
    TGraphic& picture = *form_->RzFormShape1->Picture().Graphic();
    auto canvas = CreateImageCanvas(form_->Width(), form_->Height());
    picture.Draw(*canvas, 0, 0);
    return canvas->Pixels();
  }

  fs::path start_folder_ = fs::current_path();
  std::unique_ptr<TNullBackend> backend_;
  TApplication application_;
  TForm1* form_ = nullptr;
};

int CountDiffering(const TImageData& a, const TImageData& b, const TRect& area) {
  int differing = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) differing += a.Pixel(x, y) != b.Pixel(x, y);
  }
  return differing;
}

TEST_F(ExampleMenu, PaintsThePictureCutToItsOutlineWithTheLabelsOverIt) {
  Run();
  ASSERT_TRUE(backend_->ErrorBoxes().empty()) << backend_->ErrorBoxes()[0].text;
  ASSERT_TRUE(Window().Mapped());
  ASSERT_NE(Window().Shape(), nullptr);
  EXPECT_EQ(Window().Title(), "软件安装中心");

  const TImageData shown = Window().ShapedPixels();
  ASSERT_EQ(shown.Width(), 620);
  ASSERT_EQ(shown.Height(), 440);
  const TImageData picture = PictureAlone();
  const TOutline& outline = *Window().Shape();
  int outside = 0, bare_changed = 0;
  const TRect title = form_->rzlblTitle->BoundsRect();
  for (int y = 0; y < shown.Height(); ++y) {
    for (int x = 0; x < shown.Width(); ++x) {
      if (!outline.Contains(x, y)) {
        outside += shown.Pixel(x, y) != 0;
        continue;
      }
      bool under_a_label = false;
      for (TControl* control : form_->Controls()) {
        if (control != form_->RzFormShape1 && control->BoundsRect().Contains({x, y}))
          under_a_label = true;
      }
      if (!under_a_label) bare_changed += shown.Pixel(x, y) != picture.Pixel(x, y);
    }
  }
  EXPECT_EQ(outside, 0) << "pixels outside the outline must be transparent";
  EXPECT_EQ(bare_changed, 0) << "where no label lies the picture shows as it is";
  // The title's text and shadow, drawn over the picture.
  EXPECT_GT(CountDiffering(shown, picture, title), title.Width() * title.Height() / 20);
}

TEST_F(ExampleMenu, TheFirstPaintCoversTheWindowAndIsTheLast) {
  Run();
  const TRect all = Bounds(0, 0, 620, 440);
  EXPECT_EQ(Window().PaintedAreas(), std::vector<TRect>{all});
  // Painted again from scratch, the window shows exactly what the first paint left.
  const TImageData first = Window().ShapedPixels();
  Window().Invalidate(all);
  Window().Paint();
  const TImageData again = Window().ShapedPixels();
  EXPECT_EQ(CountDiffering(first, again, all), 0);
}

class PlainForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

TEST(HeadlessWindow, ScaledDrawingGivesAnImageThatManyTimesLarger) {
  std::unique_ptr<TNullBackend> backend = CreateCairoNullBackend(2);
  TApplication application(*backend);
  PlainForm* form = nullptr;
  application.CreateForm(form);
  form->SetBounds(0, 0, 30, 20);
  form->SetColor(RgbToColor(10, 20, 30));
  application.Run();

  const TImageData& pixels = backend->LastWindow().Pixels();
  ASSERT_EQ(pixels.Width(), 60);
  ASSERT_EQ(pixels.Height(), 40);
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      ASSERT_EQ(pixels.Pixel(x, y), OpaquePixel(10, 20, 30)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace dubrel
