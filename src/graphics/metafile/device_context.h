// The device context that metafile records act on, painting through the canvas.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "graphics/metafile/clip.h"
#include "graphics/metafile/gdi_objects.h"
#include "graphics/metafile/geometry.h"
#include "graphics/metafile/text_decoding.h"
#include "platform/canvas.h"

namespace dubrel {

struct TDcState {
  int map_mode = gdi::kMmText;
  TPointF window_org;
  TPointF window_ext{1, 1};
  TPointF viewport_org;
  TPointF viewport_ext{1, 1};
  TMatrix world;

  gdi::TPenObject pen = gdi::DefaultPen();
  gdi::TBrushObject brush = gdi::DefaultBrush();
  gdi::TFontObject font = gdi::DefaultFont();
  TColor text_color = clBlack;
  TColor background_color = clWhite;
  int background_mode = gdi::kOpaque;
  int fill_mode = gdi::kAlternate;
  unsigned text_align = 0;
  bool clockwise_arcs = false;
  double miter_limit = 10;
  TPointF position;  // the current position, logical
  TClip clip;
};

// Where the metafile's device lies on the canvas.
struct TDeviceSetup {
  TMatrix device_to_canvas;
  TRectF area;            // the picture's rectangle on the canvas; nothing is drawn outside
  TPointF device_pixels;  // the reference device, for the metric mapping modes
  TPointF device_millimetres;
};

struct TTextOut {
  TPointF reference;  // logical
  std::vector<TTextChar> chars;
  std::vector<double> unit_advances;  // logical, one per source code unit; empty: the font's
  unsigned options = 0;
  std::optional<TRectF> rect;  // logical
};

enum class TArcKind { Arc, ArcTo, Chord, Pie };

// A corner of a gradient fill: a logical point and its colour, channels 0 to 255.
struct TGradientVertex {
  TPointF point;
  double red = 0, green = 0, blue = 0;
};

// Mapping, drawing attributes, saved states, the path being built and the clip. Drawing calls
// take logical coordinates.
class TDeviceContext {
 public:
  TDeviceContext(TCanvas& canvas, const TDeviceSetup& setup);
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;
  ~TDeviceContext();  // takes back the clip it set on the canvas

  TDcState& State() { return state_; }

  // Mapping. Extents of zero and values out of range are refused, as the system does.
  void SetMapMode(int mode);
  void SetWindowOrg(TPointF origin);
  void SetWindowExt(TPointF extent);
  void SetViewportOrg(TPointF origin);
  void SetViewportExt(TPointF extent);
  void OffsetWindowOrg(TPointF delta);
  void OffsetViewportOrg(TPointF delta);
  void ScaleWindowExt(double x_num, double x_denom, double y_num, double y_denom);
  void ScaleViewportExt(double x_num, double x_denom, double y_num, double y_denom);
  void SetWorldTransform(const TMatrix& matrix);
  void ModifyWorldTransform(const TMatrix& matrix, int mode);
  TMatrix LogicalToCanvas() const;
  const TMatrix& DeviceToCanvas() const { return setup_.device_to_canvas; }

  // which < 0: that many states back; which > 0: the state saved as number which.
  void SaveState();
  void RestoreState(int which);

  void MoveTo(TPointF p);
  void LineTo(TPointF p);
  void Polyline(std::span<const TPointF> points);
  void PolylineTo(std::span<const TPointF> points);
  void PolyBezier(std::span<const TPointF> points);
  void PolyBezierTo(std::span<const TPointF> points);
  // types: the records' point types (move 6, line 2, Bézier 4, plus 1 to close).
  void PolyDraw(std::span<const TPointF> points, std::span<const std::uint8_t> types);
  void Polygon(std::span<const TPointF> points);
  void PolyPolygon(std::span<const TPointF> points, std::span<const std::uint32_t> counts);
  void PolyPolyline(std::span<const TPointF> points, std::span<const std::uint32_t> counts);
  void Rectangle(const TRectF& box);
  void RoundRect(const TRectF& box, TPointF corner);
  void Ellipse(const TRectF& box);
  void Arc(TArcKind kind, const TRectF& box, TPointF start, TPointF end);
  void AngleArc(TPointF center, double radius, double start_degrees, double sweep_degrees);
  void SetPixel(TPointF p, TColor color);

  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void SelectClipPath(int mode);

  void IntersectClipRect(const TRectF& box);
  void ExcludeClipRect(const TRectF& box);
  void OffsetClip(TPointF delta);
  // No region: the empty selection (with the copy mode, no clip of the records' own).
  void SelectClipRegion(const gdi::TRegionObject* region, int mode, bool device_units);
  void FillRegion(const gdi::TRegionObject& region, const gdi::TBrushObject& brush,
                  bool device_units);

  // A bitmap's source rectangle stretched onto a logical rectangle.
  void DrawBitmap(const TImageData& image, const TRect& source, const TRectF& dest);
  // Unstretched: one source pixel per device pixel, top-left at a logical point.
  void DrawBitmapUnscaled(const TImageData& image, const TRect& source, TPointF dest);
  // A raster operation without a source bitmap.
  void PatBlt(const TRectF& dest, std::uint32_t rop);

  void TextOut(const TTextOut& text);

  // Gradients, approximated by bands and small triangles of solid colour.
  void GradientRect(const TGradientVertex& a, const TGradientVertex& b, bool vertical);
  void GradientTriangle(const TGradientVertex& a, const TGradientVertex& b,
                        const TGradientVertex& c);

 private:
  TMatrix PageToDevice() const;
  std::optional<TPen> CanvasPen() const;
  std::optional<TBrush> CanvasBrush(const gdi::TBrushObject& brush) const;
  void EnsureClip();
  bool ClippedAway();  // applies the clip; true when nothing could show
  // A figure in logical coordinates: filled when fill is set, then stroked when stroke is.
  void Paint(const TPath& logical, bool fill, bool stroke, TFillRule rule);
  void PaintCanvas(const TPath& path, const std::optional<TBrush>& brush, bool stroke,
                   TFillRule rule);
  // A line or curve run from the current position, which moves to its end.
  void PaintFromPosition(const TPath& logical_segments, TPointF end);
  TPath RegionPath(const gdi::TRegionObject& region, bool device_units) const;
  void PlaceBitmap(const TImageData& image, const TRect& source, TPointF origin, TPointF size);
  void FillSolid(const TPath& path, TColor color);
  double TextEmHeight(const TMatrix& m, const TTextFont& probe);
  TFillRule FillRule() const;

  TCanvas& canvas_;
  TDeviceSetup setup_;
  TDcState state_;
  std::vector<TDcState> saved_;

  bool recording_ = false;    // between BeginPath and EndPath
  bool figure_open_ = false;  // the path's last figure can still be closed
  bool at_position_ = false;  // the path's end point is the current position
  TPath path_;                // canvas coordinates

  TClip applied_;            // the clip set on the canvas
  bool clip_saved_ = false;  // a canvas state was saved to set it

  // Gradients become many fills; a file of tiny gradient records must not make millions.
  int gradient_pieces_left_ = 1 << 16;
};

}  // namespace dubrel
