// The clip region of a playback, shared cheaply between saved states.
#pragma once

#include <memory>
#include <optional>

#include "graphics/metafile/geometry.h"
#include "platform/canvas.h"

namespace dubrel {

struct TClipShape {
  bool is_rect = true;
  TRectF rect;
  std::shared_ptr<const TPath> path;
  TFillRule rule = TFillRule::Winding;

  static TClipShape Rect(const TRectF& rect) { return {true, rect.Normalized(), nullptr, {}}; }
  static TClipShape Path(TPath path, TFillRule rule) {
    return {false, {}, std::make_shared<const TPath>(std::move(path)), rule};
  }
};

// An intersection of areas in canvas coordinates; saved states share its links, so saving
// one costs nothing.
class TClip {
 public:
  // No clip of the records' own: only the picture's rectangle limits drawing.
  bool Unlimited() const { return !head_; }
  // Known to let nothing through.
  bool Empty() const { return head_ && head_->empty; }

  // Combines with a region the way the records' region modes do; no shape stands for the
  // empty selection, which only the copy mode uses (to remove the clip). area is the
  // picture's rectangle, the universe that differences are taken from.
  void Combine(int mode, const std::optional<TClipShape>& shape, const TRectF& area);
  void Intersect(const TClipShape& shape);
  void Translate(TPointF delta);

  // Applies the clip to a canvas whose state the caller saved; rectangles are cut to area.
  void ApplyTo(TCanvas& canvas, const TRectF& area) const;

  bool SameAs(const TClip& other) const { return head_ == other.head_; }

 private:
  struct TNode {
    TClipShape shape;
    std::shared_ptr<const TNode> parent;
    int depth = 1;
    bool empty = false;
  };
  static std::shared_ptr<const TNode> Link(TClipShape shape, std::shared_ptr<const TNode> parent);

  std::shared_ptr<const TNode> head_;
};

}  // namespace dubrel
