// Arc flattening into Bézier curves, at most a quarter turn per curve.
#include "graphics/metafile/elliptic_arc.h"

#include <algorithm>
#include <numbers>

namespace dubrel {

// Turns a box into an ellipse and appends pieces of its outline to a path as cubic Béziers.
// EllipseAngle, EllipsePoint and AppendArc share one angle parameter with y negated, so an angle
// taken from a point can serve directly as an arc's start.
TEllipse InscribedEllipse(const TRectF& box) {
  TRectF b = box.Normalized();
  return {{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, b.Width() / 2, b.Height() / 2};
}

double EllipseAngle(const TEllipse& e, TPointF p) {
  // Scaled by rx * ry so that a flat ellipse divides by nothing.
  return std::atan2(-(p.y - e.center.y) * e.rx, (p.x - e.center.x) * e.ry);
}

TPointF EllipsePoint(const TEllipse& e, double angle) {
  return {e.center.x + e.rx * std::cos(angle), e.center.y - e.ry * std::sin(angle)};
}

void AppendArc(TPath& path, const TEllipse& e, double start, double sweep) {
  constexpr double kTurn = 2 * std::numbers::pi;
  if (!std::isfinite(start) || !std::isfinite(sweep)) return;
  sweep = std::clamp(sweep, -kTurn, kTurn);
  // Without the 1e-9, rounding could turn an exact quarter turn into two curves; a zero sweep
  // still yields one.
  int segments = std::max(1, int(std::ceil(std::fabs(sweep) / (kTurn / 4) - 1e-9)));
  double step = sweep / segments;
  // Negative for a negative sweep, which turns the handles round.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  auto tangent = [&](double a) { return TPointF{-e.rx * std::sin(a), -e.ry * std::cos(a)}; };
  for (int i = 0; i < segments; ++i) {
    double a = start + step * i;
    double b = a + step;
    TPointF p0 = EllipsePoint(e, a), p3 = EllipsePoint(e, b);
    TPointF t0 = tangent(a), t3 = tangent(b);
    path.CurveTo({p0.x + k * t0.x, p0.y + k * t0.y}, {p3.x - k * t3.x, p3.y - k * t3.y}, p3);
  }
}

}  // namespace dubrel
