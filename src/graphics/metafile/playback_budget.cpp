// What drawing calls cost, and the canvas that charges them.
#include "graphics/metafile/playback_budget.h"

#include <algorithm>
#include <cmath>

namespace dubrel {

namespace {

// Filling the picture's rectangle this many times is more than any real picture needs.
constexpr double kAreaTimes = 3;
// A fifth of a second: tens of thousands of small shapes, whatever the picture's size.
constexpr double kFloor = double(1 << 28);
// In pixel fills of 0.75 ns each, as cairo fills here: a call takes about 1.5 us; each row
// an edge crosses up to 50 ns when many edges cross it; reading a record about 45 ns a
// byte, as points; a dashed stroke 6 ns along each pixel; text tens of microseconds a call.
// Files made to be as slow as these allow play in under 0.15 s.
constexpr double kCallCost = 2048;
constexpr double kElementCost = 64;
constexpr double kEdgeRowCost = 64;
constexpr double kRecordCost = 64;
constexpr double kRecordByteCost = 64;
constexpr double kDashCost = 8;
constexpr double kTextCallCost = 16384;
constexpr double kCharacterCost = 4096;
// Resampling reads the source too, more cheaply than filling.
constexpr double kSourcePixelsPerCost = 8;

double Characters(std::string_view utf8) {
  double count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TRectF PathBox(const TPath& path) {
  TRectF box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const TPath::Element& e : path.Elements()) {
    const int count = e.op == TPath::Op::CurveTo ? 3 : e.op == TPath::Op::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      box = {std::fmin(box.left, e.points[i].x), std::fmin(box.top, e.points[i].y),
             std::fmax(box.right, e.points[i].x), std::fmax(box.bottom, e.points[i].y)};
    }
  }
  return box;
}

// Along every segment and control polygon: what a stroke runs over.
double PathLength(const TPath& path) {
  double length = 0;
  TPointF at{}, start{};
  for (const TPath::Element& e : path.Elements()) {
    switch (e.op) {
      case TPath::Op::MoveTo: at = start = e.points[0]; break;
      case TPath::Op::LineTo:
        length += std::hypot(e.points[0].x - at.x, e.points[0].y - at.y);
        at = e.points[0];
        break;
      case TPath::Op::CurveTo:
        for (const TPointF& p : e.points) {
          length += std::hypot(p.x - at.x, p.y - at.y);
          at = p;
        }
        break;
      case TPath::Op::Close:
        length += std::hypot(start.x - at.x, start.y - at.y);
        at = start;
        break;
    }
  }
  return length;
}

TRectF Padded(const TRectF& box, double by) {
  return {box.left - by, box.top - by, box.right + by, box.bottom + by};
}

}  // namespace

TBudgetedCanvas::TBudgetedCanvas(TCanvas& canvas, const TRect& area)
    : canvas_(canvas),
      area_{double(area.left), double(area.top), double(area.right), double(area.bottom)},
      left_(kAreaTimes * std::fmax(0.0, area_.Width()) * std::fmax(0.0, area_.Height()) + kFloor) {}

TBudgetedCanvas::~TBudgetedCanvas() {
  for (; saves_ > 0; --saves_) canvas_.Restore();
}

void TBudgetedCanvas::Spend(double work) {
  // Not finite, or more than is left: nothing more is drawn.
  if (!(work <= left_)) {
    left_ = 0;
    throw TPlaybackBudgetSpent{};
  }
  left_ -= work;
}

double TBudgetedCanvas::ClippedArea(const TRectF& box) const {
  const TRectF inside = box.Normalized().Intersection(area_);
  if (std::isnan(inside.left) || std::isnan(inside.top) || std::isnan(inside.right) ||
      std::isnan(inside.bottom)) {
    return area_.Width() * area_.Height();
  }
  return inside.IsEmpty() ? 0 : inside.Width() * inside.Height();
}

