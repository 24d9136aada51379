// Fuzzes metafile reading and playback into a canvas that traps values it could not take.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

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
  int depth = 0;
  std::uint32_t sum = 0;

  void Save() override { ++depth; }
  void Restore() override { Check(--depth >= 0); }
  void ClipRect(const dubrel::TRect&) override {}
  void ClipPath(const dubrel::TPath& path, dubrel::TFillRule) override { CheckPath(path); }
  void FillRect(const dubrel::TRect&, dubrel::TColor) override {}
  void DrawImage(const dubrel::TImageData& image, int, int) override { sum += Touch(image); }
  void DrawImageScaled(const dubrel::TImageData& image, const dubrel::TRect& source, double x,
                       double y, double width, double height) override {
    Check(!source.IsEmpty() && source.left >= 0 && source.top >= 0 &&
          source.right <= image.Width() && source.bottom <= image.Height());
    for (double v : {x, y, width, height}) CheckValue(v);
    sum += Touch(image);
  }
  void FillPath(const dubrel::TPath& path, const dubrel::TBrush& brush,
                dubrel::TFillRule) override {
    CheckPath(path);
    if (brush.kind == dubrel::TBrush::Kind::Pattern) {
      Check(brush.pattern != nullptr);
      sum += Touch(*brush.pattern);
    }
  }
  void StrokePath(const dubrel::TPath& path, const dubrel::TPen& pen) override {
    CheckPath(path);
    Check(std::isfinite(pen.width) && pen.width >= 0 && pen.width <= 1e5);
    Check(std::isfinite(pen.miter_limit));
  }
  dubrel::TTextExtent MeasureText(std::string_view text, const dubrel::TTextFont& font) override {
    Check(std::isfinite(font.em_height) && font.em_height > 0);
    return {double(text.size()) * font.em_height / 2, font.em_height * 0.8, font.em_height * 0.2};
  }
  void DrawText(dubrel::TPointF origin, double angle, std::string_view text,
                const dubrel::TTextFont& font, dubrel::TColor) override {
    CheckValue(origin.x);
    CheckValue(origin.y);
    Check(std::isfinite(angle));
    Check(std::isfinite(font.em_height) && font.em_height > 0);
    for (char c : text) sum += std::uint8_t(c);
  }
  void DrawLabelText(int, int, const dubrel::TLabelText&, const dubrel::TFont&,
                     dubrel::TColor) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    std::unique_ptr<dubrel::TGraphic> metafile =
        dubrel::ReadMetafile(std::span<const std::uint8_t>(data, size));
    Check(metafile->Width() >= 0 && metafile->Height() >= 0);
    CheckingCanvas canvas;
    metafile->Draw(canvas, 0, 0);
    Check(canvas.depth == 0);
  } catch (const dubrel::Exception&) {
  }
  return 0;
}
