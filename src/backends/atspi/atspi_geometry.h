// Points that tools give in coordinates of their choice, taken to the screen's.
#pragma once

#include <climits>
#include <optional>

#include "base/types.h"

namespace dubrel {

// The point given from the origin; none beyond the screen's coordinates.
inline std::optional<TPoint> Moved(long long x, long long y, TPoint origin) {
  const long long left = x + origin.x, top = y + origin.y;
  if (left < INT_MIN || left > INT_MAX || top < INT_MIN || top > INT_MAX) return std::nullopt;
  return TPoint{int(left), int(top)};
}

}  // namespace dubrel
