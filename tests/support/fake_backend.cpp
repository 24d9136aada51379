// The unit tests' backend and recording canvas.
#include "support/fake_backend.h"

#include "support/image_only_canvas.h"

#include <algorithm>
#include <cstdlib>

namespace dubrel::testing {

// The rectangle carries only the position; its size stays zero because nothing is measured here.
void RecordingCanvas::DrawLabelText(int x, int y, const TLabelText& text, const TFont& font,
                                    TColor color) {
  CanvasOp op = MakeOp("Label", Bounds(x, y, 0, 0), color);
  op.text = text.text;
  op.underline_at = text.underline_at;
  op.font_name = font.Name();
  op.font_height = font.Height();
  op.font_style = font.Style();
  ops.push_back(op);
}

std::vector<CanvasOp> RecordingCanvas::Labels() const {
  std::vector<CanvasOp> labels;
  std::copy_if(ops.begin(), ops.end(), std::back_inserter(labels),
               [](const CanvasOp& op) { return op.kind == "Label"; });
  return labels;
}

// The clip starts as the image's own rectangle and ClipRect can only narrow it, so the
// intersection also keeps the writes below inside the image.
void MemoryCanvas::FillRect(const TRect& rect, TColor color) {
  TRect area = rect.Intersection(clip_);
  std::uint32_t pixel = OpaquePixel(ColorToRgb(color));
  for (int y = area.top; y < area.bottom; ++y) {
    std::fill(image_.Row(y) + area.left, image_.Row(y) + area.right, pixel);
  }
}

void MemoryCanvas::DrawImage(const TImageData& image, int x, int y) {
  TRect area = Bounds(x, y, image.Width(), image.Height()).Intersection(clip_);
  for (int row = area.top; row < area.bottom; ++row) {
    for (int column = area.left; column < area.right; ++column) {
      // Target coordinates less the image's position give the source pixel: drawn at x = -2,
      // column 0 reads source column 2.
      image_.SetPixel(column, row,
                      Over(image.Pixel(column - x, row - y), image_.Pixel(column, row)));
    }
  }
}

int FakeTextMeasurer::CellHeight(const TFont& font) {
  int height = std::abs(font.Height());
  // The height's sign is dropped and the quarter rounds down: -16 gives 20, 11 gives 13.
  return height == 0 ? 13 : height + height / 4;
}

TSize FakeTextMeasurer::MeasureLabelText(const TLabelText& text, const TFont& font) {
  ++calls;
  // Width counts bytes, not characters, so a three-byte UTF-8 character is 24 pixels wide at the
  // default byte_width.
  return {int(text.text.size()) * byte_width, CellHeight(font)};
}

RecordingCanvas PaintAll(TNullWindow& window) {
  RecordingCanvas canvas;
  // The area starts at 0, 0 wherever the window stands, as only its width and height are used.
  window.Events().Paint(canvas, Bounds(0, 0, window.Bounds().Width(), window.Bounds().Height()));
  return canvas;
}

namespace {

TNullDrawing MemoryDrawing() {
  TNullDrawing drawing;
  drawing.create_image = [](int width, int height) {
    return std::make_unique<MemoryCanvas>(width, height);
  };
  // FakeBackend::Measurer casts to this type without a check, so the measurer installed here must
  // remain a FakeTextMeasurer.
  drawing.measurer = std::make_unique<FakeTextMeasurer>();
  return drawing;
}

}  // namespace

FakeBackend::FakeBackend() : TNullBackend(MemoryDrawing()) {
  SetExecutablePath("/opt/menu/dubrel");
}

}  // namespace dubrel::testing