double TBudgetedCanvas::PathCost(const TPath& path, double reach) const {
  double rows = 0;
  TPointF at{}, start{};
  auto edge = [&](TPointF to) {
    const double top = std::fmax(std::fmin(at.y, to.y) - reach, area_.top);
    const double bottom = std::fmin(std::fmax(at.y, to.y) + reach, area_.bottom);
    // NaN compares false and counts as the whole height.
    rows += (bottom >= top ? bottom - top : !(bottom < top) ? area_.Height() : 0) + 1;
    at = to;
  };
  for (const TPath::Element& e : path.Elements()) {
    switch (e.op) {
      case TPath::Op::MoveTo: at = start = e.points[0]; break;
      case TPath::Op::LineTo: edge(e.points[0]); break;
      case TPath::Op::CurveTo:  // the control polygon holds the curve
        for (const TPointF& p : e.points) edge(p);
        break;
      case TPath::Op::Close: edge(start); break;
    }
  }
  return kCallCost + kElementCost * double(path.Elements().size()) + kEdgeRowCost * rows;
}

void TBudgetedCanvas::SpendRecord(std::size_t bytes) {
  Spend(kRecordCost + kRecordByteCost * double(bytes));
}

void TBudgetedCanvas::Save() {
  canvas_.Save();
  ++saves_;
}

void TBudgetedCanvas::Restore() {
  if (saves_ == 0) return;
  --saves_;
  canvas_.Restore();
}

void TBudgetedCanvas::ClipRect(const TRect& rect) { canvas_.ClipRect(rect); }

void TBudgetedCanvas::ClipPath(const TPath& path, TFillRule rule) {
  // A clip path is filled into a mask of its extent.
  Spend(PathCost(path) + ClippedArea(PathBox(path)));
  canvas_.ClipPath(path, rule);
}

void TBudgetedCanvas::FillRect(const TRect& rect, TColor color) {
  Spend(kCallCost + ClippedArea({double(rect.left), double(rect.top), double(rect.right),
                                 double(rect.bottom)}));
  canvas_.FillRect(rect, color);
}

void TBudgetedCanvas::DrawImage(const TImageData& image, int x, int y) {
  Spend(kCallCost +
        ClippedArea({double(x), double(y), double(x) + image.Width(), double(y) + image.Height()}));
  canvas_.DrawImage(image, x, y);
}

void TBudgetedCanvas::DrawImageScaled(const TImageData& image, const TRect& source, double x,
                                      double y, double width, double height) {
  const double read = double(source.Width()) * double(source.Height()) / kSourcePixelsPerCost;
  Spend(kCallCost + read + ClippedArea({x, y, x + width, y + height}));
  canvas_.DrawImageScaled(image, source, x, y, width, height);
}

void TBudgetedCanvas::FillPath(const TPath& path, const TBrush& brush, TFillRule rule) {
  Spend(PathCost(path) + ClippedArea(PathBox(path)));
  canvas_.FillPath(path, brush, rule);
}

void TBudgetedCanvas::StrokePath(const TPath& path, const TPen& pen) {
  const double width = std::fmax(1.0, pen.width);
  const double length = PathLength(path);
  // A miter joint reaches out up to the miter limit times the width.
  const double reach =
      width * (pen.join == TLineJoin::Miter ? std::fmax(1.0, pen.miter_limit) : 1) + 1;
  double work = PathCost(path, reach) * 2;  // the outline has an edge on either side
  work += std::fmin(ClippedArea(Padded(PathBox(path), reach)), length * (width + 2));
  // Dashes are made along the whole length, inside the picture or not.
  if (pen.style != TPenStyle::Solid) work += kDashCost * length;
  Spend(work);
  canvas_.StrokePath(path, pen);
}

TTextExtent TBudgetedCanvas::MeasureText(std::string_view utf8, const TTextFont& font) {
  Spend(kTextCallCost + kCharacterCost * Characters(utf8));
  return canvas_.MeasureText(utf8, font);
}

void TBudgetedCanvas::DrawText(TPointF origin, double angle, std::string_view utf8,
                               const TTextFont& font, TColor color) {
  const double characters = Characters(utf8);
  const double em = font.em_height;
  // Turned any way about its origin, the text stays within its length of it.
  const double reach = em * (characters + 1);
  const double pixels = std::fmin(
      ClippedArea({origin.x - reach, origin.y - reach, origin.x + reach, origin.y + reach}),
      2 * characters * em * em);
  Spend(kTextCallCost + kCharacterCost * characters + pixels);
  canvas_.DrawText(origin, angle, utf8, font, color);
}

void TBudgetedCanvas::DrawLabelText(int x, int y, const TLabelText& text, const TFont& font,
                                    TColor color) {
  canvas_.DrawLabelText(x, y, text, font, color);
}

}  // namespace dubrel
