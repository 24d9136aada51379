// A window's visible and clickable pixels, as handed to the window system.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/types.h"

namespace dubrel {

// A one-bit mask (bit x % 8 of byte y * Stride() + x / 8, least significant bit first) and
// the runs it is made of: one-pixel-high rectangles, rows top down, each row left to right.
// The runs are read off the mask when asked for, so a backend can weigh how many there are
// before it takes them.
class TOutline {
 public:
  TOutline(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return (width_ + 7) / 8; }

  std::uint8_t* MaskRow(int y) { return mask_.data() + std::size_t(y) * std::size_t(Stride()); }
  const std::uint8_t* MaskRow(int y) const {
    return mask_.data() + std::size_t(y) * std::size_t(Stride());
  }
  const std::vector<std::uint8_t>& Mask() const { return mask_; }
  bool Contains(int x, int y) const;

  // Puts the pixels of row y from left up to right (exclusive) inside, within the outline.
  void AddRun(int y, int left, int right);

  // The runs in order, no more than the first stop_after of them.
  std::vector<TRect> Runs(std::size_t stop_after = std::numeric_limits<std::size_t>::max()) const;

  // Calls visit(y, left, right) for each run in order while it returns true; whether every
  // run was visited. For a caller that keeps runs in a form of its own.
  template <class Visit>
  bool VisitRuns(Visit visit) const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> mask_;
};

namespace outline_detail {

// Sixty-four mask bits, pixel x % 64 in bit x % 64 whatever the machine's byte order.
inline std::uint64_t MaskWord(const std::uint8_t* row, int stride, int word) {
  std::uint64_t value = 0;
  const int offset = word * 8;
  if constexpr (std::endian::native == std::endian::little) {
    if (offset + 8 <= stride) {
      std::memcpy(&value, row + offset, 8);
      return value;
    }
  }
  for (int i = 0; offset + i < stride && i < 8; ++i) {
    value |= std::uint64_t(row[offset + i]) << (8 * i);
  }
  return value;
}

// The first word from `word` up to `end` that is not `same`, or end: the run of words
// wholly inside or outside the outline, skipped in a loop of its own.
inline int FirstWordOtherThan(const std::uint8_t* row, int stride, int word, int end,
                              std::uint64_t same) {
  while (word < end && MaskWord(row, stride, word) == same) ++word;
  return word;
}

}  // namespace outline_detail

// A word costs one compare unless a run starts or ends in it.
template <class Visit>
bool TOutline::VisitRuns(Visit visit) const {
  using outline_detail::MaskWord;
  const int stride = Stride();
  const int whole_words = width_ / 64;
  const int words = (width_ + 63) / 64;
  // Bits a writer of the mask set past the width are no pixels.
  const std::uint64_t last_word_bits = (std::uint64_t(1) << (width_ % 64)) - 1;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row = MaskRow(y);
    int run_start = -1;
    std::uint64_t inside = 0;  // all ones while a run is open at the word's left edge
    for (int word = 0;; ++word) {
      word = outline_detail::FirstWordOtherThan(row, stride, word, whole_words, inside);
      if (word == words) break;
      std::uint64_t bits = MaskWord(row, stride, word);
      if (word == whole_words) bits &= last_word_bits;
      // Set where a pixel differs from the one on its left: each run's start and end.
      std::uint64_t edges = bits ^ (bits << 1 | (inside & 1));
      inside = bits >> 63 ? ~std::uint64_t(0) : 0;
      for (; edges != 0; edges &= edges - 1) {
        const int x = word * 64 + std::countr_zero(edges);
        if (run_start < 0) {
          run_start = x;
        } else {
          if (!visit(y, run_start, x)) return false;
          run_start = -1;
        }
      }
    }
    // A run still open ends at the right edge.
    if (run_start >= 0 && !visit(y, run_start, width_)) return false;
  }
  return true;
}

}  // namespace dubrel
