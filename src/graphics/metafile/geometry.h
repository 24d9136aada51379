// Affine transforms and fractional rectangles for taking metafile coordinates to the canvas.
#pragma once

#include <cmath>

#include "platform/canvas.h"

namespace dubrel {

struct TRectF {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  // The same area with left <= right and top <= bottom.
  TRectF Normalized() const {
    return {std::fmin(left, right), std::fmin(top, bottom), std::fmax(left, right),
            std::fmax(top, bottom)};
  }
  bool IsEmpty() const { return !(right > left && bottom > top); }
  TRectF Intersection(const TRectF& o) const {
    return {std::fmax(left, o.left), std::fmax(top, o.top), std::fmin(right, o.right),
            std::fmin(bottom, o.bottom)};
  }
};

// x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy (the drawing records' layout).
struct TMatrix {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  static TMatrix Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static TMatrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

  TPointF Map(TPointF p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
  TPointF MapVector(TPointF v) const { return {v.x * m11 + v.y * m21, v.x * m12 + v.y * m22}; }

  // This transform followed by next.
  TMatrix Then(const TMatrix& n) const {
    return {m11 * n.m11 + m12 * n.m21,      m11 * n.m12 + m12 * n.m22,
            m21 * n.m11 + m22 * n.m21,      m21 * n.m12 + m22 * n.m22,
            dx * n.m11 + dy * n.m21 + n.dx, dx * n.m12 + dy * n.m22 + n.dy};
  }

  double Determinant() const { return m11 * m22 - m12 * m21; }
  // How much lengths grow on average: the square root of the area scale.
  double LinearScale() const { return std::sqrt(std::fabs(Determinant())); }
  bool KeepsAxes() const { return m12 == 0 && m21 == 0; }
  bool IsFinite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(dx) && std::isfinite(dy);
  }
  bool IsInvertible() const { return IsFinite() && Determinant() != 0; }
};

// The path with every point taken through the transform.
TPath MapPath(const TPath& path, const TMatrix& matrix);

// Whether every point lies within the range the canvas is promised.
bool IsDrawablePath(const TPath& path);
bool IsDrawableValue(double value);

}  // namespace dubrel
