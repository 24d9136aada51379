// Clip region combination and its application to a canvas.
#include "graphics/metafile/clip.h"

#include <vector>

#include "graphics/metafile/gdi_objects.h"

namespace dubrel {

namespace {

// Pathological files intersect clips without end; beyond this many links further
// intersections with non-rectangular shapes are dropped.
constexpr int kMaxClipDepth = 32;

// A shape that is not a rectangle must have its path set, as it is dereferenced unchecked.
TPath ShapePath(const TClipShape& shape) {
  TPath path;
  if (shape.is_rect) {
    path.AddRect(shape.rect.left, shape.rect.top, shape.rect.right, shape.rect.bottom);
  } else {
    path = *shape.path;
  }
  return path;
}

// Appends b's figures to a copy of a without computing any overlap; the fill rule the caller pairs
// with the result decides what overlapping areas mean.
TPath Concatenated(const TPath& a, const TPath& b) {
  TPath both = a;
  for (const TPath::Element& e : b.Elements()) {
    switch (e.op) {
      case TPath::Op::MoveTo: both.MoveTo(e.points[0]); break;
      case TPath::Op::LineTo: both.LineTo(e.points[0]); break;
      case TPath::Op::CurveTo: both.CurveTo(e.points[0], e.points[1], e.points[2]); break;
      case TPath::Op::Close: both.Close(); break;
    }
  }
  return both;
}

bool IsIntegral(double value) { return value == std::floor(value); }

}  // namespace

// Emptiness passes down from parent to child, so the head alone tells whether an empty rectangle
// lies anywhere in the chain. Both parent and shape are read before they are moved from.
std::shared_ptr<const TClip::TNode> TClip::Link(TClipShape shape,
                                                std::shared_ptr<const TNode> parent) {
  auto node = std::make_shared<TNode>();
  node->empty = (parent && parent->empty) || (shape.is_rect && shape.rect.IsEmpty());
  node->depth = parent ? parent->depth + 1 : 1;
  node->shape = std::move(shape);
  node->parent = std::move(parent);
  return node;
}

// A rectangle meeting a rectangle at the head replaces it with their intersection under the same
// parent, so runs of rectangles add no depth and still work at the limit. Other pairs add a link.
void TClip::Intersect(const TClipShape& shape) {
  if (shape.is_rect && head_ && head_->shape.is_rect) {
    head_ = Link(TClipShape::Rect(head_->shape.rect.Intersection(shape.rect)), head_->parent);
  } else if (!head_ || head_->depth < kMaxClipDepth) {
    head_ = Link(shape, head_);
  }
}

// Copy without a shape removes the clip altogether; every other mode without a shape leaves it
// alone.
void TClip::Combine(int mode, const std::optional<TClipShape>& shape, const TRectF& area) {
  if (mode == gdi::kRgnCopy) {
    head_ = shape ? Link(*shape, nullptr) : nullptr;
    return;
  }
  if (!shape) return;
  // Under the even-odd rule a shape inside a larger rectangle becomes a hole. For an area of 0 to
  // 100 the rectangle runs from -1 to 101, so its own edges stay outside the area; a point in the
  // shape lies within two outlines and is left out.
  auto difference = [&] {
    TPath outside;
    outside.AddRect(area.left - 1, area.top - 1, area.right + 1, area.bottom + 1);
    Intersect(TClipShape::Path(Concatenated(outside, ShapePath(*shape)), TFillRule::EvenOdd));
  };
  // A union or exclusive-or with one area is exact as a path; with an intersection of
  // several it cannot be expressed as clips to intersect, and the clip stays as it was.
  bool single = head_ && !head_->parent;
  switch (mode) {
    case gdi::kRgnAnd: Intersect(*shape); break;
    case gdi::kRgnDiff: difference(); break;
    case gdi::kRgnOr:
      // Without a head nothing is clipped, so a union has nothing to add. An even-odd path is left
      // alone because the joined path is filled by winding, which could fill its holes.
      if (single && (head_->shape.is_rect || head_->shape.rule == TFillRule::Winding)) {
        head_ = Link(TClipShape::Path(Concatenated(ShapePath(head_->shape), ShapePath(*shape)),
                                      TFillRule::Winding),
                     nullptr);
      }
      break;
    case gdi::kRgnXor:
      // No clip means everything is visible, and everything exclusive-or the shape is all but the
      // shape.
      if (!head_) {
        difference();
      } else if (single) {
        head_ = Link(TClipShape::Path(Concatenated(ShapePath(head_->shape), ShapePath(*shape)),
                                      TFillRule::EvenOdd),
                     nullptr);
      }
      break;
    default: break;
  }
}

// Nodes are const and point to their parents, so the chain is rebuilt rather than edited:
// collected from head to root, then linked again from the root up, which also recomputes depth and
// emptiness.
void TClip::Translate(TPointF delta) {
  std::vector<const TNode*> chain;
  for (const TNode* node = head_.get(); node; node = node->parent.get()) chain.push_back(node);
  std::shared_ptr<const TNode> moved;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TClipShape shape = (*it)->shape;
    if (shape.is_rect) {
      shape.rect = {shape.rect.left + delta.x, shape.rect.top + delta.y, shape.rect.right + delta.x,
                    shape.rect.bottom + delta.y};
    } else {
      shape.path = std::make_shared<const TPath>(
          MapPath(*shape.path, TMatrix::Translation(delta.x, delta.y)));
    }
    moved = Link(std::move(shape), moved);
  }
  head_ = moved;
}

void TClip::ApplyTo(TCanvas& canvas, const TRectF& area) const {
  for (const TNode* node = head_.get(); node; node = node->parent.get()) {
    const TClipShape& shape = node->shape;
    if (shape.is_rect) {
      // Cutting to the area first bounds the coordinates before they are converted to int below.
      TRectF r = shape.rect.Intersection(area);
      if (r.IsEmpty()) {
        canvas.ClipRect({});
      } else if (IsIntegral(r.left) && IsIntegral(r.top) && IsIntegral(r.right) &&
                 IsIntegral(r.bottom)) {
        canvas.ClipRect({int(r.left), int(r.top), int(r.right), int(r.bottom)});
      } else {
        // Fractional edges go through a path, since int() would cut 10.5 down to 10 and shift the
        // edge.
        TPath path;
        path.AddRect(r.left, r.top, r.right, r.bottom);
        canvas.ClipPath(path, TFillRule::Winding);
      }
    } else if (IsDrawablePath(*shape.path)) {
      canvas.ClipPath(*shape.path, shape.rule);
    } else {
      canvas.ClipRect({});  // an area out of all range shows nothing rather than everything
    }
  }
}

}  // namespace dubrel
