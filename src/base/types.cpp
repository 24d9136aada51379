// System colour values and rectangle arithmetic.
#include "base/types.h"

#include <algorithm>

namespace dubrel {

namespace {

// There is no system palette to ask on X11, so these are the classic Windows defaults:
// users recognise them, and the raised and recessed text styles rely on a white highlight.
TRgb SystemColorRgb(unsigned index) {
  switch (index) {
    case 8: return {0, 0, 0};         // window text
    case 13: return {0, 120, 215};    // highlight
    case 15: return {240, 240, 240};  // button face
    case 16: return {160, 160, 160};  // button shadow
    case 20: return {255, 255, 255};  // button highlight
    default: return {0, 0, 0};
  }
}

}  // namespace

TRgb ColorToRgb(TColor color) {
  if (color == clDefault) return SystemColorRgb(8);
  if (color & clSystemColor) return SystemColorRgb(color & 0xFF);
  return {std::uint8_t(color), std::uint8_t(color >> 8), std::uint8_t(color >> 16)};
}

TRect TRect::Intersection(const TRect& o) const {
  TRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
          std::min(bottom, o.bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

TRect TRect::Union(const TRect& o) const {
  if (IsEmpty()) return o;
  if (o.IsEmpty()) return *this;
  return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
          std::max(bottom, o.bottom)};
}

}  // namespace dubrel
