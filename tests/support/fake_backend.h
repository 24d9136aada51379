// The unit tests' backend: the headless one over memory canvases and a deterministic text
// measurer, and a canvas that records the drawing calls.
#pragma once

#include <string>
#include <vector>

#include "backends/null/null_backend.h"
#include "platform/backend.h"
#include "support/null_canvas.h"

namespace dubrel::testing {

// One drawing call, flattened for easy comparison.
struct CanvasOp {
  std::string kind;  // "FillRect", "DrawImage", "Label", "Save", "Restore", "Clip", ...
  TRect rect;        // FillRect, Clip; DrawImage: position and size
  TColor color = 0;  // FillRect, Label
  std::string text;  // Label
  int underline_at = -1;
  std::string font_name;
  int font_height = 0;
  TFontStyles font_style = 0;
};

inline CanvasOp MakeOp(std::string kind, TRect rect = {}, TColor color = 0) {
  CanvasOp op;
  op.kind = std::move(kind);
  op.rect = rect;
  op.color = color;
  return op;
}

class RecordingCanvas : public TCanvas {
 public:
  std::vector<CanvasOp> ops;

  void Save() override { ops.push_back(MakeOp("Save")); }
  void Restore() override { ops.push_back(MakeOp("Restore")); }
  void ClipRect(const TRect& rect) override { ops.push_back(MakeOp("Clip", rect)); }
  void ClipPath(const TPath&, TFillRule) override { ops.push_back(MakeOp("ClipPath")); }
  void FillRect(const TRect& rect, TColor color) override {
    ops.push_back(MakeOp("FillRect", rect, color));
  }
  void DrawImage(const TImageData& image, int x, int y) override {
    ops.push_back(MakeOp("DrawImage", Bounds(x, y, image.Width(), image.Height())));
  }
  void DrawImageScaled(const TImageData&, const TRect&, double, double, double, double) override {
    ops.push_back(MakeOp("DrawImageScaled"));
  }
  void FillPath(const TPath&, const TBrush&, TFillRule) override {
    ops.push_back(MakeOp("FillPath"));
  }
  void StrokePath(const TPath&, const TPen&) override { ops.push_back(MakeOp("StrokePath")); }
  TTextExtent MeasureText(std::string_view text, const TTextFont& font) override {
    return {double(text.size()) * font.em_height / 2, font.em_height * 0.8, font.em_height * 0.2};
  }
  void DrawText(TPointF, double, std::string_view text, const TTextFont&, TColor color) override {
    CanvasOp op = MakeOp("DrawText");
    op.text = std::string(text);
    op.color = color;
    ops.push_back(op);
  }
  void DrawLabelText(int x, int y, const TLabelText& text, const TFont& font,
                     TColor color) override;

  // Only the label passes, in order.
  std::vector<CanvasOp> Labels() const;
};

// Composes into memory: fills and 1:1 images, which is all pictures other than metafiles
// need.
class MemoryCanvas : public NullCanvasOf<TImageCanvas> {
 public:
  MemoryCanvas(int width, int height) : image_(width, height, 0) {}
  const TImageData& Pixels() override { return image_; }

  void Save() override { clips_.push_back(clip_); }
  void Restore() override {
    if (clips_.empty()) return;  // as the real canvas, an unmatched restore does nothing
    clip_ = clips_.back();
    clips_.pop_back();
  }
  void ClipRect(const TRect& rect) override { clip_ = clip_.Intersection(rect); }
  void FillRect(const TRect& rect, TColor color) override;
  void DrawImage(const TImageData& image, int x, int y) override;

 private:
  TImageData image_;
  TRect clip_{0, 0, image_.Width(), image_.Height()};
  std::vector<TRect> clips_;
};

// Eight pixels per byte of text (byte_width); the cell is the font's pixel height plus a
// quarter, or 13 pixels for the default height.
class FakeTextMeasurer : public ITextMeasurer {
 public:
  int calls = 0;
  int byte_width = 8;  // as text measures on another screen, when a test changes it
  TSize MeasureLabelText(const TLabelText& text, const TFont& font) override;
  static int CellHeight(const TFont& font);
};

// The headless backend drawing into memory canvases and measuring with the fake measurer;
// the executable's path is a made-up one.
class FakeBackend : public TNullBackend {
 public:
  FakeBackend();
  FakeTextMeasurer& Measurer() { return static_cast<FakeTextMeasurer&>(TextMeasurer()); }
};

// Paints the whole window into a recording canvas.
RecordingCanvas PaintAll(TNullWindow& window);

}  // namespace dubrel::testing
