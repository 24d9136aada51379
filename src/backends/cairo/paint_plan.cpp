// A paint traced, then split by what each part of the screen shows last.
#include "backends/cairo/paint_plan.h"

#include <cairo.h>

#include <utility>

#include "backends/cairo/cairo_handles.h"
#include "backends/cairo/pango_text.h"

namespace dubrel {

namespace {

using TRegion = TCairoPtr<cairo_region_t>;

cairo_rectangle_int_t CairoRect(const TRect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

TRegion RegionOf(const TRect& r) {
  const cairo_rectangle_int_t rect = CairoRect(r);
  // An empty rectangle may have a negative width or height, which cairo must not be given.
  return TRegion(r.IsEmpty() ? cairo_region_create() : cairo_region_create_rectangle(&rect));
}

// The rectangles of a cairo region do not overlap, so no pixel is listed twice.
std::vector<TRect> RectsOf(const cairo_region_t* region) {
  std::vector<TRect> rects(std::size_t(cairo_region_num_rectangles(region)));
  for (std::size_t i = 0; i < rects.size(); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, int(i), &r);
    rects[i] = Bounds(r.x, r.y, r.width, r.height);
  }
  return rects;
}

// The pixel that the drawings before op leave under all of it, if they leave one colour.
std::uint32_t Beneath(std::vector<TPaintTrace::TOp>::const_iterator op,
                      const std::vector<TPaintTrace::TOp>& ops) {
  // Walks down from op, and the first drawing that meets it decides. A line crossing op just above
  // a full background gives 0, though the background alone would give its colour.
  for (auto below = op; below != ops.begin();) {
    --below;
    if (!below->bounds.Intersects(op->bounds)) continue;
    const bool covers = below->bounds.Intersection(op->bounds) == op->bounds;
    return below->fills && covers ? below->fill : 0;
  }
  return 0;
}

// Edges count as touching, even a shared corner: a box ending at 10, 10 touches one that starts
// there.
bool Touch(const TRect& a, const TRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

TPaintTrace::TPaintTrace(const TDeviceScale& scale, const TRect& area)
    : scale_(scale), area_(area), clip_{area, true} {}

void TPaintTrace::Save() { saved_.push_back(clip_); }

void TPaintTrace::Restore() {
  // As a canvas ignores a restore without a save.
  if (saved_.empty()) return;
  // Brings back the rectangular flag along with the bounds, which ends the effect of a path clip.
  clip_ = saved_.back();
  saved_.pop_back();
}

void TPaintTrace::ClipRect(const TRect& rect) {
  // Clips only ever narrow, and the flag is left alone: a rectangle inside a path clip does not
  // make the clip rectangular again.
  clip_.bounds = clip_.bounds.Intersection(scale_.ToDevice(rect));
}

// No smaller than it was, as far as is known here.
void TPaintTrace::ClipPath(const TPath&, TFillRule) { clip_.rectangular = false; }

void TPaintTrace::FillRect(const TRect& rect, TColor color) {
  Add(clip_.bounds.Intersection(scale_.ToDevice(rect)));
  ops_.back().fills = true;
  ops_.back().fill = OpaquePixel(ColorToRgb(color));
}

void TPaintTrace::DrawImage(const TImageData& image, int x, int y) {
  if (image.Empty()) return;
  // The size is converted apart from the corner, so it does not vary with where the picture is
  // placed.
  const TRect placed = {scale_.ToDevice(x), scale_.ToDevice(y),
                        scale_.ToDevice(x) + scale_.ToDevice(image.Width()),
                        scale_.ToDevice(y) + scale_.ToDevice(image.Height())};
  Add(clip_.bounds.Intersection(placed));
  // Under a path clip the drawing stays an op without a picture, which SplitPaint leaves to be
  // composed.
  if (clip_.rectangular) {
    ops_.back().picture = &image;
    ops_.back().origin = {x, y};
  }
}

void TPaintTrace::DrawImageScaled(const TImageData&, const TRect&, double, double, double, double) {
  // The whole clip stands for a reach that is not worked out. Too large a reach only means more
  // composing; too small a one would let a picture go straight to the screen over something drawn
  // later.
  Add(clip_.bounds);
}

void TPaintTrace::FillPath(const TPath&, const TBrush&, TFillRule) { Add(clip_.bounds); }

void TPaintTrace::StrokePath(const TPath&, const TPen&) { Add(clip_.bounds); }

TTextExtent TPaintTrace::MeasureText(std::string_view utf8, const TTextFont& font) {
  // Measured for real and not noted as an op, so that painting code which depends on text sizes
  // gets true ones while being traced.
  return TPangoTextRun(utf8, font).Extent();
}

void TPaintTrace::DrawText(TPointF, double, std::string_view, const TTextFont&, TColor) {
  Add(clip_.bounds);
}

void TPaintTrace::DrawLabelText(int, int, const TLabelText&, const TFont&, TColor) {
  Add(clip_.bounds);
}

TPaintSplit SplitPaint(const TPaintTrace& trace) {
  TPaintSplit split;
  // From the top of the stack down: a picture's part that nothing later reaches is what
  // the screen shows there.
  TRegion later(cairo_region_create());
  // Starts as the whole area and loses each part shown directly, so pixels that no drawing reaches
  // are composed too.
  TRegion composed = RegionOf(trace.Area());
  const std::vector<TPaintTrace::TOp>& ops = trace.Ops();
  for (auto op = ops.rbegin(); op != ops.rend(); ++op) {
    if (op->bounds.IsEmpty()) continue;
    const cairo_rectangle_int_t bounds = CairoRect(op->bounds);
    if (op->picture) {
      TRegion shown = RegionOf(op->bounds);
      cairo_region_subtract(shown.get(), later.get());
      if (!cairo_region_is_empty(shown.get())) {
        cairo_region_subtract(composed.get(), shown.get());
        // The split points into the trace's ops, so the trace must outlive it and take no more
        // drawings. A reverse iterator's base is one past its element, hence the step back.
        split.direct.push_back({&*op, RectsOf(shown.get()), Beneath(op.base() - 1, ops)});
      }
    }
    // Pictures count here as well, so direct parts never overlap: a picture over 10 to 50 both
    // ways, under a later drawing over 40 to 100, keeps all but its 10 by 10 corner.
    cairo_region_union_rectangle(later.get(), &bounds);
  }
  split.composed = RectsOf(composed.get());
  return split;
}

std::vector<TRectGroup> TouchingGroups(const std::vector<TRect>& rects) {
  std::vector<TRectGroup> groups;
  for (const TRect& rect : rects) {
    TRectGroup joined{rect, {rect}};
    // Every group this one touches is merged into it, until none is left touching.
    for (bool merged = true; merged;) {
      merged = false;
      for (auto group = groups.begin(); group != groups.end(); ++group) {
        // Boxes are compared, not the rectangles in them, so the groups returned have boxes that
        // do not touch each other.
        if (!Touch(group->box, joined.box)) continue;
        joined.box = joined.box.Union(group->box);
        joined.rects.insert(joined.rects.end(), group->rects.begin(), group->rects.end());
        groups.erase(group);
        merged = true;
        // Erasing invalidates the iterators, and the grown box may now reach groups already
        // passed, so the search starts over. With 0 to 10 and 20 to 30 in a row, adding 10 to 20
        // joins all three.
        break;
      }
    }
    groups.push_back(std::move(joined));
  }
  return groups;
}

}  // namespace dubrel
