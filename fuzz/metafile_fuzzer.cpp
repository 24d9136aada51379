// Fuzzes metafile reading and playback, rasterised with cairo, through a canvas that traps
// values the canvas is not promised to take. Rasterising for real lets slow inputs show.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "backends/cairo/cairo_canvas.h"
#include "base/exception.h"
#include "graphics/metafile/metafile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Coordinates must be finite and of a size a rasteriser's fixed-point maths can hold.
void CheckValue(double value) { Check(std::isfinite(value) && std::fabs(value) <= 1e9); }

void CheckPath(const dubrel::TPath& path) {
  for (const dubrel::TPath::Element& e : path.Elements()) {
    int count = e.op == dubrel::TPath::Op::CurveTo ? 3 : e.op == dubrel::TPath::Op::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      CheckValue(e.points[i].x);
      CheckValue(e.points[i].y);
    }
  }
}

// Touches the corners of every image, so that a dangling or short one shows as a bad access.
std::uint32_t Touch(const dubrel::TImageData& image) {
  if (image.Empty()) return 0;
  return image.Pixel(0, 0) + image.Pixel(image.Width() - 1, image.Height() - 1);
}

class CheckingCanvas : public dubrel::TCanvas {
 public:
  explicit CheckingCanvas(dubrel::TCanvas& target) : target_(target) {}
  int depth = 0;
  std::uint32_t sum = 0;

  void Save() override {
    ++depth;
    target_.Save();
  }
  void Restore() override {
    Check(--depth >= 0);
    target_.Restore();
  }
  void ClipRect(const dubrel::TRect& rect) override { target_.ClipRect(rect); }
  void ClipPath(const dubrel::TPath& path, dubrel::TFillRule rule) override {
    CheckPath(path);
    target_.ClipPath(path, rule);
  }
  void FillRect(const dubrel::TRect& rect, dubrel::TColor color) override {
    target_.FillRect(rect, color);
  }
  void DrawImage(const dubrel::TImageData& image, int x, int y) override {
    sum += Touch(image);
    target_.DrawImage(image, x, y);
  }
  void DrawImageScaled(const dubrel::TImageData& image, const dubrel::TRect& source, double x,
                       double y, double width, double height) override {
    Check(!source.IsEmpty() && source.left >= 0 && source.top >= 0 &&
          source.right <= image.Width() && source.bottom <= image.Height());
    for (double v : {x, y, width, height}) CheckValue(v);
    sum += Touch(image);
    target_.DrawImageScaled(image, source, x, y, width, height);
  }
  void FillPath(const dubrel::TPath& path, const dubrel::TBrush& brush,
                dubrel::TFillRule rule) override {
    CheckPath(path);
    if (brush.kind == dubrel::TBrush::Kind::Pattern) {
      Check(brush.pattern != nullptr);
      sum += Touch(*brush.pattern);
    }
    target_.FillPath(path, brush, rule);
  }
  void StrokePath(const dubrel::TPath& path, const dubrel::TPen& pen) override {
    CheckPath(path);
    Check(std::isfinite(pen.width) && pen.width >= 0 && pen.width <= 1e5);
    Check(std::isfinite(pen.miter_limit));
    target_.StrokePath(path, pen);
  }
  dubrel::TTextExtent MeasureText(std::string_view text, const dubrel::TTextFont& font) override {
    Check(std::isfinite(font.em_height) && font.em_height > 0);
    return target_.MeasureText(text, font);
  }
  void DrawText(dubrel::TPointF origin, double angle, std::string_view text,
                const dubrel::TTextFont& font, dubrel::TColor color) override {
    CheckValue(origin.x);
    CheckValue(origin.y);
    Check(std::isfinite(angle));
    Check(std::isfinite(font.em_height) && font.em_height > 0);
    target_.DrawText(origin, angle, text, font, color);
  }
  void DrawLabelText(int, int, const dubrel::TLabelText&, const dubrel::TFont&,
                     dubrel::TColor) override {}

 private:
  dubrel::TCanvas& target_;
};

// Pictures are rasterised up to this size a side: the records beyond still play and are
// clipped as on a window, and each run stays quick enough for the fuzzer to learn.
constexpr int kMaxRasterSide = 2048;

}  // namespace

// fontconfig keeps what it allocates once for its configuration without freeing it at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    std::unique_ptr<dubrel::TGraphic> metafile =
        dubrel::ReadMetafile(std::vector<std::uint8_t>(data, data + size));
    Check(metafile->Width() >= 0 && metafile->Height() >= 0);
    std::unique_ptr<dubrel::TImageCanvas> raster =
        dubrel::CreateImageCanvas(std::clamp(metafile->Width(), 1, kMaxRasterSide),
                                  std::clamp(metafile->Height(), 1, kMaxRasterSide));
    CheckingCanvas canvas(*raster);
    metafile->Draw(canvas, 0, 0);
    Check(canvas.depth == 0);
  } catch (const dubrel::Exception&) {
  }
  return 0;
}
