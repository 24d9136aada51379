// A window's visible and clickable pixels, as handed to the window system.
#pragma once

#include <cstdint>
#include <vector>

#include "base/types.h"

namespace dubrel {

// Held as a one-bit mask (bit x % 8 of byte y * Stride() + x / 8, least significant bit
// first), and also as its one-pixel-high run rectangles, rows in order, while there are few
// enough of them that the window system takes rectangles faster than a mask.
class TOutline {
 public:
  TOutline(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return (width_ + 7) / 8; }

  std::uint8_t* MaskRow(int y) { return mask_.data() + std::size_t(y) * std::size_t(Stride()); }
  const std::vector<std::uint8_t>& Mask() const { return mask_; }
  bool Contains(int x, int y) const;

  // Records the run as a rectangle too; runs of a row arrive left to right, rows top down.
  // Returns false, dropping the rectangles, once there are too many to be worth keeping.
  bool AddRect(int y, int left, int right);
  bool HasRects() const { return rects_valid_; }
  const std::vector<TRect>& Rects() const { return rects_; }

  // Beyond this many runs only the mask is kept.
  static constexpr std::size_t kMaxRects = 32000;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> mask_;
  std::vector<TRect> rects_;
  bool rects_valid_ = true;
};

}  // namespace dubrel
