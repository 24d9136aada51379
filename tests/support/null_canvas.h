// A canvas that draws nothing: the base for test canvases, fuzz targets and benchmarks that
// only look at some of what a picture hands them.
#pragma once

#include "platform/canvas.h"

namespace dubrel::testing {

// Over any canvas kind: an image canvas that keeps only fills and images derives from
// NullCanvasOf<TImageCanvas>.
template <class Base>
class NullCanvasOf : public Base {
 public:
  void Save() override {}
  void Restore() override {}
  void ClipRect(const TRect&) override {}
  void ClipPath(const TPath&, TFillRule) override {}
  void FillRect(const TRect&, TColor) override {}
  void DrawImage(const TImageData&, int, int) override {}
  void DrawImageScaled(const TImageData&, const TRect&, double, double, double, double) override {}
  void FillPath(const TPath&, const TBrush&, TFillRule) override {}
  void StrokePath(const TPath&, const TPen&) override {}
  TTextExtent MeasureText(std::string_view, const TTextFont&) override { return {}; }
  void DrawText(TPointF, double, std::string_view, const TTextFont&, TColor) override {}
  void DrawLabelText(int, int, const TLabelText&, const TFont&, TColor) override {}
};

using NullCanvas = NullCanvasOf<TCanvas>;

}  // namespace dubrel::testing
