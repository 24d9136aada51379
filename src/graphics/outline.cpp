// Outline storage: the mask and the run rectangles built side by side.
#include "graphics/outline.h"

namespace dubrel {

TOutline::TOutline(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      mask_(std::size_t(Stride()) * std::size_t(height_), 0) {}

bool TOutline::Contains(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return mask_[std::size_t(y) * std::size_t(Stride()) + std::size_t(x / 8)] >> (x % 8) & 1;
}

bool TOutline::AddRect(int y, int left, int right) {
  if (!rects_valid_) return false;
  if (rects_.size() >= kMaxRects) {
    rects_valid_ = false;
    rects_ = {};
    return false;
  }
  rects_.push_back({left, y, right, y + 1});
  return true;
}

}  // namespace dubrel
