// A canvas that draws nothing: the base for fuzz targets and benchmarks that only look at
// what a picture hands it.
#pragma once

#include "platform/canvas.h"

namespace dubrel::testing {

class NullCanvas : public TCanvas {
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

}  // namespace dubrel::testing
