// Shape requests: rectangles in bands, or a one-bit mask, on the bounding and input shapes.
#include "backends/x11/x11_shape.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "backends/x11/x11_display.h"

namespace dubrel {

namespace {

// The input shape does not follow the bounding shape by itself.
constexpr int kShapeKinds[] = {ShapeBounding, ShapeInput};

// X coordinates are 16-bit and signed, and a shape's edges must be too: what lies beyond is
// beyond any window, and would wrap around into it if sent.
constexpr int kMaxCoordinate = 32767;

// The runs as rectangles in bands: rows with the same runs as the row above them make one
// band, as tall as the rows (a picture's outline repeats its rows far more often than not).
// None when there would be more than kMaxShapeRunsAsRectangles.
std::optional<std::vector<XRectangle>> BandRectangles(const TOutline& outline) {
  std::vector<XRectangle> rectangles;
  std::size_t band = 0;  // the last band's first rectangle
  int band_bottom = -1;  // the row below the last band
  std::size_t row = 0;   // the current row's first rectangle, until the row is done
  int row_y = -1;
  // The row just visited joins the band above it when it lies right below it and has the
  // same runs.
  const auto end_row = [&] {
    const std::size_t runs = rectangles.size() - row;
    const bool same = row_y == band_bottom && runs == row - band &&
                      std::equal(rectangles.begin() + std::ptrdiff_t(row), rectangles.end(),
                                 rectangles.begin() + std::ptrdiff_t(band),
                                 [](const XRectangle& a, const XRectangle& b) {
                                   return a.x == b.x && a.width == b.width;
                                 });
    if (same) {
      rectangles.resize(row);
      for (std::size_t i = band; i < row; ++i) ++rectangles[i].height;
    } else {
      band = row;
    }
    band_bottom = row_y + 1;
    row = rectangles.size();
  };
  const bool all = outline.VisitRuns([&](int y, int left, int right) {
    if (y >= kMaxCoordinate || left >= kMaxCoordinate) return true;
    if (y != row_y) {
      if (row_y >= 0) end_row();
      row_y = y;
    }
    if (rectangles.size() == kMaxShapeRunsAsRectangles) return false;
    right = std::min(right, kMaxCoordinate);
    rectangles.push_back({short(left), short(y), static_cast<unsigned short>(right - left), 1});
    return true;
  });
  if (!all) return std::nullopt;
  if (row_y >= 0) end_row();
  return rectangles;
}

void ApplyRectangles(Display* display, Window window, std::vector<XRectangle>& rectangles) {
  for (int kind : kShapeKinds) {
    std::size_t offset = 0;
    int operation = ShapeSet;
    do {
      const std::size_t count = std::min(kMaxShapeRectangles, rectangles.size() - offset);
      // Bands top down, each left to right: in the order the server wants.
      XShapeCombineRectangles(display, window, kind, 0, 0, rectangles.data() + offset, int(count),
                              operation, YXBanded);
      operation = ShapeUnion;
      offset += count;
    } while (offset < rectangles.size());
  }
}

// Writes the outline's pixels into a one-bit pixmap: foreground inside, background outside.
void PutOutline(Display* display, Pixmap bitmap, GC gc, const TOutline& outline, unsigned width,
                unsigned height) {
  // The outline's bytes as they lie: least significant bit first, rows of Stride() bytes.
  XImage image{};
  image.width = outline.Width();
  image.height = outline.Height();
  image.format = XYBitmap;
  image.data = const_cast<char*>(reinterpret_cast<const char*>(outline.Mask().data()));
  image.byte_order = LSBFirst;
  image.bitmap_unit = 8;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 8;
  image.depth = 1;
  image.bytes_per_line = outline.Stride();
  image.bits_per_pixel = 1;
  XInitImage(&image);
  XPutImage(display, bitmap, gc, &image, 0, 0, 0, 0, width, height);
}

void ApplyMask(Display* display, Window window, const TOutline& outline) {
  const unsigned width = unsigned(std::min(outline.Width(), kMaxCoordinate));
  const unsigned height = unsigned(std::min(outline.Height(), kMaxCoordinate));
  TXPixmap mask(display, XCreatePixmap(display, window, width, height, 1));
  XGCValues values{};
  values.foreground = 1;
  values.background = 0;
  TXGC gc(display, XCreateGC(display, mask.Get(), GCForeground | GCBackground, &values));
  PutOutline(display, mask.Get(), gc.Get(), outline, width, height);
  for (int kind : kShapeKinds) {
    XShapeCombineMask(display, window, kind, 0, 0, mask.Get(), ShapeSet);
  }
}

}  // namespace

void ApplyShape(Display* display, Window window, const TOutline* outline) {
  if (!outline) {
    for (int kind : kShapeKinds) XShapeCombineMask(display, window, kind, 0, 0, None, ShapeSet);
  } else if (std::optional<std::vector<XRectangle>> rectangles = BandRectangles(*outline)) {
    ApplyRectangles(display, window, *rectangles);
  } else {
    ApplyMask(display, window, *outline);
  }
}

TXPixmap CutOutBitmap(Display* display, Drawable drawable, const TOutline& outline, TSize size) {
  const unsigned width = unsigned(std::max(1, size.width));
  const unsigned height = unsigned(std::max(1, size.height));
  TXPixmap bitmap(display, XCreatePixmap(display, drawable, width, height, 1));
  XGCValues values{};
  values.foreground = 1;
  TXGC gc(display, XCreateGC(display, bitmap.Get(), GCForeground, &values));
  XFillRectangle(display, bitmap.Get(), gc.Get(), 0, 0, width, height);
  XSetForeground(display, gc.Get(), 0);
  XSetBackground(display, gc.Get(), 1);
  PutOutline(display, bitmap.Get(), gc.Get(), outline, std::min(width, unsigned(outline.Width())),
             std::min(height, unsigned(outline.Height())));
  return bitmap;
}

}  // namespace dubrel
