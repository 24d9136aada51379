// A canvas over an image in memory that only composites images, as pictures drawn 1:1 do;
// any other drawing call fails the test.
#pragma once

#include <cstdint>

#include "base/image.h"
#include "platform/canvas.h"

namespace dubrel::testing {

// Premultiplied source over destination.
std::uint32_t Over(std::uint32_t source, std::uint32_t destination);

// Starts as one flat colour and is changed by DrawImage alone, so a test can compare Pixels() with
// the picture it expects. The other calls report a failure and return, leaving the pixels and the
// count as they were.
class ImageOnlyCanvas : public TCanvas {
 public:
  ImageOnlyCanvas(int width, int height, std::uint32_t fill) : pixels_(width, height, fill) {}
  const TImageData& Pixels() const { return pixels_; }
  // Counts calls, not pixels: one that is clipped away entirely still adds one.
  int DrawImageCalls() const { return draw_image_calls_; }

  // Clipped to the image.
  void DrawImage(const TImageData& image, int x, int y) override;

  // Saving and restoring state fails the test too, though neither call would change a pixel.
  void Save() override { Unexpected("Save"); }
  void Restore() override { Unexpected("Restore"); }
  void ClipRect(const TRect&) override { Unexpected("ClipRect"); }
  void ClipPath(const TPath&, TFillRule) override { Unexpected("ClipPath"); }
  void FillRect(const TRect&, TColor) override { Unexpected("FillRect"); }
  void DrawImageScaled(const TImageData&, const TRect&, double, double, double, double) override {
    Unexpected("DrawImageScaled");
  }
  void FillPath(const TPath&, const TBrush&, TFillRule) override { Unexpected("FillPath"); }
  void StrokePath(const TPath&, const TPen&) override { Unexpected("StrokePath"); }
  TTextExtent MeasureText(std::string_view, const TTextFont&) override {
    Unexpected("MeasureText");
    // ADD_FAILURE records the failure without leaving the function, so the caller still needs a
    // value to carry on with.
    return {};
  }
  void DrawText(TPointF, double, std::string_view, const TTextFont&, TColor) override {
    Unexpected("DrawText");
  }
  void DrawLabelText(int, int, const TLabelText&, const TFont&, TColor) override {
    Unexpected("DrawLabelText");
  }

 private:
  // Takes the call's name because the failure is recorded at one place in the .cpp file, whose
  // line number would not tell the calls apart.
  static void Unexpected(const char* call);
  TImageData pixels_;
  int draw_image_calls_ = 0;
};

}  // namespace dubrel::testing
