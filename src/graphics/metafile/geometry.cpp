// Path transforms and the coordinate range handed to canvases.
#include "graphics/metafile/geometry.h"

namespace dubrel {

namespace {
// Far beyond any picture; keeps hostile coordinates away from the canvas's fixed-point maths.
constexpr double kMaxCanvasCoordinate = 1e9;
}  // namespace

bool IsDrawableValue(double value) {
  return std::isfinite(value) && std::fabs(value) <= kMaxCanvasCoordinate;
}

TPath MapPath(const TPath& path, const TMatrix& matrix) {
  TPath mapped;
  for (const TPath::Element& e : path.Elements()) {
    switch (e.op) {
      case TPath::Op::MoveTo: mapped.MoveTo(matrix.Map(e.points[0])); break;
      case TPath::Op::LineTo: mapped.LineTo(matrix.Map(e.points[0])); break;
      case TPath::Op::CurveTo:
        mapped.CurveTo(matrix.Map(e.points[0]), matrix.Map(e.points[1]), matrix.Map(e.points[2]));
        break;
      case TPath::Op::Close: mapped.Close(); break;
    }
  }
  return mapped;
}

bool IsDrawablePath(const TPath& path) {
  for (const TPath::Element& e : path.Elements()) {
    int count = e.op == TPath::Op::CurveTo ? 3 : e.op == TPath::Op::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      if (!IsDrawableValue(e.points[i].x) || !IsDrawableValue(e.points[i].y)) return false;
    }
  }
  return true;
}

}  // namespace dubrel
