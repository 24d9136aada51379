// TCanvas through GDI: clip regions and paths, brushes and pens, AlphaBlend for images.
#include "backends/win32/win32_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "backends/win32/win32_gdi.h"
#include "backends/win32/win32_text_layout.h"

namespace dubrel {

namespace {

// Draws paths, images and text into a GDI device context, either one the caller supplies or a
// bitmap the canvas owns. Coordinates arrive as doubles or integers; Round takes halves away from
// zero (2.5 to 3, -2.5 to -3) and limits the result. A path is replayed into the context, which
// holds one current path at a time, and is used up by the clip, fill or stroke call that follows.
// Saves are counted, so that whatever the canvas leaves open is undone when it is destroyed.
int Round(double value) {
  return int(std::clamp(std::lround(value), -(1L << 27), 1L << 27));  // GDI's own range
}

POINT PointOf(TPointF p) { return {Round(p.x), Round(p.y)}; }

// Puts the path into the context as its current GDI path.
void AppendPath(HDC dc, const TPath& path) {
  // BeginPath discards any path already in the context. The calls up to EndPath are recorded
  // rather than drawn.
  BeginPath(dc);
  for (const TPath::Element& element : path.Elements()) {
    const TPointF* p = element.points;
    switch (element.op) {
      case TPath::Op::MoveTo: MoveToEx(dc, Round(p[0].x), Round(p[0].y), nullptr); break;
      case TPath::Op::LineTo: LineTo(dc, Round(p[0].x), Round(p[0].y)); break;
      case TPath::Op::CurveTo: {
        const POINT points[3] = {PointOf(p[0]), PointOf(p[1]), PointOf(p[2])};
        // The curve starts at the current position, so three points are enough: two controls and
        // the end, which becomes the new current position.
        PolyBezierTo(dc, points, 3);
        break;
      }
      case TPath::Op::Close: CloseFigure(dc); break;
    }
  }
  EndPath(dc);
}

int PolyFillMode(TFillRule rule) { return rule == TFillRule::Winding ? WINDING : ALTERNATE; }

// The six hatches are GDI's own, in the same order.
int HatchStyle(THatch hatch) { return HS_HORIZONTAL + int(hatch); }

DWORD PenStyle(TPenStyle style) {
  switch (style) {
    case TPenStyle::Dash: return PS_DASH;
    case TPenStyle::Dot: return PS_DOT;
    case TPenStyle::DashDot: return PS_DASHDOT;
    case TPenStyle::DashDotDot: return PS_DASHDOTDOT;
    case TPenStyle::Null: return PS_NULL;
    case TPenStyle::Solid: break;
  }
  return PS_SOLID;
}

DWORD PenCap(TLineCap cap) {
  switch (cap) {
    case TLineCap::Square: return PS_ENDCAP_SQUARE;
    case TLineCap::Flat: return PS_ENDCAP_FLAT;
    case TLineCap::Round: break;
  }
  return PS_ENDCAP_ROUND;
}

DWORD PenJoin(TLineJoin join) {
  switch (join) {
    case TLineJoin::Bevel: return PS_JOIN_BEVEL;
    case TLineJoin::Miter: return PS_JOIN_MITER;
    case TLineJoin::Round: break;
  }
  return PS_JOIN_ROUND;
}

// A packed bottom-up DIB of the pattern, as CreateDIBPatternBrushPt takes it.
std::vector<std::uint8_t> PackedDib(const TImageData& image) {
  std::vector<std::uint8_t> dib(sizeof(BITMAPINFOHEADER) +
                                std::size_t(image.Width()) * std::size_t(image.Height()) * 4);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = image.Width();
  // A positive height means bottom-up. The pixels follow the header directly, as 32-bit BI_RGB has
  // no colour table, and rows of whole 4-byte pixels need no padding.
  header.biHeight = image.Height();
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  std::memcpy(dib.data(), &header, sizeof header);
  std::uint8_t* rows = dib.data() + sizeof header;
  const std::size_t row_bytes = std::size_t(image.Width()) * 4;
  for (int y = 0; y < image.Height(); ++y) {
    // The order of rows is reversed: with a height of 3, row 0 goes to slot 2 and row 2 to slot 0.
    std::memcpy(rows + std::size_t(image.Height() - 1 - y) * row_bytes, image.Row(y), row_bytes);
  }
  return dib;
}

// AlphaBlend of premultiplied pixels, the image's top-left at (x, y). gdi32's own entry, which
// msimg32's forwards to: that library need not load.
void BlendImage(HDC dc, const TImageData& image, int x, int y) {
  TDibSurface source(image.Width(), image.Height());
  if (!CopyToDib(image, source)) return;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiAlphaBlend(dc, x, y, image.Width(), image.Height(), source.Dc(), 0, 0, image.Width(),
                image.Height(), blend);
}

// Pixels of a scaled picture made and blended at a time: 4 MB.
constexpr int kBandPixels = 1 << 20;

// A width by height picture whose pixel (i, j) is the image's at (column_of(i), row_of(j)),
// places inside the image: the nearest-pixel scaling of both scaled draws.
template <class TColumnOf, class TRowOf>
TImageData NearestSamples(const TImageData& image, int width, int height, TColumnOf column_of,
                          TRowOf row_of) {
  TImageData sampled(width, height, 0);
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i) columns[std::size_t(i)] = column_of(i);
  for (int j = 0; j < height; ++j) {
    const std::uint32_t* in = image.Row(row_of(j));
    std::uint32_t* out = sampled.Row(j);
    for (std::size_t i = 0; i < columns.size(); ++i) out[i] = in[columns[i]];
  }
  return sampled;
}

// The picture's part at device size, each device pixel its grid pixel's: at a whole factor a
// pixel becomes a square of pixels, as the outline does. The part is not empty, nor the image.
TImageData NearestImagePart(const TImageData& image, const TDeviceScale& scale, const TRect& part) {
  return NearestSamples(
      image, part.Width(), part.Height(),
      [&](int i) { return std::clamp(scale.ToDesign(part.left + i), 0, image.Width() - 1); },
      [&](int j) { return std::clamp(scale.ToDesign(part.top + j), 0, image.Height() - 1); });
}

// Device pixels for the scope's drawing: the world transform is set aside meanwhile.
class TDevicePixels {
 public:
  explicit TDevicePixels(HDC dc) : dc_(dc) {
    GetWorldTransform(dc_, &saved_);
    ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
  }
  ~TDevicePixels() { SetWorldTransform(dc_, &saved_); }
  TDevicePixels(const TDevicePixels&) = delete;
  TDevicePixels& operator=(const TDevicePixels&) = delete;

