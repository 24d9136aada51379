// Basic value types shared by the core and the backends: colours, points, rectangles.
#pragma once

#include <climits>
#include <cstdint>

namespace dubrel {

// A colour as the configuration and the controls speak of it: RGB with red in the low
// byte, or a system colour (high byte 0x80, low byte its index) resolved when drawn.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clPurple = 0x800080;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnHighlight = clSystemColor | 20;
// "Whatever the control would use by default": for a font, the window text colour.
constexpr TColor clDefault = 0x20000000;

struct TRgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// Resolves system colours and clDefault to the fixed RGB values this program uses.
TRgb ColorToRgb(TColor color);

constexpr TColor RgbToColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColor(red) | TColor(green) << 8 | TColor(blue) << 16;
}

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and bottom are exclusive.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool Intersects(const TRect& o) const {
    return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right && top < o.bottom &&
           o.top < bottom;
  }
  TRect Intersection(const TRect& o) const;
  // The smallest rectangle holding both; an empty one adds nothing.
  TRect Union(const TRect& o) const;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Positions come from the configuration unchecked, so far edges saturate instead of
// wrapping around.
inline TRect Bounds(int left, int top, int width, int height) {
  auto edge = [](int origin, int extent) {
    long long end = static_cast<long long>(origin) + extent;
    return end > INT_MAX ? INT_MAX : end < INT_MIN ? INT_MIN : static_cast<int>(end);
  };
  return {left, top, edge(left, width), edge(top, height)};
}

}  // namespace dubrel
