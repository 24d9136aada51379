// Grid and screen coordinates, the scaled outline and the scaled picture.
#include "graphics/device_scale.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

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

// Where a screen column (or row) samples the picture: its grid pixel, which gives the
// opacity, and the two grid pixels it blends, the second weighing `weight`.
struct TSample {
  int nearest, first, second;
  double weight, rest;  // rest is 1 - weight
};

std::vector<TSample> Samples(const TDeviceScale& scale, int begin, int end, int last) {
  const double s = scale.Factor();
  std::vector<TSample> samples;
  samples.reserve(std::size_t(std::max(0, end - begin)));
  for (int device = begin; device < end; ++device) {
    const double u = (device + 0.5) / s - 0.5;
    const int before = int(std::floor(u));
    const double weight = u - before;
    samples.push_back({std::clamp(scale.ToDesign(device), 0, last), std::clamp(before, 0, last),
                       std::clamp(before + 1, 0, last), weight, 1 - weight});
  }
  return samples;
}

// Each byte value as a double: loading it is cheaper than converting it in the blend.
constexpr auto kByteValue = [] {
  std::array<double, 256> values{};
  for (int i = 0; i < 256; ++i) values[std::size_t(i)] = i;
  return values;
}();

// Straight (unpremultiplied) colour channels of a pixel, weighted.
struct TWeightedColour {
  double red = 0, green = 0, blue = 0, alpha = 0;
  // Premultiplied channels add as they are: a transparent pixel adds nothing.
  void Add(std::uint32_t pixel, double weight) {
    red += weight * kByteValue[pixel >> 16 & 0xFF];
    green += weight * kByteValue[pixel >> 8 & 0xFF];
    blue += weight * kByteValue[pixel & 0xFF];
    alpha += weight * kByteValue[pixel >> 24];
  }
};

// The value rounded half away from zero into 0..255, as lround and a clamp give, without a
// library call. From 0.5 up, adding 0.5 never rounds across an integer, so truncating it is
// exact; only below 0.5 can it (0.49999999999999994 + 0.5 is 1).
std::uint32_t Channel(double value) {
  if (!(value >= 0.5)) return 0;
  if (value >= 254.5) return 255;
  return std::uint32_t(value + 0.5);
}

}  // namespace

TImageData ScaledImagePart(const TImageData& image, const TDeviceScale& scale, const TRect& part) {
  TImageData scaled(std::max(0, part.Width()), std::max(0, part.Height()), 0);
  if (image.Empty() || scaled.Empty()) return scaled;
  const std::vector<TSample> columns = Samples(scale, part.left, part.right, image.Width() - 1);
  const std::vector<TSample> rows = Samples(scale, part.top, part.bottom, image.Height() - 1);
  for (int Y = 0; Y < scaled.Height(); ++Y) {
    std::uint32_t* out = scaled.Row(Y);
    const TSample& row = rows[std::size_t(Y)];
    const std::uint32_t* nearest_row = image.Row(row.nearest);
    const std::uint32_t* above = image.Row(row.first);
    const std::uint32_t* below = image.Row(row.second);
    for (int X = 0; X < scaled.Width(); ++X) {
      const TSample& column = columns[std::size_t(X)];
      const std::uint32_t alpha = nearest_row[column.nearest] >> 24;
      if (alpha == 0) {
        out[X] = 0;
        continue;
      }
      const std::uint32_t p00 = above[column.first], p10 = above[column.second];
      const std::uint32_t p01 = below[column.first], p11 = below[column.second];
      // The nearest pixel is one of the four, so four alike blend to exactly that pixel.
      if (p00 == p10 && p00 == p01 && p00 == p11) {
        out[X] = p00;
        continue;
      }
      TWeightedColour sum;
      sum.Add(p00, column.rest * row.rest);
      sum.Add(p10, column.weight * row.rest);
      sum.Add(p01, column.rest * row.weight);
      sum.Add(p11, column.weight * row.weight);
      // The blend's colour at the nearest pixel's opacity. The nearest pixel is one of the
      // four and weighs something, so the sum has some opacity.
      const double to_alpha = sum.alpha > 0 ? alpha / sum.alpha : 0;
      out[X] = alpha << 24 | Channel(sum.red * to_alpha) << 16 |
               Channel(sum.green * to_alpha) << 8 | Channel(sum.blue * to_alpha);
    }
  }
  // Each pixel has its grid pixel's alpha, or is 0 where that is 0.
  scaled.SetKnownAlpha(image.KnownAlpha());
  return scaled;
}

}  // namespace dubrel