 private:
  HDC dc_;
  XFORM saved_{};
};

template <class Base>
class TGdiCanvasOf : public Base {
 public:
  TGdiCanvasOf(HDC dc, int origin_x, int origin_y, const TDeviceScale& scale)
      : dc_(nullptr), origin_x_(origin_x), origin_y_(origin_y), scale_(scale) {
    Attach(dc);
  }
  ~TGdiCanvasOf() override { Detach(); }
  TGdiCanvasOf(const TGdiCanvasOf&) = delete;
  TGdiCanvasOf& operator=(const TGdiCanvasOf&) = delete;

  void Save() override {
    // Only a SaveDC that succeeded is counted, so that each counted save has a state to return to.
    if (SaveDC(dc_)) ++saves_;
  }

  void Restore() override {
    if (saves_ == 0) return;  // an unmatched restore would drop the caller's own state
    RestoreDC(dc_, -1);
    --saves_;
  }

  void ClipRect(const TRect& rect) override {
    if (scale_.Identity()) return IntersectClip(rect);
    TDevicePixels device(dc_);
    IntersectClip(scale_.ToDevice(rect));
  }

  void ClipPath(const TPath& path, TFillRule rule) override {
    AppendPath(dc_, path);
    // SelectClipPath reads the fill mode when it turns the path into a region, so the mode is set
    // first and put back afterwards. RGN_AND can only narrow the existing clip.
    const int mode = SetPolyFillMode(dc_, PolyFillMode(rule));
    SelectClipPath(dc_, RGN_AND);
    SetPolyFillMode(dc_, mode);
  }

  void FillRect(const TRect& rect, TColor color) override {
    if (rect.IsEmpty()) return;
    TGdiObject<HBRUSH> brush(CreateSolidBrush(GdiColor(color)));
    if (scale_.Identity()) return FillArea(rect, brush.Get());
    TDevicePixels device(dc_);
    FillArea(scale_.ToDevice(rect), brush.Get());
  }

  void DrawImage(const TImageData& image, int x, int y) override {
    if (image.Empty()) return;
    if (scale_.Identity()) return BlendImage(dc_, image, x, y);
    // Only the part inside the clip is scaled: a repaint of one label must not scale the
    // whole picture.
    TDevicePixels device(dc_);
    const TRect placed = {scale_.ToDevice(x), scale_.ToDevice(y),
                          scale_.ToDevice(x) + scale_.ToDevice(image.Width()),
                          scale_.ToDevice(y) + scale_.ToDevice(image.Height())};
    RECT clip{};
    if (GetClipBox(dc_, &clip) == NULLREGION) return;
    const TRect visible = placed.Intersection({clip.left, clip.top, clip.right, clip.bottom});
    if (visible.IsEmpty()) return;
    // In bands of rows: a 4K picture at 2 would otherwise be scaled whole into memory, and
    // copied once more for the blend.
    const int band_rows = std::max(1, kBandPixels / visible.Width());
    for (int top = visible.top; top < visible.bottom; top += band_rows) {
      const TRect part = {visible.left - placed.left, top - placed.top, visible.right - placed.left,
                          std::min(top + band_rows, visible.bottom) - placed.top};
      // Blended where the factor is not whole, each pixel keeping its grid pixel's opacity.
      BlendImage(dc_,
                 scale_.Integral() ? NearestImagePart(image, scale_, part)
                                   : ScaledImagePart(image, scale_, part),
                 visible.left, top);
    }
  }

