// Outline storage: the mask, and its runs.
#include "base/outline.h"

#include <algorithm>

namespace dubrel {

// Stores an outline as a bit mask that starts with every pixel outside; AddRun sets bits in it,
// and Runs reads them back through VisitRuns as rectangles.
TOutline::TOutline(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      mask_(std::size_t(Stride()) * std::size_t(height_), 0) {}

bool TOutline::Contains(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return mask_[std::size_t(y) * std::size_t(Stride()) + std::size_t(x / 8)] >> (x % 8) & 1;
}

void TOutline::AddRun(int y, int left, int right) {
  if (y < 0 || y >= height_) return;
  std::uint8_t* row = MaskRow(y);
  // Clipping to the width here keeps writes inside the row; an empty or reversed run sets nothing.
  for (int x = std::max(left, 0); x < std::min(right, width_); ++x) {
    row[x / 8] |= std::uint8_t(1 << x % 8);
  }
}

std::vector<TRect> TOutline::Runs(std::size_t stop_after) const {
  std::vector<TRect> runs;
  // The visitor stores a run before it counts, so zero must be caught here.
  if (stop_after == 0) return runs;
  VisitRuns([&](int y, int left, int right) {
    runs.push_back({left, y, right, y + 1});
    return runs.size() < stop_after;
  });
  return runs;
}

}  // namespace dubrel
