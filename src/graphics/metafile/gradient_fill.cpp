// Gradient fills of the playback device context, as bands and triangles of solid colour.
#include "graphics/metafile/device_context.h"

#include <algorithm>

namespace dubrel {

namespace {

constexpr int kMaxBands = 256;
constexpr int kTriangleDepth = 3;  // 4 to the 3 = 64 triangles, each of its centroid's colour

// Point and colour move together; t of 0 gives a, 1 gives b, and 0.5 the midpoint that the
// triangle split uses.
TGradientVertex Mix(const TGradientVertex& a, const TGradientVertex& b, double t) {
  auto lerp = [t](double x, double y) { return x + (y - x) * t; };
  return {{lerp(a.point.x, b.point.x), lerp(a.point.y, b.point.y)},
          lerp(a.red, b.red),
          lerp(a.green, b.green),
          lerp(a.blue, b.blue)};
}

TColor ColorOf(double red, double green, double blue) {
  // Adding 0.5 before the cast rounds to nearest; clamping first keeps the largest sum at 255.5,
  // which still truncates to 255.
  auto channel = [](double c) { return std::uint8_t(std::clamp(c, 0.0, 255.0) + 0.5); };
  return RgbToColor(channel(red), channel(green), channel(blue));
}

}  // namespace

void TDeviceContext::GradientRect(const TGradientVertex& a, const TGradientVertex& b,
                                  bool vertical) {
  if (recording_) return;
  TMatrix m = LogicalToCanvas();
  // Measured as a vector, without the translation, so that bands are counted by canvas length
  // rather than logical length.
  TPointF span = m.MapVector({b.point.x - a.point.x, b.point.y - a.point.y});
  double length = std::fabs(vertical ? span.y : span.x);
  if (!std::isfinite(length)) return;
  // One band is drawn even when the allowance is used up, so the count can fall below zero. A
  // length of 10.2 with plenty left gives 11 bands.
  double most = std::clamp(gradient_pieces_left_, 1, kMaxBands);
  int bands = int(std::clamp(std::ceil(length), 1.0, most));
  gradient_pieces_left_ -= bands;
  for (int i = 0; i < bands; ++i) {
    TGradientVertex colour = Mix(a, b, (i + 0.5) / bands);
    // Each band reaches half into the next, hiding the seams of antialiased edges.
    double from = double(i) / bands, to = std::min(1.0, (i + 1.5) / bands);
    // Only the side along the gradient is interpolated. Of 4 bands, the first covers 0 to 0.375 in
    // the colour at 0.125, and the second paints over it from 0.25 on.
    TRectF band =
        vertical ? TRectF{a.point.x, Mix(a, b, from).point.y, b.point.x, Mix(a, b, to).point.y}
                 : TRectF{Mix(a, b, from).point.x, a.point.y, Mix(a, b, to).point.x, b.point.y};
    TPath path;
    TRectF n = band.Normalized();
    path.AddRect(n.left, n.top, n.right, n.bottom);
    FillSolid(MapPath(path, m), ColorOf(colour.red, colour.green, colour.blue));
  }
}

void TDeviceContext::GradientTriangle(const TGradientVertex& a, const TGradientVertex& b,
                                      const TGradientVertex& c) {
  if (recording_) return;
  TMatrix m = LogicalToCanvas();
  auto fill = [&](auto& self, const TGradientVertex& p, const TGradientVertex& q,
                  const TGradientVertex& r, int depth) -> void {
    if (depth == 0) {
      TPath path;
      path.MoveTo(m.Map(p.point));
      path.LineTo(m.Map(q.point));
      path.LineTo(m.Map(r.point));
      path.Close();
      FillSolid(path, ColorOf((p.red + q.red + r.red) / 3, (p.green + q.green + r.green) / 3,
                              (p.blue + q.blue + r.blue) / 3));
      return;
    }
    // Edge midpoints give three corner triangles and a middle one, so each level multiplies the
    // count by four.
    TGradientVertex pq = Mix(p, q, 0.5), qr = Mix(q, r, 0.5), rp = Mix(r, p, 0.5);
    self(self, p, pq, rp, depth - 1);
    self(self, pq, q, qr, depth - 1);
    self(self, rp, qr, r, depth - 1);
    self(self, pq, qr, rp, depth - 1);
  };
  // With fewer than 64 pieces left, the whole triangle takes one average colour and is charged 1
  // (1 << 0) instead of 64 (1 << 6).
  int depth = gradient_pieces_left_ >= 64 ? kTriangleDepth : 0;
  gradient_pieces_left_ -= 1 << (2 * depth);
  fill(fill, a, b, c, depth);
}

}  // namespace dubrel
