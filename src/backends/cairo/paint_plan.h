// A paint traced before it is drawn, and split into the parts of pictures that can go
// straight to the screen and the rest, which is composed off screen first.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/device_scale.h"
#include "platform/canvas.h"

namespace dubrel {

// A canvas that draws nothing: it notes the screen pixels each drawing can reach, and which
// drawings are pictures shown as their own pixels. The pictures drawn must outlive it, as
// the graphics' own pixels do.
class TPaintTrace : public TCanvas {
 public:
  struct TOp {
    TRect bounds;  // the screen pixels it can reach
    // A picture drawn under a rectangular clip: within bounds the screen shows the picture
    // alone where it is opaque, magnified as the scale is.
    const TImageData* picture = nullptr;
    TPoint origin;  // on the grid
    // A fill of one colour: its pixel.
    bool fills = false;
    std::uint32_t fill = 0;
  };

  // area: the screen pixels the paint is clipped to.
  TPaintTrace(const TDeviceScale& scale, const TRect& area);

  void Save() override;
  void Restore() override;
  void ClipRect(const TRect& rect) override;
  void ClipPath(const TPath& path, TFillRule rule) override;
  void FillRect(const TRect& rect, TColor color) override;
  void DrawImage(const TImageData& image, int x, int y) override;
  void DrawImageScaled(const TImageData& image, const TRect& source, double x, double y,
                       double width, double height) override;
  void FillPath(const TPath& path, const TBrush& brush, TFillRule rule) override;
  void StrokePath(const TPath& path, const TPen& pen) override;
  TTextExtent MeasureText(std::string_view utf8, const TTextFont& font) override;
  void DrawText(TPointF origin, double angle, std::string_view utf8, const TTextFont& font,
                TColor color) override;
  void DrawLabelText(int x, int y, const TLabelText& text, const TFont& font,
                     TColor color) override;

  const TRect& Area() const { return area_; }
  const std::vector<TOp>& Ops() const { return ops_; }

 private:
  struct TClip {
    TRect bounds;
    bool rectangular = true;
  };
  void Add(const TRect& reach) { ops_.push_back({reach, nullptr, {}, false, 0}); }

  TDeviceScale scale_;
  TRect area_;
  TClip clip_;
  std::vector<TClip> saved_;
  std::vector<TOp> ops_;
};

struct TPaintSplit {
  struct TDirect {
    const TPaintTrace::TOp* op;
    std::vector<TRect> parts;  // screen pixels that nothing drawn later reaches
    // What a transparent pixel of the picture shows: the fill beneath all of it, or 0 when
    // that is not one colour.
    std::uint32_t beneath = 0;
  };
  std::vector<TDirect> direct;
  std::vector<TRect> composed;  // the rest of the area
};

TPaintSplit SplitPaint(const TPaintTrace& trace);

// Rectangles gathered into groups whose boxes touch, each with its bounding box: each group
// is composed once over its box.
struct TRectGroup {
  TRect box;
  std::vector<TRect> rects;
};
std::vector<TRectGroup> TouchingGroups(const std::vector<TRect>& rects);

}  // namespace dubrel
