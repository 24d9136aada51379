// Overlaps through a grid of buckets: each area asks only the earlier areas that share a
// bucket with it, and stops at the first one it covers.
#include "tools/label_overlaps.h"

#include <algorithm>
#include <cstdint>

namespace dubrel {

namespace {

// Bucket entries allowed per area: the grid's cells grow until the areas fit, so memory
// stays linear in the number of areas, whatever their sizes.
constexpr std::int64_t kEntriesPerArea = 16;
constexpr int kSmallestCell = 16;

class TBucketGrid {
 public:
  TBucketGrid(const std::vector<TRect>& areas) {
    for (const TRect& area : areas) {
      if (!area.IsEmpty()) bounds_ = bounds_.Union(area);
    }
    cell_ = kSmallestCell;
    const std::int64_t budget = kEntriesPerArea * std::int64_t(areas.size()) + 1;
    while (Cells() > budget || Entries(areas) > budget) cell_ *= 2;
    columns_ = CellOf(bounds_.right - 1, bounds_.left) + 1;
    buckets_.resize(std::size_t(Cells()));
  }

  // Whether an earlier added area intersects this one; then adds it.
  bool CoversEarlier(const std::vector<TRect>& areas, std::uint32_t index) {
    const TRect& area = areas[index];
    if (area.IsEmpty()) return false;
    bool covers = false;
    ForEachBucket(area, [&](std::vector<std::uint32_t>& bucket) {
      for (std::size_t i = 0; i < bucket.size() && !covers; ++i) {
        covers = areas[bucket[i]].Intersects(area);
      }
      bucket.push_back(index);
    });
    return covers;
  }

 private:
  int CellOf(int coordinate, int origin) const {
    return int((std::int64_t(coordinate) - origin) / cell_);
  }

  std::int64_t Cells() const {
    return std::int64_t(CellOf(bounds_.right - 1, bounds_.left) + 1) *
           (CellOf(bounds_.bottom - 1, bounds_.top) + 1);
  }

  std::int64_t Entries(const std::vector<TRect>& areas) const {
    std::int64_t entries = 0;
    for (const TRect& area : areas) {
      if (area.IsEmpty()) continue;
      entries +=
          std::int64_t(CellOf(area.right - 1, bounds_.left) - CellOf(area.left, bounds_.left) + 1) *
          (CellOf(area.bottom - 1, bounds_.top) - CellOf(area.top, bounds_.top) + 1);
    }
    return entries;
  }

  template <typename Visit>
  void ForEachBucket(const TRect& area, Visit visit) {
    for (int row = CellOf(area.top, bounds_.top); row <= CellOf(area.bottom - 1, bounds_.top);
         ++row) {
      for (int column = CellOf(area.left, bounds_.left);
           column <= CellOf(area.right - 1, bounds_.left); ++column) {
        visit(buckets_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)]);
      }
    }
  }

  TRect bounds_;
  std::int64_t cell_ = kSmallestCell;
  int columns_ = 0;
  std::vector<std::vector<std::uint32_t>> buckets_;
};

}  // namespace

TOverlaps FindOverlaps(const std::vector<TRect>& areas, std::size_t reported, std::size_t listed) {
  TOverlaps overlaps;
  TBucketGrid grid(areas);
  for (std::uint32_t top = 0; top < areas.size(); ++top) {
    if (!grid.CoversEarlier(areas, top)) continue;
    if (overlaps.reported.size() == reported) {
      if (overlaps.unreported++ == 0) overlaps.first_unreported = top;
      continue;
    }
    // Only the few reported areas list what they cover, so a scan of all earlier ones
    // costs little.
    TOverlap overlap{top, {}, 0};
    for (std::size_t below = 0; below < top; ++below) {
      if (!areas[below].Intersects(areas[top])) continue;
      if (overlap.below.size() < listed) overlap.below.push_back(below);
      else ++overlap.more;
    }
    overlaps.reported.push_back(std::move(overlap));
  }
  return overlaps;
}

}  // namespace dubrel
