// The factor between the 96-dpi grid the core lays out in and a screen's pixels, and the
// one rounding rule by which windows, outlines, pictures and pointer positions follow it.
#pragma once

#include <climits>
#include <memory>

#include "base/image.h"
#include "base/outline.h"
#include "base/types.h"

namespace dubrel {

class TDeviceScale {
 public:
  static constexpr double kMinFactor = 1;
  static constexpr double kMaxFactor = 4;

  TDeviceScale() = default;
  // Clamped to [kMinFactor, kMaxFactor]; anything not a number is 1.
  explicit TDeviceScale(double factor);
  // The factor of a screen of so many pixels per inch: its share of 96.
  static TDeviceScale FromPixelsPerInch(int pixels_per_inch);

  double Factor() const { return factor_; }
  bool Identity() const { return factor_ == 1; }
  bool Integral() const { return factor_ == double(int(factor_)); }

  // The screen pixel where a grid coordinate begins: v·s rounded half up. A grid extent
  // (a width, a height) becomes the same rounding of its own.
  int ToDevice(int v) const;
  // Each edge of the rectangle moved so: the pixels whose grid pixel lies in it.
  TRect ToDevice(const TRect& rect) const;
  // The grid pixel a screen pixel belongs to: the one whose screen pixels hold its centre.
  int ToDesign(int device) const;
  TPoint ToDesign(TPoint device) const;
  // The grid rectangle whose screen pixels cover the screen rectangle.
  TRect ToDesignCovering(const TRect& device) const;

 private:
  double factor_ = 1;
};

// The outline at device size: each screen pixel takes its grid pixel's bit, so at an
// integral factor each pixel becomes s by s pixels. The size is ToDevice of the outline's,
// cut to max_extent a side: what lies beyond a window that can be no larger is not made.
std::unique_ptr<TOutline> ScaledOutline(const TOutline& outline, const TDeviceScale& scale,
                                        int max_extent = INT_MAX);

// Part of an image drawn at device size, the part given in the scaled image's pixels (it
// must lie within ToDevice of the image's size). Each pixel keeps the opacity of its grid
// pixel, so the edges match the scaled outline; between opaque pixels the colours blend
// bilinearly, and transparent pixels (a bitmap's cleared key colour) add nothing to them.
TImageData ScaledImagePart(const TImageData& image, const TDeviceScale& scale, const TRect& part);

}  // namespace dubrel
