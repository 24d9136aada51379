// The drawing surface the core paints through; the backend implements it (cairo on X11).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/font.h"
#include "base/image.h"
#include "base/types.h"

namespace dubrel {

struct TPointF {
  double x = 0;
  double y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

// A path in device pixels: sub-paths of lines and cubic Bézier curves.
class TPath {
 public:
  enum class Op { MoveTo, LineTo, CurveTo, Close };
  struct Element {
    Op op;
    TPointF points[3];  // LineTo and MoveTo use points[0]; CurveTo all three
  };

  void MoveTo(TPointF p) { elements_.push_back({Op::MoveTo, {p, {}, {}}}); }
  void LineTo(TPointF p) { elements_.push_back({Op::LineTo, {p, {}, {}}}); }
  void CurveTo(TPointF c1, TPointF c2, TPointF end) {
    elements_.push_back({Op::CurveTo, {c1, c2, end}});
  }
  void Close() { elements_.push_back({Op::Close, {}}); }
  void AddRect(double left, double top, double right, double bottom) {
    MoveTo({left, top});
    LineTo({right, top});
    LineTo({right, bottom});
    LineTo({left, bottom});
    Close();
  }

  bool Empty() const { return elements_.empty(); }
  const std::vector<Element>& Elements() const { return elements_; }

 private:
  std::vector<Element> elements_;
};

enum class TFillRule { EvenOdd, Winding };

enum class TPenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };
enum class TLineCap { Round, Square, Flat };
enum class TLineJoin { Round, Bevel, Miter };

struct TPen {
  TColor color = clBlack;
  double width = 1;  // device pixels; below 1 draws one pixel wide
  TPenStyle style = TPenStyle::Solid;
  TLineCap cap = TLineCap::Round;
  TLineJoin join = TLineJoin::Round;
  double miter_limit = 10;
};

enum class THatch { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

struct TBrush {
  enum class Kind { Solid, Hatched, Pattern };
  Kind kind = Kind::Solid;
  TColor color = clWhite;
  THatch hatch = THatch::Horizontal;
  const TImageData* pattern = nullptr;  // Kind::Pattern: tiled from the device origin
  bool opaque_background = false;       // hatches: fill the gaps with background
  TColor background = clWhite;
};

// A font as drawing records describe it, sizes already in device pixels.
struct TTextFont {
  std::string face;
  double em_height = 12;  // character height (ascent + descent minus internal leading)
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
};

struct TTextExtent {
  double width = 0;
  double ascent = 0;
  double descent = 0;
};

// A label's line of text after its "&" prefixes were taken out.
struct TLabelText {
  std::string text;       // UTF-8 or the locale's bytes, as read
  int underline_at = -1;  // byte offset of the character to underline, -1 for none
  friend bool operator==(const TLabelText&, const TLabelText&) = default;
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  // Clip state: Save/Restore nest; the clips intersect with what is already in force.
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void ClipRect(const TRect& rect) = 0;
  virtual void ClipPath(const TPath& path, TFillRule rule) = 0;

  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // Draws an image 1:1 with its top-left at (x, y), composited over what is there.
  virtual void DrawImage(const TImageData& image, int x, int y) = 0;
  // Draws the source rectangle of an image scaled into a destination rectangle; a
  // negative width or height mirrors it.
  virtual void DrawImageScaled(const TImageData& image, const TRect& source, double x, double y,
                               double width, double height) = 0;

  virtual void FillPath(const TPath& path, const TBrush& brush, TFillRule rule) = 0;
  virtual void StrokePath(const TPath& path, const TPen& pen) = 0;

  // Drawing records' text: origin at the start of the baseline, rotated counter-clockwise
  // by angle (radians) about it.
  virtual TTextExtent MeasureText(std::string_view utf8, const TTextFont& font) = 0;
  virtual void DrawText(TPointF origin, double angle, std::string_view utf8, const TTextFont& font,
                        TColor color) = 0;

  // A label's line: top-left of its line cell at (x, y), tabs at stops of eight average
  // character widths, no background.
  virtual void DrawLabelText(int x, int y, const TLabelText& text, const TFont& font,
                             TColor color) = 0;
};

// A canvas over an image in memory, for composing pictures off screen.
class TImageCanvas : public TCanvas {
 public:
  // The pixels drawn so far.
  virtual const TImageData& Pixels() = 0;
};

// Measures label text the way DrawLabelText lays it out, without a window.
class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Width of the line and the font's cell height (ascent plus descent).
  virtual TSize MeasureLabelText(const TLabelText& text, const TFont& font) = 0;
  // Each character's box (one per code point of the text in UTF-8), from the top-left of the
  // line's cell, for screen readers. None where no reader asks for them.
  virtual std::vector<TRect> CharacterBoxes(const TLabelText& /*text*/, const TFont& /*font*/) {
    return {};
  }
};

}  // namespace dubrel