  // Scaled here, nearest source pixel for each destination pixel's centre: AlphaBlend
  // takes neither mirrored nor fractional rectangles, and only what the clip leaves is made.
  void DrawImageScaled(const TImageData& image, const TRect& source, double x, double y,
                       double width, double height) override {
    if (image.Empty() || source.IsEmpty() || width == 0 || height == 0) return;
    RECT clip{};
    if (GetClipBox(dc_, &clip) == NULLREGION) return;
    const int left = std::max<int>(clip.left, Round(std::ceil(std::min(x, x + width) - 0.5)));
    const int right = std::min<int>(clip.right, Round(std::ceil(std::max(x, x + width) - 0.5)));
    const int top = std::max<int>(clip.top, Round(std::ceil(std::min(y, y + height) - 0.5)));
    const int bottom = std::min<int>(clip.bottom, Round(std::ceil(std::max(y, y + height) - 0.5)));
    if (left >= right || top >= bottom) return;
    const TRect from = source.Intersection(TRect{0, 0, image.Width(), image.Height()});
    if (from.IsEmpty()) return;
    // Each destination pixel takes the source pixel under its centre.
    const TImageData scaled = NearestSamples(
        image, right - left, bottom - top,
        [&](int i) {
          const int u = int(std::floor((left + i + 0.5 - x) / width * source.Width()));
          return std::clamp(u + source.left, from.left, from.right - 1);
        },
        [&](int j) {
          const int v = int(std::floor((top + j + 0.5 - y) / height * source.Height()));
          return std::clamp(v + source.top, from.top, from.bottom - 1);
        });
    BlendImage(dc_, scaled, left, top);
  }

  void FillPath(const TPath& path, const TBrush& brush, TFillRule rule) override {
    if (path.Empty()) return;
    TGdiObject<HBRUSH> gdi_brush;
    std::vector<std::uint8_t> pattern;
    int tile_width = 8, tile_height = 8;
    switch (brush.kind) {
      case TBrush::Kind::Solid:
        gdi_brush = TGdiObject<HBRUSH>(CreateSolidBrush(GdiColor(brush.color)));
        break;
      case TBrush::Kind::Hatched:
        gdi_brush =
            TGdiObject<HBRUSH>(CreateHatchBrush(HatchStyle(brush.hatch), GdiColor(brush.color)));
        break;
      case TBrush::Kind::Pattern:
        if (!brush.pattern || brush.pattern->Empty()) return;
        pattern = PackedDib(*brush.pattern);
        tile_width = brush.pattern->Width();
        tile_height = brush.pattern->Height();
        gdi_brush = TGdiObject<HBRUSH>(CreateDIBPatternBrushPt(pattern.data(), DIB_RGB_COLORS));
        break;
    }
    if (!gdi_brush.Get()) return;
    SaveDC(dc_);
    // Tiles start at the logical origin, wherever this context's bitmap lies.
    SetBrushOrgEx(dc_, Modulo(-origin_x_, tile_width), Modulo(-origin_y_, tile_height), nullptr);
    SetBkMode(dc_, brush.opaque_background ? OPAQUE : TRANSPARENT);
    SetBkColor(dc_, GdiColor(brush.background));
    SelectObject(dc_, gdi_brush.Get());
    SetPolyFillMode(dc_, PolyFillMode(rule));
    AppendPath(dc_, path);
    ::FillPath(dc_);
    RestoreDC(dc_, -1);
  }

  void StrokePath(const TPath& path, const TPen& pen) override {
    if (path.Empty() || pen.style == TPenStyle::Null) return;
    const LOGBRUSH colour{BS_SOLID, GdiColor(pen.color), 0};
    TGdiObject<HPEN> gdi_pen(
        pen.width < 1.5
            ? ExtCreatePen(PS_COSMETIC | PenStyle(pen.style), 1, &colour, 0, nullptr)
            : ExtCreatePen(PS_GEOMETRIC | PenStyle(pen.style) | PenCap(pen.cap) | PenJoin(pen.join),
                           DWORD(Round(pen.width)), &colour, 0, nullptr));
    if (!gdi_pen.Get()) return;
    SaveDC(dc_);
    SelectObject(dc_, gdi_pen.Get());
    SetBkMode(dc_, TRANSPARENT);
    SetMiterLimit(dc_, float(std::max(1.0, pen.miter_limit)), nullptr);
    AppendPath(dc_, path);
    ::StrokePath(dc_);
    RestoreDC(dc_, -1);
  }

