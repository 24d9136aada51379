// The built-in icons, painted from a few shapes so that the program carries no image files.
#include "graphics/icon/builtin_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace dubrel {

namespace {

constexpr int kSizes[] = {16, 32, 48};

struct TPointD {
  double x;
  double y;
};

// Whether a point, in pixels, lies inside a shape.
using TShape = std::function<bool(double x, double y)>;

TShape RoundedBox(double left, double top, double right, double bottom, double radius) {
  return [=](double x, double y) {
    if (x < left || x > right || y < top || y > bottom) return false;
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

TShape Polygon(std::initializer_list<TPointD> unit_points, double scale) {
  std::vector<TPointD> points;
  for (TPointD p : unit_points) points.push_back({p.x * scale, p.y * scale});
  return [points](double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const TPointD& a = points[i];
      const TPointD& b = points[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
        inside = !inside;
      }
    }
    return inside;
  };
}

// Paints an opaque colour where the shape covers the pixel, with 4 by 4 samples a pixel
// for smooth edges, over what the image already holds.
void Paint(TImageData& image, const TShape& shape, std::uint32_t rgb) {
  constexpr int kSamples = 4;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          hits += shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
        }
      }
      if (hits == 0) continue;
      const std::uint32_t cover = hits * 255 / (kSamples * kSamples);
      const std::uint32_t under = image.Pixel(x, y);
      std::uint32_t out = 0;
      for (int shift = 0; shift <= 24; shift += 8) {
        const std::uint32_t source = shift == 24 ? 255 : rgb >> shift & 0xFF;
        const std::uint32_t below = under >> shift & 0xFF;
        out |= ((source * cover + below * (255 - cover) + 127) / 255) << shift;
      }
      image.SetPixel(x, y, out);
    }
  }
}

// A rounded blue box with a white arrow leaving it to the upper right: "start something".
TImageData LauncherImage(int size) {
  const double s = size;
  const double edge = std::max(1.0, s / 24);
  TImageData image(size, size, 0);
  Paint(image, RoundedBox(0.06 * s, 0.06 * s, 0.94 * s, 0.94 * s, 0.22 * s), 0x1B4F9C);
  Paint(image,
        RoundedBox(0.06 * s + edge, 0.06 * s + edge, 0.94 * s - edge, 0.94 * s - edge,
                   0.22 * s - edge),
        0x3A7BD5);
  Paint(image, Polygon({{0.254, 0.654}, {0.554, 0.354}, {0.646, 0.446}, {0.346, 0.746}}, s),
        0xFFFFFF);
  Paint(image, Polygon({{0.76, 0.24}, {0.40, 0.24}, {0.76, 0.60}}, s), 0xFFFFFF);
  return image;
}

// A window with a dark frame, a blue title bar and a white client area.
TImageData WindowImage(int size) {
  const double s = size;
  const double edge = std::max(1.0, s / 32);
  TImageData image(size, size, 0);
  Paint(image, RoundedBox(0.06 * s, 0.12 * s, 0.94 * s, 0.88 * s, 0), 0x404040);
  Paint(image, RoundedBox(0.06 * s + edge, 0.12 * s + edge, 0.94 * s - edge, 0.88 * s - edge, 0),
        0xFFFFFF);
  Paint(image, RoundedBox(0.06 * s + edge, 0.12 * s + edge, 0.94 * s - edge, 0.30 * s, 0),
        0x2050A0);
  return image;
}

std::vector<TImageData> ImagesOf(TImageData (*paint)(int size)) {
  std::vector<TImageData> images;
  for (int size : kSizes) images.push_back(paint(size));
  return images;
}

}  // namespace

std::unique_ptr<TIcon> BuiltInMainIcon() {
  return std::make_unique<TIcon>(ImagesOf(LauncherImage));
}

std::vector<TImageData> GenericApplicationImages() { return ImagesOf(WindowImage); }

}  // namespace dubrel
