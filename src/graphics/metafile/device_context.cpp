// Mapping, saved states, shapes, paths, clipping and bitmaps of the playback device context.
#include "graphics/metafile/device_context.h"

#include <algorithm>
#include <numbers>

#include "graphics/metafile/elliptic_arc.h"

namespace dubrel {

namespace {

// Files that save states without restoring them must not grow memory without bound.
constexpr std::size_t kMaxSavedStates = 4096;
// Upper bound, in canvas units, that CanvasPen puts on a pen's width after scaling it by the
// mapping.
constexpr double kMaxPenWidth = 1e5;
constexpr double kPi = std::numbers::pi;

bool IsFinitePoint(TPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Zero is refused as well as NaN and infinity, because PageToDevice divides by the window extent
// and a zero viewport extent would flatten the picture to a line.
bool IsUsableExtent(TPointF e) { return IsFinitePoint(e) && e.x != 0 && e.y != 0; }

// An empty span returns early, since points[0] would not exist. Close adds the edge back to the
// first point, so callers need not repeat it.
TPath ClosedPolygon(std::span<const TPointF> points) {
  TPath path;
  if (points.empty()) return path;
  path.MoveTo(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(points[i]);
  path.Close();
  return path;
}

TPath RectPath(const TRectF& r) {
  TPath path;
  path.AddRect(r.left, r.top, r.right, r.bottom);
  return path;
}

// Coordinates are copied as they stand, so both paths must already be in the same coordinate
// space.
void Append(TPath& to, const TPath& from) {
  for (const TPath::Element& e : from.Elements()) {
    switch (e.op) {
      case TPath::Op::MoveTo: to.MoveTo(e.points[0]); break;
      case TPath::Op::LineTo: to.LineTo(e.points[0]); break;
      case TPath::Op::CurveTo: to.CurveTo(e.points[0], e.points[1], e.points[2]); break;
      case TPath::Op::Close: to.Close(); break;
    }
  }
}

// Appends Bézier segments (three points each) to a path standing at their start.
void AppendBeziers(TPath& path, std::span<const TPointF> points) {
  // One or two leftover points at the end are ignored: 7 points give two curves and the last point
  // is dropped.
  for (std::size_t i = 0; i + 3 <= points.size(); i += 3) {
    path.CurveTo(points[i], points[i + 1], points[i + 2]);
  }
}

}  // namespace

TDeviceContext::TDeviceContext(TCanvas& canvas, const TDeviceSetup& setup)
    : canvas_(canvas), setup_(setup) {}

TDeviceContext::~TDeviceContext() {
  // Balances the Save made in EnsureClip, so the canvas goes back to its owner without a state
  // left on its stack.
  if (clip_saved_) canvas_.Restore();
}

// ---- Mapping

void TDeviceContext::SetMapMode(int mode) {
  // An unknown mode leaves both the mode and the extents as they were.
  if (mode < gdi::kMmText || mode > gdi::kMmAnisotropic) return;
  state_.map_mode = mode;
  // Logical units per millimetre for the metric modes; an inch is 25.4 mm, so the inch-based modes
  // divide by that, as with 1440 twips per inch.
  double units_per_mm = 0;
  switch (mode) {
    case gdi::kMmLoMetric: units_per_mm = 10; break;
    case gdi::kMmHiMetric: units_per_mm = 100; break;
    case gdi::kMmLoEnglish: units_per_mm = 100 / 25.4; break;
    case gdi::kMmHiEnglish: units_per_mm = 1000 / 25.4; break;
    case gdi::kMmTwips: units_per_mm = 1440 / 25.4; break;
    // One logical unit becomes one device pixel. The origins are left alone, here as in the other
    // modes.
    case gdi::kMmText: state_.window_ext = state_.viewport_ext = {1, 1}; return;
    default:  // the free modes keep the extents in force
      return;
  }
  // As the system does: the window spans the device's size in the mode's units, the
  // viewport its pixels, upwards.
  state_.window_ext = {setup_.device_millimetres.x * units_per_mm,
                       setup_.device_millimetres.y * units_per_mm};
  // The negative y makes logical y grow upwards. With a device of 1280 pixels over 320 mm,
  // LoMetric sets the window to 3200 units, so 100 units (10 mm) cover 40 pixels.
  state_.viewport_ext = {setup_.device_pixels.x, -setup_.device_pixels.y};
}

void TDeviceContext::SetWindowOrg(TPointF origin) {
  if (IsFinitePoint(origin)) state_.window_org = origin;
}

void TDeviceContext::SetViewportOrg(TPointF origin) {
  if (IsFinitePoint(origin)) state_.viewport_org = origin;
}

void TDeviceContext::SetWindowExt(TPointF extent) {
  // In the fixed modes the extents belong to SetMapMode, so a record that sets them is ignored.
  // ScaleWindowExt goes through here and obeys the same rule.
  bool free_mode = state_.map_mode == gdi::kMmIsotropic || state_.map_mode == gdi::kMmAnisotropic;
  if (free_mode && IsUsableExtent(extent)) state_.window_ext = extent;
}

void TDeviceContext::SetViewportExt(TPointF extent) {
  bool free_mode = state_.map_mode == gdi::kMmIsotropic || state_.map_mode == gdi::kMmAnisotropic;
  if (free_mode && IsUsableExtent(extent)) state_.viewport_ext = extent;
}

void TDeviceContext::OffsetWindowOrg(TPointF d) {
  // Going through the setter means that a sum which overflows to infinity is dropped and the old
  // origin stays.
  SetWindowOrg({state_.window_org.x + d.x, state_.window_org.y + d.y});
}

void TDeviceContext::OffsetViewportOrg(TPointF d) {
  SetViewportOrg({state_.viewport_org.x + d.x, state_.viewport_org.y + d.y});
}

void TDeviceContext::ScaleWindowExt(double xn, double xd, double yn, double yd) {
  // Guards the divisions below. A zero numerator gives a zero extent, which SetWindowExt then
  // refuses.
  if (xd == 0 || yd == 0) return;
  SetWindowExt({state_.window_ext.x * xn / xd, state_.window_ext.y * yn / yd});
}

void TDeviceContext::ScaleViewportExt(double xn, double xd, double yn, double yd) {
  if (xd == 0 || yd == 0) return;
  SetViewportExt({state_.viewport_ext.x * xn / xd, state_.viewport_ext.y * yn / yd});
}

void TDeviceContext::SetWorldTransform(const TMatrix& matrix) {
  if (matrix.IsFinite()) state_.world = matrix;
}

void TDeviceContext::ModifyWorldTransform(const TMatrix& matrix, int mode) {
  // Starts as the identity, which mode 1 leaves as it is. Modes 2 and 3 differ only in order: 2
  // puts the new matrix before the current world transform, 3 after it.
  TMatrix result;
  switch (mode) {
    case 1: break;                                      // identity
    case 2: result = matrix.Then(state_.world); break;  // the new transform applies first
    case 3: result = state_.world.Then(matrix); break;
    case 4: result = matrix; break;
    default: return;
  }
  // Checked on the result rather than the argument, because the product of two finite matrices can
  // still overflow.
  if (result.IsFinite()) state_.world = result;
}

// Computes device = (logical - window_org) * scale + viewport_org, folded into one matrix. With
// window extent 200, viewport extent 100, window origin 50 and viewport origin 10, the scale is
// 0.5 and the offset -15, so logical 150 lands on 60.
TMatrix TDeviceContext::PageToDevice() const {
  double sx = state_.viewport_ext.x / state_.window_ext.x;
  double sy = state_.viewport_ext.y / state_.window_ext.y;
  // Isotropic mode uses the smaller scale on both axes but keeps each axis's direction: 2 and -0.5
  // become 0.5 and -0.5. The stored extents are not changed, so later scaling starts from the
  // values the records set.
  if (state_.map_mode == gdi::kMmIsotropic) {
    double s = std::min(std::fabs(sx), std::fabs(sy));
    sx = std::copysign(s, sx);
    sy = std::copysign(s, sy);
  }
  return {sx,
          0,
          0,
          sy,
          state_.viewport_org.x - state_.window_org.x * sx,
          state_.viewport_org.y - state_.window_org.y * sy};
}

TMatrix TDeviceContext::LogicalToCanvas() const {
  // Then applies its left side first, so a point passes through world, page and device mapping in
  // that order. The matrix is built afresh on each call and needs no invalidation when the state
  // changes.
  return state_.world.Then(PageToDevice()).Then(setup_.device_to_canvas);
}

// ---- Saved states

void TDeviceContext::SaveState() {
  // At the limit further saves are ignored. The copy takes in the current position and the clip,
  // but not the path being recorded, which lives outside TDcState.
  if (saved_.size() < kMaxSavedStates) saved_.push_back(state_);
}

void TDeviceContext::RestoreState(int which) {
  std::size_t keep;
  if (which < 0) {
    // Widened to 64 bits before negating, because the lowest int has no positive counterpart. With
    // 5 states saved, -2 gives keep = 3: the fourth state is restored and three remain.
    std::size_t back = std::size_t(-std::int64_t(which));
    if (back > saved_.size()) return;
    keep = saved_.size() - back;
  } else if (which > 0 && std::size_t(which) <= saved_.size()) {
    // Positive numbers count from 1 at the oldest state, so 2 restores saved_[1] and leaves one
    // state on the stack.
    keep = std::size_t(which) - 1;
  } else {
    return;
  }
  // Copied out before the resize destroys it. The restored entry and the later ones go away, so it
  // cannot be restored twice. The canvas keeps its old clip until the next drawing call reaches
  // EnsureClip.
  state_ = saved_[keep];
  saved_.resize(keep);
}

// ---- Pens, brushes, clip

std::optional<TPen> TDeviceContext::CanvasPen() const {
  // No value means that no outline is drawn; PaintCanvas then skips the stroke.
  const gdi::TPenObject& p = state_.pen;
  TPen pen;
  switch (p.style & gdi::kPsStyleMask) {
    case gdi::kPsNull: return std::nullopt;
    case gdi::kPsDash: pen.style = TPenStyle::Dash; break;
    case gdi::kPsDot:
    case gdi::kPsAlternate: pen.style = TPenStyle::Dot; break;
    case gdi::kPsDashDot: pen.style = TPenStyle::DashDot; break;
    case gdi::kPsDashDotDot: pen.style = TPenStyle::DashDotDot; break;
    default: pen.style = TPenStyle::Solid; break;
  }
  pen.color = p.color;
  // A cosmetic pen stays one canvas unit wide at any scale; other widths are logical and follow
  // the mapping.
  double width = p.cosmetic ? 1 : p.width * LogicalToCanvas().LinearScale();
  // Finiteness is tested first because clamp would let a NaN through.
  pen.width = std::isfinite(width) ? std::clamp(width, 0.0, kMaxPenWidth) : 1;
  switch (p.style & gdi::kPsEndCapMask) {
    case gdi::kPsEndCapSquare: pen.cap = TLineCap::Square; break;
    case gdi::kPsEndCapFlat: pen.cap = TLineCap::Flat; break;
    default: pen.cap = TLineCap::Round; break;
  }
  switch (p.style & gdi::kPsJoinMask) {
    case gdi::kPsJoinBevel: pen.join = TLineJoin::Bevel; break;
    case gdi::kPsJoinMiter: pen.join = TLineJoin::Miter; break;
    default: pen.join = TLineJoin::Round; break;
  }
  pen.miter_limit = state_.miter_limit;
  return pen;
}

std::optional<TBrush> TDeviceContext::CanvasBrush(const gdi::TBrushObject& b) const {
  TBrush brush;
  brush.color = b.color;
  switch (b.kind) {
    case gdi::TBrushObject::Kind::Null: return std::nullopt;
    case gdi::TBrushObject::Kind::Solid: brush.kind = TBrush::Kind::Solid; break;
    case gdi::TBrushObject::Kind::Hatched:
      brush.kind = TBrush::Kind::Hatched;
      brush.hatch = b.hatch;
      // Background mode and colour matter for hatched brushes alone, where they decide whether the
      // gaps between the hatch lines are painted.
      brush.opaque_background = state_.background_mode == gdi::kOpaque;
      brush.background = state_.background_color;
      break;
    case gdi::TBrushObject::Kind::Pattern:
      // A pattern brush without a usable bitmap counts as no brush, so the fill is skipped.
      if (!b.pattern || b.pattern->Empty()) return std::nullopt;
      brush.kind = TBrush::Kind::Pattern;
      // The brush gets a raw pointer without a share in ownership, so the brush object it came
      // from must outlive the drawing call.
      brush.pattern = b.pattern.get();
      break;
  }
  return brush;
}

TFillRule TDeviceContext::FillRule() const {
  return state_.fill_mode == gdi::kWinding ? TFillRule::Winding : TFillRule::EvenOdd;
}

void TDeviceContext::EnsureClip() {
  // Compares the shared link, not the shapes, so a run of drawing calls under one clip leaves the
  // canvas state alone.
  if (applied_.SameAs(state_.clip)) return;
  // The previous clip is taken back before another is set, so at most one saved canvas state is
  // outstanding. An unlimited clip needs none.
  if (clip_saved_) {
    canvas_.Restore();
    clip_saved_ = false;
  }
  if (!state_.clip.Unlimited()) {
    canvas_.Save();
    clip_saved_ = true;
    state_.clip.ApplyTo(canvas_, setup_.area);
  }
  applied_ = state_.clip;
}

bool TDeviceContext::ClippedAway() {
  // Tested before EnsureClip, so a clip that hides everything costs no canvas calls.
  if (state_.clip.Empty()) return true;
  EnsureClip();
  return false;
}

// ---- Painting

void TDeviceContext::PaintCanvas(const TPath& path, const std::optional<TBrush>& brush, bool stroke,
                                 TFillRule rule) {
  // ClippedAway comes last because it may change the canvas's clip; a path with nothing to draw
  // should not cause that. The path must already be in canvas coordinates.
  if (path.Empty() || !IsDrawablePath(path) || ClippedAway()) return;
  // Filled before stroked, so that the outline lies on top of the interior.
  if (brush) canvas_.FillPath(path, *brush, rule);
  if (stroke) {
    if (auto pen = CanvasPen()) canvas_.StrokePath(path, *pen);
  }
}

void TDeviceContext::Paint(const TPath& logical, bool fill, bool stroke, TFillRule rule) {
  // Mapped at the time of the call, also while recording, so later changes of the mapping do not
  // move figures already in the path.
  TPath path = MapPath(logical, LogicalToCanvas());
  // While recording, fill, stroke and rule are ignored; pen, brush and fill mode are read when the
  // finished path is painted.
  if (recording_) {
    Append(path_, path);
    bool closed = !path.Empty() && path.Elements().back().op == TPath::Op::Close;
    figure_open_ = !closed && !path.Empty();
    // These figures do not end at the current position, so the next LineTo must begin a new figure
    // instead of continuing this one.
    at_position_ = false;
    return;
  }
  PaintCanvas(path, fill ? CanvasBrush(state_.brush) : std::nullopt, stroke, rule);
}

// The segments come without a MoveTo; it is supplied here from the current position. Callers pass
// the logical end point, which becomes the new position whether recording or drawing.
void TDeviceContext::PaintFromPosition(const TPath& segments, TPointF end) {
  TMatrix m = LogicalToCanvas();
  if (recording_) {
    // A new figure is begun just when the path does not already end at the current position.
    // Consecutive LineTo calls thus form one joined figure that CloseFigure can close.
    if (!at_position_) path_.MoveTo(m.Map(state_.position));
    Append(path_, MapPath(segments, m));
    figure_open_ = at_position_ = true;
  } else {
    TPath path;
    path.MoveTo(m.Map(state_.position));
    Append(path, MapPath(segments, m));
    PaintCanvas(path, std::nullopt, true, TFillRule::Winding);
  }
  state_.position = end;
}

void TDeviceContext::MoveTo(TPointF p) {
  state_.position = p;
  // Nothing is added to the path yet, so several moves in a row leave no empty figures;
  // PaintFromPosition adds the MoveTo when a line follows.
  at_position_ = false;
}

void TDeviceContext::LineTo(TPointF p) {
  TPath segment;
  segment.LineTo(p);
  PaintFromPosition(segment, p);
}

void TDeviceContext::Polyline(std::span<const TPointF> points) {
  // Takes its start from the first point and neither reads nor moves the current position, unlike
  // PolylineTo.
  if (points.size() < 2) return;
  TPath path;
  path.MoveTo(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(points[i]);
  Paint(path, false, true, TFillRule::Winding);
}

void TDeviceContext::PolylineTo(std::span<const TPointF> points) {
  if (points.empty()) return;
  TPath segments;
  for (TPointF p : points) segments.LineTo(p);
  PaintFromPosition(segments, points.back());
}

void TDeviceContext::PolyBezier(std::span<const TPointF> points) {
  // One start point and at least one full group of three.
  if (points.size() < 4) return;
  TPath path;
  path.MoveTo(points[0]);
  AppendBeziers(path, points.subspan(1));
  Paint(path, false, true, TFillRule::Winding);
}

void TDeviceContext::PolyBezierTo(std::span<const TPointF> points) {
  if (points.size() < 3) return;
  TPath segments;
  AppendBeziers(segments, points);
  // The index of the last point that AppendBeziers uses. With 8 points it is 8 / 3 * 3 - 1 = 5,
  // the end of the second curve; points 6 and 7 are ignored.
  PaintFromPosition(segments, points[points.size() / 3 * 3 - 1]);
}

void TDeviceContext::PolyDraw(std::span<const TPointF> points,
                              std::span<const std::uint8_t> types) {
  constexpr std::uint8_t kClose = 1, kLine = 2, kBezier = 4, kMove = 6;
  TPath path;
  TPointF start = state_.position;
  // The run starts at the current position, so a list that opens with a line connects to it.
  path.MoveTo(start);
  for (std::size_t i = 0; i < points.size() && i < types.size(); ++i) {
    // Clears the closing bit to leave the bare type: 3 becomes 2, a line that also closes the
    // figure.
    std::uint8_t type = types[i] & ~kClose;
    if (type == kMove) {
      path.MoveTo(points[i]);
      start = points[i];
    } else if (type == kLine) {
      path.LineTo(points[i]);
    } else if (type == kBezier && i + 2 < points.size()) {
      path.CurveTo(points[i], points[i + 1], points[i + 2]);
      i += 2;
    } else {
      return;  // a malformed type list draws nothing, as the system refuses it
    }
    if (types[i] & kClose) {
      path.Close();
      path.MoveTo(start);
    }
    state_.position = points[i];
  }
  Paint(path, false, true, TFillRule::Winding);
}

void TDeviceContext::Polygon(std::span<const TPointF> points) {
  if (points.size() < 2) return;
  Paint(ClosedPolygon(points), true, true, FillRule());
}

void TDeviceContext::PolyPolygon(std::span<const TPointF> points,
                                 std::span<const std::uint32_t> counts) {
  TPath path;
  std::size_t at = 0;
  for (std::uint32_t count : counts) {
    // Compares with the points left instead of adding to at, so a huge count cannot wrap around.
    // With 10 points and counts 4, 5, 3, the third asks for more than the one left; the loop stops
    // and the first two polygons are still painted.
    if (count > points.size() - at) break;
    // Counts of 0 and 1 draw nothing, but their points are still stepped over so that later
    // polygons stay aligned.
    if (count >= 2) Append(path, ClosedPolygon(points.subspan(at, count)));
    at += count;
  }
  // Painted as one path, so the fill rule works across the polygons and an inner one can cut a
  // hole in an outer one.
  Paint(path, true, true, FillRule());
}

void TDeviceContext::PolyPolyline(std::span<const TPointF> points,
                                  std::span<const std::uint32_t> counts) {
  std::size_t at = 0;
  for (std::uint32_t count : counts) {
    if (count > points.size() - at) break;
    // Separate strokes suffice here, since open lines have no shared interior.
    Polyline(points.subspan(at, count));
    at += count;
  }
}

void TDeviceContext::Rectangle(const TRectF& box) {
  Paint(RectPath(box.Normalized()), true, true, TFillRule::Winding);
}

void TDeviceContext::RoundRect(const TRectF& box, TPointF corner) {
  TRectF b = box.Normalized();
  // corner holds the full width and height of the corner ellipse, hence the halving. The radius
  // stops at half the box: a corner 300 wide on a box 100 wide gives 50.
  double rx = std::min(std::fabs(corner.x) / 2, b.Width() / 2);
  double ry = std::min(std::fabs(corner.y) / 2, b.Height() / 2);
  // Written as a negation so that a NaN radius also falls back to the plain rectangle.
  if (!(rx > 0 && ry > 0)) {
    Rectangle(b);
    return;
  }
  // Corner ellipses, counter-clockwise from the top-right one.
  TPath path;
  // Starts on the right edge just below the top corner. Quarter arcs alternate with the top, left
  // and bottom sides, and Close draws the right side.
  path.MoveTo({b.right, b.top + ry});
  AppendArc(path, {{b.right - rx, b.top + ry}, rx, ry}, 0, kPi / 2);
  path.LineTo({b.left + rx, b.top});
  AppendArc(path, {{b.left + rx, b.top + ry}, rx, ry}, kPi / 2, kPi / 2);
  path.LineTo({b.left, b.bottom - ry});
  AppendArc(path, {{b.left + rx, b.bottom - ry}, rx, ry}, kPi, kPi / 2);
  path.LineTo({b.right - rx, b.bottom});
  AppendArc(path, {{b.right - rx, b.bottom - ry}, rx, ry}, 3 * kPi / 2, kPi / 2);
  path.Close();
  Paint(path, true, true, TFillRule::Winding);
}

void TDeviceContext::Ellipse(const TRectF& box) {
  TEllipse e = InscribedEllipse(box);
  TPath path;
  path.MoveTo(EllipsePoint(e, 0));
  AppendArc(path, e, 0, 2 * kPi);
  path.Close();
  Paint(path, true, true, TFillRule::Winding);
}

void TDeviceContext::Arc(TArcKind kind, const TRectF& box, TPointF start, TPointF end) {
  TEllipse e = InscribedEllipse(box);
  double a = EllipseAngle(e, start);
  double b = EllipseAngle(e, end);
  // Adding two full turns keeps the fmod operand positive when the difference is negative. From 90
  // to 0 degrees this gives 270 degrees counter-clockwise, or -90 clockwise.
  double sweep = state_.clockwise_arcs ? -std::fmod(a - b + 4 * kPi, 2 * kPi)
                                       : std::fmod(b - a + 4 * kPi, 2 * kPi);
  if (sweep == 0) sweep = state_.clockwise_arcs ? -2 * kPi : 2 * kPi;  // same radial: full turn
  TPointF from = EllipsePoint(e, a);
  TPath path;
  switch (kind) {
    case TArcKind::ArcTo: {
      // Begins with a LineTo and no MoveTo, so PaintFromPosition draws a line from the current
      // position to the arc's start. The other kinds leave the position alone.
      path.LineTo(from);
      AppendArc(path, e, a, sweep);
      PaintFromPosition(path, EllipsePoint(e, a + sweep));
      return;
    }
    case TArcKind::Arc:
      path.MoveTo(from);
      AppendArc(path, e, a, sweep);
      Paint(path, false, true, TFillRule::Winding);
      return;
    case TArcKind::Chord:
      path.MoveTo(from);
      AppendArc(path, e, a, sweep);
      break;
    case TArcKind::Pie:
      path.MoveTo(e.center);
      path.LineTo(from);
      AppendArc(path, e, a, sweep);
      break;
  }
  // For a chord this joins the two ends of the arc; for a pie it returns to the centre.
  path.Close();
  Paint(path, true, true, TFillRule::Winding);
}

void TDeviceContext::AngleArc(TPointF center, double radius, double start_degrees,
                              double sweep_degrees) {
  double start = start_degrees * kPi / 180;
  double sweep = sweep_degrees * kPi / 180;
  if (!std::isfinite(start) || !std::isfinite(sweep)) return;
  TEllipse e{center, radius, radius};
  TPath path;
  path.LineTo(EllipsePoint(e, start));
  AppendArc(path, e, start, sweep);
  // The end point takes at most one full turn into account: a sweep of 450 degrees leaves the
  // position back at the start angle.
  PaintFromPosition(path, EllipsePoint(e, start + std::clamp(sweep, -2 * kPi, 2 * kPi)));
}

void TDeviceContext::SetPixel(TPointF p, TColor color) {
  if (recording_) return;
  TPointF c = LogicalToCanvas().Map(p);
  TPath path;
  // Snaps to a cell of one canvas unit, whatever the scale: a point mapped to (10.7, 3.2) fills 10
  // to 11 by 3 to 4.
  path.AddRect(std::floor(c.x), std::floor(c.y), std::floor(c.x) + 1, std::floor(c.y) + 1);
  TBrush brush;
  brush.color = color;
  PaintCanvas(path, brush, false, TFillRule::Winding);
}

// ---- Paths

void TDeviceContext::BeginPath() {
  // Any earlier path is discarded. The current position stays, and the first line recorded adds a
  // MoveTo to it.
  path_ = TPath();
  recording_ = true;
  figure_open_ = at_position_ = false;
}

// The path is kept for the fill, stroke or clip call that follows.
void TDeviceContext::EndPath() { recording_ = false; }

void TDeviceContext::AbortPath() {
  path_ = TPath();
  recording_ = false;
}

void TDeviceContext::CloseFigure() {
  if (!recording_ || !figure_open_) return;
  path_.Close();
  // Closing does not move the current position, so the next line starts a new figure from there.
  figure_open_ = at_position_ = false;
}

void TDeviceContext::FillPath() {
  recording_ = false;
  // The path is already in canvas coordinates, so it goes straight to PaintCanvas; Paint would map
  // it a second time.
  PaintCanvas(path_, CanvasBrush(state_.brush), false, FillRule());
  // Painting uses the path up, so a second call finds it empty and draws nothing.
  path_ = TPath();
}

void TDeviceContext::StrokePath() {
  recording_ = false;
  PaintCanvas(path_, std::nullopt, true, FillRule());
  path_ = TPath();
}

void TDeviceContext::StrokeAndFillPath() {
  recording_ = false;
  PaintCanvas(path_, CanvasBrush(state_.brush), true, FillRule());
  path_ = TPath();
}

void TDeviceContext::SelectClipPath(int mode) {
  recording_ = false;
  state_.clip.Combine(mode, TClipShape::Path(std::move(path_), FillRule()), setup_.area);
  // The path was moved from above; assigning a fresh one puts it in a known empty state.
  path_ = TPath();
}

// ---- Clipping and regions

void TDeviceContext::IntersectClipRect(const TRectF& box) {
  TMatrix m = LogicalToCanvas();
  TRectF b = box.Normalized();
  // When the axes are kept the box stays a rectangle and two corners describe it; TClipShape::Rect
  // puts them in order if the mapping flips. Otherwise the mapped outline is needed.
  if (m.KeepsAxes()) {
    TPointF a = m.Map({b.left, b.top}), c = m.Map({b.right, b.bottom});
    state_.clip.Intersect(TClipShape::Rect({a.x, a.y, c.x, c.y}));
  } else {
    state_.clip.Intersect(TClipShape::Path(MapPath(RectPath(b), m), TFillRule::Winding));
  }
}

void TDeviceContext::ExcludeClipRect(const TRectF& box) {
  state_.clip.Combine(
      gdi::kRgnDiff,
      TClipShape::Path(MapPath(RectPath(box.Normalized()), LogicalToCanvas()), TFillRule::Winding),
      setup_.area);
}

void TDeviceContext::OffsetClip(TPointF delta) {
  // Mapped as a vector so that the origins do not count. The clip is held in canvas coordinates,
  // and a non-finite offset leaves it alone.
  TPointF d = LogicalToCanvas().MapVector(delta);
  if (IsFinitePoint(d)) state_.clip.Translate(d);
}

TPath TDeviceContext::RegionPath(const gdi::TRegionObject& region, bool device_units) const {
  // Regions in device units bypass the world and page mapping.
  TMatrix m = device_units ? setup_.device_to_canvas : LogicalToCanvas();
  TPath path;
  // The rectangles become separate figures of one path. Callers fill it by the winding rule, since
  // under the even-odd rule overlapping rectangles would cancel out.
  for (const TRect& r : region.rects) {
    Append(
        path,
        MapPath(RectPath({double(r.left), double(r.top), double(r.right), double(r.bottom)}), m));
  }
  return path;
}

void TDeviceContext::SelectClipRegion(const gdi::TRegionObject* region, int mode,
                                      bool device_units) {
  // A null region and a region without rectangles differ: the first is passed on as no shape, the
  // second below as an empty rectangle.
  if (!region) {
    state_.clip.Combine(mode, std::nullopt, setup_.area);
    return;
  }
  TMatrix m = device_units ? setup_.device_to_canvas : LogicalToCanvas();
  std::optional<TClipShape> shape;
  if (region->rects.size() == 1 && m.KeepsAxes()) {
    const TRect& r = region->rects[0];
    TPointF a = m.Map({double(r.left), double(r.top)});
    TPointF c = m.Map({double(r.right), double(r.bottom)});
    shape = TClipShape::Rect({a.x, a.y, c.x, c.y});
  } else {
    // An empty region clips everything away.
    shape = region->rects.empty()
                ? TClipShape::Rect({})
                : TClipShape::Path(RegionPath(*region, device_units), TFillRule::Winding);
  }
  state_.clip.Combine(mode, shape, setup_.area);
}

void TDeviceContext::FillRegion(const gdi::TRegionObject& region, const gdi::TBrushObject& brush,
                                bool device_units) {
  if (recording_) return;
  PaintCanvas(RegionPath(region, device_units), CanvasBrush(brush), false, TFillRule::Winding);
}

// ---- Bitmaps

void TDeviceContext::PlaceBitmap(const TImageData& image, const TRect& source, TPointF origin,
                                 TPointF size) {
  if (recording_ || image.Empty()) return;
  // Mirroring source extents mirror the destination instead.
  TRect src = source;
  // A source from 10 to 0 drawn at x 100 with width 50 becomes 0 to 10 at x 150 with width -50;
  // the negative size carries the mirroring to the canvas.
  if (src.right < src.left) {
    std::swap(src.left, src.right);
    origin.x += size.x;
    size.x = -size.x;
  }
  if (src.bottom < src.top) {
    std::swap(src.top, src.bottom);
    origin.y += size.y;
    size.y = -size.y;
  }
  // Must come before the scale factors, which divide by the source's width and height.
  if (src.IsEmpty()) return;
  // The part of the source outside the bitmap draws nothing; shrink the destination with it.
  TRect inside = src.Intersection({0, 0, image.Width(), image.Height()});
  if (inside.IsEmpty()) return;
  // Destination units per source pixel. A source from -5 to 15 stretched to 100 gives 5; with only
  // 0 to 15 inside the bitmap, the origin moves by 25 and the width shrinks to 75.
  double kx = size.x / src.Width(), ky = size.y / src.Height();
  origin = {origin.x + (inside.left - src.left) * kx, origin.y + (inside.top - src.top) * ky};
  size = {inside.Width() * kx, inside.Height() * ky};
  if (!IsDrawableValue(origin.x) || !IsDrawableValue(origin.y) || !IsDrawableValue(size.x) ||
      !IsDrawableValue(size.y) || size.x == 0 || size.y == 0 || ClippedAway()) {
    return;
  }
  canvas_.DrawImageScaled(image, inside, origin.x, origin.y, size.x, size.y);
}

void TDeviceContext::DrawBitmap(const TImageData& image, const TRect& source, const TRectF& dest) {
  TMatrix m = LogicalToCanvas();
  // The size is the difference of two mapped corners and may be negative, so a mapping that flips
  // an axis mirrors the bitmap.
  TPointF a = m.Map({dest.left, dest.top}), b = m.Map({dest.right, dest.bottom});
  PlaceBitmap(image, source, a, {b.x - a.x, b.y - a.y});
}

void TDeviceContext::DrawBitmapUnscaled(const TImageData& image, const TRect& source,
                                        TPointF dest) {
  TPointF a = LogicalToCanvas().Map(dest);
  // Just the device-to-canvas scale applies to the size; the world and page mapping affect the
  // position alone.
  TPointF size =
      setup_.device_to_canvas.MapVector({double(source.Width()), double(source.Height())});
  PlaceBitmap(image, source, a, size);
}

void TDeviceContext::PatBlt(const TRectF& dest, std::uint32_t rop) {
  if (recording_) return;
  // Stays empty for raster operations other than the three below, and for a null brush, so nothing
  // is painted.
  std::optional<TBrush> brush;
  if (rop == gdi::kPatCopy) {
    brush = CanvasBrush(state_.brush);
  } else if (rop == gdi::kBlackness || rop == gdi::kWhiteness) {
    brush = TBrush{};
    brush->color = rop == gdi::kBlackness ? clBlack : clWhite;
  }
  if (brush) {
    PaintCanvas(MapPath(RectPath(dest.Normalized()), LogicalToCanvas()), brush, false,
                TFillRule::Winding);
  }
}

// Expects canvas coordinates and does not look at recording_, so a caller must do both the mapping
// and that check.
void TDeviceContext::FillSolid(const TPath& path, TColor color) {
  TBrush brush;
  brush.color = color;
  PaintCanvas(path, brush, false, TFillRule::Winding);
}

}  // namespace dubrel
