// A window's visible and clickable pixels, as handed to the window system.
#pragma once

#include <cstdint>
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

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> mask_;
};

}  // namespace dubrel
