// A canvas over an image in memory that only composites images, as pictures draw.
#pragma once

#include "platform/canvas.h"
#include "platform/image.h"

namespace dubrel::test {

class TPixelCanvas : public TCanvas {
 public:
  TPixelCanvas(int width, int height, std::uint32_t fill) : pixels_(width, height, fill) {}

  const TImageData& Pixels() const { return pixels_; }
  int DrawImageCalls() const { return draw_image_calls_; }

  // Source over destination, premultiplied, clipped to the image.
  void DrawImage(const TImageData& image, int x, int y) override;

  // Nothing else is expected of a picture drawing 1:1.
  void Save() override;
  void Restore() override;
  void ClipRect(const TRect&) override;
  void ClipPath(const TPath&, TFillRule) override;
  void FillRect(const TRect&, TColor) override;
  void DrawImageScaled(const TImageData&, const TRect&, double, double, double, double) override;
  void FillPath(const TPath&, const TBrush&, TFillRule) override;
  void StrokePath(const TPath&, const TPen&) override;
  TTextExtent MeasureText(std::string_view, const TTextFont&) override;
  void DrawText(TPointF, double, std::string_view, const TTextFont&, TColor) override;
  void DrawLabelText(int, int, const TLabelText&, const TFont&, TColor) override;

 private:
  TImageData pixels_;
  int draw_image_calls_ = 0;
};

}  // namespace dubrel::test
