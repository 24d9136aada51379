// Outline storage: the mask, and its runs read off it sixty-four pixels at a time.
#include "graphics/outline.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace dubrel {

namespace {

// Sixty-four mask bits, pixel x % 64 in bit x % 64 whatever the machine's byte order.
std::uint64_t MaskWord(const std::uint8_t* row, int stride, int word) {
  std::uint64_t value = 0;
  const int offset = word * 8;
  const int bytes = std::min(8, stride - offset);
  if constexpr (std::endian::native == std::endian::little) {
    if (bytes == 8) {
      std::memcpy(&value, row + offset, 8);
      return value;
    }
  }
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t(row[offset + i]) << (8 * i);
  return value;
}

// Calls visit(y, left, right) for each run in order while it returns true; whether every
// run was visited. A word costs one test unless a run starts or ends in it.
template <class Visit>
bool ForEachRun(const TOutline& outline, Visit visit) {
  const int stride = outline.Stride();
  const int width = outline.Width();
  const int whole_words = width / 64;
  // Bits a writer of the mask set past the width are no pixels.
  const std::uint64_t last_word_bits = (std::uint64_t(1) << (width % 64)) - 1;
  for (int y = 0; y < outline.Height(); ++y) {
    const std::uint8_t* row = outline.MaskRow(y);
    int run_start = -1;
    std::uint64_t previous_top = 0;  // the pixel left of the word, in bit 0
    // Set where a pixel differs from the one on its left: each run's start and end.
    auto visit_edges = [&](std::uint64_t bits, int base) {
      std::uint64_t edges = bits ^ (bits << 1 | previous_top);
      previous_top = bits >> 63;
      for (; edges != 0; edges &= edges - 1) {
        const int x = base + std::countr_zero(edges);
        if (run_start < 0) {
          run_start = x;
        } else {
          if (!visit(y, run_start, x)) return false;
          run_start = -1;
        }
      }
      return true;
    };
    for (int word = 0; word < whole_words; ++word) {
      const std::uint64_t bits = MaskWord(row, stride, word);
      // Inside a run or between runs: nothing to do.
      if (bits == (previous_top != 0 ? ~std::uint64_t(0) : 0)) continue;
      if (!visit_edges(bits, word * 64)) return false;
    }
    if (last_word_bits != 0 &&
        !visit_edges(MaskWord(row, stride, whole_words) & last_word_bits, whole_words * 64)) {
      return false;
    }
    // A run still open ends at the right edge.
    if (run_start >= 0 && !visit(y, run_start, width)) return false;
  }
  return true;
}

}  // namespace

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
  for (int x = std::max(left, 0); x < std::min(right, width_); ++x) {
    row[x / 8] |= std::uint8_t(1 << x % 8);
  }
}

std::vector<TRect> TOutline::Runs(std::size_t stop_after) const {
  std::vector<TRect> runs;
  if (stop_after == 0) return runs;
  ForEachRun(*this, [&](int y, int left, int right) {
    runs.push_back({left, y, right, y + 1});
    return runs.size() < stop_after;
  });
  return runs;
}

}  // namespace dubrel
