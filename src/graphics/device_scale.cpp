// Grid and screen coordinates, the scaled outline and the scaled picture.
#include "graphics/device_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace dubrel {

TDeviceScale::TDeviceScale(double factor)
    : factor_(std::isnan(factor) ? 1 : std::clamp(factor, kMinFactor, kMaxFactor)) {}

TDeviceScale TDeviceScale::FromPixelsPerInch(int pixels_per_inch) {
  return TDeviceScale(pixels_per_inch / 96.0);
}

int TDeviceScale::ToDevice(int v) const {
  if (Identity()) return v;
  return int(std::clamp(std::floor(v * factor_ + 0.5), double(INT_MIN), double(INT_MAX)));
}

TRect TDeviceScale::ToDevice(const TRect& rect) const {
  return {ToDevice(rect.left), ToDevice(rect.top), ToDevice(rect.right), ToDevice(rect.bottom)};
}

// Screen pixel X begins grid pixel x when ToDevice(x) <= X < ToDevice(x + 1), which is
// x < (X + 0.5) / s <= x + 1.
int TDeviceScale::ToDesign(int device) const {
  if (Identity()) return device;
  return int(std::ceil((device + 0.5) / factor_)) - 1;
}

TPoint TDeviceScale::ToDesign(TPoint device) const {
  return {ToDesign(device.x), ToDesign(device.y)};
}

TRect TDeviceScale::ToDesignCovering(const TRect& device) const {
  if (device.IsEmpty()) return {};
  return {ToDesign(device.left), ToDesign(device.top), ToDesign(device.right - 1) + 1,
          ToDesign(device.bottom - 1) + 1};
}

namespace {

// Sets bits [left, right) of a mask row, whole bytes at a time between the ends.
void SetBits(std::uint8_t* row, int left, int right) {
  while (left < right && left % 8) {
    row[left / 8] |= std::uint8_t(1 << left % 8);
    ++left;
  }
  const int whole_end = right / 8 * 8;
  if (left < whole_end) {
    std::fill(row + left / 8, row + whole_end / 8, std::uint8_t(0xFF));
    left = whole_end;
  }
  for (; left < right; ++left) row[left / 8] |= std::uint8_t(1 << left % 8);
}

// A row's runs from its mask bits, skipping empty bytes.
void RowRuns(const TOutline& outline, int y, std::vector<std::pair<int, int>>& runs) {
  const std::uint8_t* mask = outline.Mask().data() + std::size_t(y) * std::size_t(outline.Stride());
  int x = 0;
  while (x < outline.Width()) {
    if (x % 8 == 0 && mask[x / 8] == 0) {
      x += 8;
      continue;
    }
    if (!(mask[x / 8] >> (x % 8) & 1)) {
      ++x;
      continue;
    }
    int end = x + 1;
    while (end < outline.Width() && (mask[end / 8] >> (end % 8) & 1)) ++end;
    runs.emplace_back(x, end);
    x = end;
  }
}

}  // namespace

std::unique_ptr<TOutline> ScaledOutline(const TOutline& outline, const TDeviceScale& scale,
                                        int max_extent) {
  const int width = std::min(scale.ToDevice(outline.Width()), max_extent);
  const int height = std::min(scale.ToDevice(outline.Height()), max_extent);
  auto scaled = std::make_unique<TOutline>(width, height);
  // Where each grid column begins on the screen.
  std::vector<int> column_start(std::size_t(outline.Width()) + 1);
  for (int x = 0; x <= outline.Width(); ++x) column_start[std::size_t(x)] = scale.ToDevice(x);

  std::vector<std::uint8_t> row(std::size_t(scaled->Stride()));
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < outline.Height(); ++y) {
    const int first = scale.ToDevice(y), last = std::min(scale.ToDevice(y + 1), height);
    if (first >= last) break;
    runs.clear();
    RowRuns(outline, y, runs);
    // The grid row's runs, widened to the screen.
    std::fill(row.begin(), row.end(), 0);
    for (auto& [left, right] : runs) {
      left = std::min(column_start[std::size_t(left)], width);
      right = std::min(column_start[std::size_t(right)], width);
      SetBits(row.data(), left, right);
    }
    for (int Y = first; Y < last; ++Y) std::copy(row.begin(), row.end(), scaled->MaskRow(Y));
  }
  return scaled;
}

namespace {

// Straight (unpremultiplied) colour channels of a pixel, weighted.
struct TWeightedColour {
  double red = 0, green = 0, blue = 0, alpha = 0;
  // Premultiplied channels add as they are: a transparent pixel adds nothing.
  void Add(std::uint32_t pixel, double weight) {
    red += weight * (pixel >> 16 & 0xFF);
    green += weight * (pixel >> 8 & 0xFF);
    blue += weight * (pixel & 0xFF);
    alpha += weight * (pixel >> 24);
  }
};

std::uint8_t Channel(double value) {
  return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

TImageData ScaledImagePart(const TImageData& image, const TDeviceScale& scale, const TRect& part) {
  TImageData scaled(std::max(0, part.Width()), std::max(0, part.Height()), 0);
  if (image.Empty() || scaled.Empty()) return scaled;
  const double s = scale.Factor();
  const int last_x = image.Width() - 1, last_y = image.Height() - 1;
  for (int Y = part.top; Y < part.bottom; ++Y) {
    std::uint32_t* out = scaled.Row(Y - part.top);
    const int nearest_y = std::clamp(scale.ToDesign(Y), 0, last_y);
    const double v = (Y + 0.5) / s - 0.5;
    const int below = int(std::floor(v));
    const int y0 = std::clamp(below, 0, last_y), y1 = std::clamp(below + 1, 0, last_y);
    const double fy = v - below;
    for (int X = part.left; X < part.right; ++X) {
      const int nearest_x = std::clamp(scale.ToDesign(X), 0, last_x);
      const std::uint32_t nearest = image.Pixel(nearest_x, nearest_y);
      const std::uint32_t alpha = nearest >> 24;
      if (alpha == 0) {
        out[X - part.left] = 0;
        continue;
      }
      const double u = (X + 0.5) / s - 0.5;
      const int before = int(std::floor(u));
      const int x0 = std::clamp(before, 0, last_x), x1 = std::clamp(before + 1, 0, last_x);
      const double fx = u - before;
      TWeightedColour sum;
      sum.Add(image.Pixel(x0, y0), (1 - fx) * (1 - fy));
      sum.Add(image.Pixel(x1, y0), fx * (1 - fy));
      sum.Add(image.Pixel(x0, y1), (1 - fx) * fy);
      sum.Add(image.Pixel(x1, y1), fx * fy);
      // The blend's colour at the nearest pixel's opacity. The nearest pixel is one of the
      // four and weighs something, so the sum has some opacity.
      const double to_alpha = sum.alpha > 0 ? alpha / sum.alpha : 0;
      out[X - part.left] = alpha << 24 | std::uint32_t(Channel(sum.red * to_alpha)) << 16 |
                           std::uint32_t(Channel(sum.green * to_alpha)) << 8 |
                           Channel(sum.blue * to_alpha);
    }
  }
  // Each pixel has its grid pixel's alpha, or is 0 where that is 0.
  scaled.SetKnownAlpha(image.KnownAlpha());
  return scaled;
}

}  // namespace dubrel
