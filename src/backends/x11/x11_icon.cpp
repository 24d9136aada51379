// Icon pixels taken from premultiplied to straight alpha for the window manager.
#include "backends/x11/x11_icon.h"

#include <algorithm>
#include <cstdint>

namespace dubrel {

namespace {

// Builds the item list of a window manager icon: NetWmIconItems writes each usable image's size
// and then its pixels row by row, passing them through StraightAlpha, which divides the colours by
// alpha again.
std::uint32_t StraightAlpha(std::uint32_t argb) {
  const std::uint32_t alpha = argb >> 24;
  if (alpha == 0xFF) return argb;
  // Fully transparent pixels have no colour to recover, and alpha would be a zero divisor below.
  if (alpha == 0) return 0;
  auto channel = [alpha](std::uint32_t value) {
    // Half of alpha is added to round to nearest: 64 at alpha 128 gives 16384 / 128 = 128. The cap
    // keeps a channel larger than its alpha from spilling into its neighbour.
    return std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha);
  };
  return alpha << 24 | channel(argb >> 16 & 0xFF) << 16 | channel(argb >> 8 & 0xFF) << 8 |
         channel(argb & 0xFF);
}

}  // namespace

std::vector<long> NetWmIconItems(const std::vector<const TImageData*>& images) {
  std::vector<long> items;
  for (const TImageData* image : images) {
    if (!image || image->Empty()) continue;
    items.push_back(image->Width());
    items.push_back(image->Height());
    for (int y = 0; y < image->Height(); ++y) {
      const std::uint32_t* row = image->Row(y);
      for (int x = 0; x < image->Width(); ++x) items.push_back(long(StraightAlpha(row[x])));
    }
  }
  return items;
}

}  // namespace dubrel