  TTextExtent MeasureText(std::string_view utf8, const TTextFont& font) override {
    return TGdiTextRun(utf8, font, 0).Measure(dc_);
  }

  void DrawText(TPointF origin, double angle, std::string_view utf8, const TTextFont& font,
                TColor color) override {
    TGdiTextRun(utf8, font, angle).Draw(dc_, origin, color);
  }

  void DrawLabelText(int x, int y, const TLabelText& text, const TFont& font,
                     TColor color) override {
    if (scale_.Identity()) return TGdiLabelLine(text, font).Draw(dc_, x, y, color);
    // Laid out at the screen's size rather than magnified, so it stays crisp.
    TDevicePixels device(dc_);
    TGdiLabelLine(text, font, scale_.Factor())
        .Draw(dc_, scale_.ToDevice(x), scale_.ToDevice(y), color);
  }

 protected:
  // Draws on the context from here on, scaled as the canvas is: for canvases that make their
  // context after the base is built.
  void Attach(HDC dc) {
    dc_ = dc;
    if (!dc_ || scale_.Identity()) return;
    base_save_ = SaveDC(dc_);
    SetGraphicsMode(dc_, GM_ADVANCED);
    const auto factor = FLOAT(scale_.Factor());
    const XFORM scaling{factor, 0, 0, factor, 0, 0};
    SetWorldTransform(dc_, &scaling);
  }
  // Leaves the context as it was found.
  void Detach() {
    if (!dc_) return;
    RestoreOpenSaves();
    if (base_save_) RestoreDC(dc_, base_save_);
    base_save_ = 0;
  }
  void RestoreOpenSaves() {
    for (; saves_ > 0; --saves_) RestoreDC(dc_, -1);
  }

  HDC dc_;

 private:
  // The C++ remainder keeps the sign of the value, hence the second step: -10 with a tile of 8
  // gives -2, then 6.
  static int Modulo(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }

  void IntersectClip(const TRect& rect) {
    IntersectClipRect(dc_, rect.left, rect.top, std::max(rect.left, rect.right),
                      std::max(rect.top, rect.bottom));
  }
  void FillArea(const TRect& rect, HBRUSH brush) {
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    ::FillRect(dc_, &area, brush);
  }

  int origin_x_, origin_y_;
  TDeviceScale scale_;
  int base_save_ = 0;
  int saves_ = 0;
};

class TGdiImageCanvas : public TGdiCanvasOf<TImageCanvas> {
 public:
  TGdiImageCanvas(int width, int height, const TDeviceScale& scale)
      : TGdiCanvasOf(nullptr, 0, 0, scale),
        surface_(scale.ToDevice(width), scale.ToDevice(height)),
        pixels_(std::max(0, scale.ToDevice(width)), std::max(0, scale.ToDevice(height)), 0) {
    HDC dc = surface_.Valid() ? surface_.Dc() : CreateCompatibleDC(nullptr);
    if (!surface_.Valid()) own_dc_ = dc;
    Attach(dc);
  }
  ~TGdiImageCanvas() override {
    Detach();
    if (own_dc_) DeleteDC(own_dc_);
  }
  TGdiImageCanvas(const TGdiImageCanvas&) = delete;
  TGdiImageCanvas& operator=(const TGdiImageCanvas&) = delete;

  // GDI's own drawing leaves the alpha byte 0 and AlphaBlend sums it with what it finds, so
  // the byte says nothing: every pixel counts as opaque, composed over the black it began as.
  const TImageData& Pixels() override {
    if (!surface_.Valid()) return pixels_;
    // GDI may batch its calls, so they are finished before the bitmap's memory is read directly.
    GdiFlush();
    const std::size_t count = std::size_t(surface_.Width()) * std::size_t(surface_.Height());
    const std::uint32_t* bits = surface_.Bits();
    std::uint32_t* out = pixels_.Data();
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = bits[i] | 0xFF000000u;
    }
    // The same image is refilled on each call, so a reference from an earlier call shows the newer
    // pixels.
    return pixels_;
  }

 private:
  TDibSurface surface_;
  TImageData pixels_;
  HDC own_dc_ = nullptr;
};

}  // namespace

std::unique_ptr<TCanvas> CreateGdiCanvas(HDC dc, int origin_x, int origin_y,
                                         const TDeviceScale& scale) {
  return std::make_unique<TGdiCanvasOf<TCanvas>>(dc, origin_x, origin_y, scale);
}

std::unique_ptr<TImageCanvas> CreateGdiImageCanvas(int width, int height,
                                                   const TDeviceScale& scale) {
  return std::make_unique<TGdiImageCanvas>(width, height, scale);
}

}  // namespace dubrel
