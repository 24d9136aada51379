// A canvas over an image in memory that only draws images, for checking what bitmaps and
// icons put down; any other drawing call fails the test.
#pragma once

#include "platform/canvas.h"

namespace dubrel::testing {

class ImageOnlyCanvas : public TCanvas {
 public:
  ImageOnlyCanvas(int width, int height, std::uint32_t fill) : target_(width, height, fill) {}
  const TImageData& Target() const { return target_; }

  // Premultiplied "over", clipped to the target.
  void DrawImage(const TImageData& image, int x, int y) override;

  void Save() override { Unexpected("Save"); }
  void Restore() override { Unexpected("Restore"); }
  void ClipRect(const TRect&) override { Unexpected("ClipRect"); }
  void ClipPath(const TPath&, TFillRule) override { Unexpected("ClipPath"); }
  void FillRect(const TRect&, TColor) override { Unexpected("FillRect"); }
  void DrawImageScaled(const TImageData&, const TRect&, double, double, double,
                       double) override {
    Unexpected("DrawImageScaled");
  }
  void FillPath(const TPath&, const TBrush&, TFillRule) override { Unexpected("FillPath"); }
  void StrokePath(const TPath&, const TPen&) override { Unexpected("StrokePath"); }
  TTextExtent MeasureText(std::string_view, const TTextFont&) override {
    Unexpected("MeasureText");
    return {};
  }
  void DrawText(TPointF, double, std::string_view, const TTextFont&, TColor) override {
    Unexpected("DrawText");
  }
  void DrawLabelText(int, int, const TLabelText&, const TFont&, TColor) override {
    Unexpected("DrawLabelText");
  }

 private:
  static void Unexpected(const char* call);
  TImageData target_;
};

}  // namespace dubrel::testing
