// Ellipses and their arcs as cubic Bézier curves, in the y-down coordinates of the records.
#pragma once

#include "graphics/metafile/geometry.h"
#include "platform/canvas.h"

namespace dubrel {

struct TEllipse {
  TPointF center;
  double rx = 0;
  double ry = 0;
};

// The ellipse inscribed in a box given by two opposite corners.
TEllipse InscribedEllipse(const TRectF& box);

// Angles are radians, counter-clockwise as seen on a y-down device, 0 pointing right.
// The angle of the ray from the centre through p, in the ellipse's own parameter.
double EllipseAngle(const TEllipse& ellipse, TPointF p);
TPointF EllipsePoint(const TEllipse& ellipse, double angle);

// Appends the arc from start through sweep (negative: clockwise); the path must already
// stand at the arc's start point. Sweeps beyond a full turn are cut to one.
void AppendArc(TPath& path, const TEllipse& ellipse, double start, double sweep);

}  // namespace dubrel
