// The canvas drawn with cairo, over a window's context or over an image in memory.
#include "backends/cairo/cairo_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "backends/cairo/cairo_color.h"
#include "backends/cairo/cairo_handles.h"
#include "backends/cairo/pango_text.h"

namespace dubrel {

namespace {

// The image's own pixels as a cairo surface. cairo only reads a source surface, so handing
// it the const pixels is safe.
TCairoPtr<cairo_surface_t> SurfaceOver(const TImageData& image) {
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.Data()));
  return TCairoPtr<cairo_surface_t>(cairo_image_surface_create_for_data(
      data, CAIRO_FORMAT_ARGB32, image.Width(), image.Height(), image.Width() * 4));
}

void AppendPath(cairo_t* cr, const TPath& path) {
  cairo_new_path(cr);
  for (const TPath::Element& element : path.Elements()) {
    const TPointF* p = element.points;
    switch (element.op) {
      case TPath::Op::MoveTo: cairo_move_to(cr, p[0].x, p[0].y); break;
      case TPath::Op::LineTo: cairo_line_to(cr, p[0].x, p[0].y); break;
      case TPath::Op::CurveTo:
        cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        break;
      case TPath::Op::Close: cairo_close_path(cr); break;
    }
  }
}

cairo_fill_rule_t FillRule(TFillRule rule) {
  return rule == TFillRule::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

// The classic 8 by 8 hatches, one byte per row, the high bit leftmost.
const std::uint8_t* HatchRows(THatch hatch) {
  static constexpr std::uint8_t kRows[6][8] = {
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // horizontal
      {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
      {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
      {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // cross
      {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
  };
  return kRows[static_cast<int>(hatch)];
}

TCairoPtr<cairo_surface_t> HatchTile(const TBrush& brush) {
  TCairoPtr<cairo_surface_t> tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
  cairo_surface_flush(tile.get());
  unsigned char* data = cairo_image_surface_get_data(tile.get());
  if (!data) return tile;
  int stride = cairo_image_surface_get_stride(tile.get());
  std::uint32_t line = OpaquePixel(ColorToRgb(brush.color));
  std::uint32_t gap = brush.opaque_background ? OpaquePixel(ColorToRgb(brush.background)) : 0;
  const std::uint8_t* rows = HatchRows(brush.hatch);
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) row[x] = rows[y] & (0x80 >> x) ? line : gap;
  }
  cairo_surface_mark_dirty(tile.get());
  return tile;
}

// Sets a tile as the source, repeated from the device origin whatever the transformation.
void SetTiledSource(cairo_t* cr, cairo_surface_t* tile) {
  TCairoPtr<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(tile));
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
  cairo_matrix_t user_to_device;
  cairo_get_matrix(cr, &user_to_device);
  cairo_pattern_set_matrix(pattern.get(), &user_to_device);
  cairo_set_source(cr, pattern.get());
}

// Dash lengths in multiples of the pen width: the cosmetic pattern for one-pixel pens, the
// geometric one for wider pens.
std::vector<double> Dashes(TPenStyle style, double width) {
  std::vector<double> units;
  bool thin = width <= 1;
  switch (style) {
    case TPenStyle::Dash:
      units = thin ? std::vector<double>{18, 6} : std::vector<double>{3, 1};
      break;
    case TPenStyle::Dot:
      units = thin ? std::vector<double>{3, 3} : std::vector<double>{1, 1};
      break;
    case TPenStyle::DashDot:
      units = thin ? std::vector<double>{9, 6, 3, 6} : std::vector<double>{3, 1, 1, 1};
      break;
    case TPenStyle::DashDotDot:
      units = thin ? std::vector<double>{9, 3, 3, 3, 3, 3} : std::vector<double>{3, 1, 1, 1, 1, 1};
      break;
    case TPenStyle::Solid:
    case TPenStyle::Null: break;
  }
  for (double& length : units) length *= width;
  return units;
}

cairo_line_cap_t LineCap(TLineCap cap) {
  switch (cap) {
    case TLineCap::Square: return CAIRO_LINE_CAP_SQUARE;
    case TLineCap::Flat: return CAIRO_LINE_CAP_BUTT;
    case TLineCap::Round: break;
  }
  return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t LineJoin(TLineJoin join) {
  switch (join) {
    case TLineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    case TLineJoin::Miter: return CAIRO_LINE_JOIN_MITER;
    case TLineJoin::Round: break;
  }
  return CAIRO_LINE_JOIN_ROUND;
}

// Pixels of a picture drawn at a time: 4 MB, a seventh of a 4K picture.
constexpr int kBandPixels = 1 << 20;

// Shapes are filled, stroked and clipped without antialiasing, pixel for pixel as the
// pictures were drawn where they were made; only text is smoothed.
template <class Base>
class TCairoCanvasOf : public Base {
 public:
  explicit TCairoCanvasOf(cairo_t* cr, const TDeviceScale& scale = {},
                          std::function<void()> between_bands = {},
                          const TFilledPicture* filled = nullptr)
      : cr_(nullptr), scale_(scale), between_bands_(std::move(between_bands)), filled_(filled) {
    Attach(cr);
  }
  ~TCairoCanvasOf() override { Detach(); }
  TCairoCanvasOf(const TCairoCanvasOf&) = delete;
  TCairoCanvasOf& operator=(const TCairoCanvasOf&) = delete;

  void Save() override {
    cairo_save(cr_);
    ++saves_;
  }

  // An unmatched restore would put the context into a lasting error state.
  void Restore() override {
    if (saves_ == 0) return;
    cairo_restore(cr_);
    --saves_;
  }

  void ClipRect(const TRect& rect) override {
    DevicePixelRect(rect);
    cairo_clip(cr_);
  }

  void ClipPath(const TPath& path, TFillRule rule) override {
    cairo_fill_rule_t fill_rule = cairo_get_fill_rule(cr_);
    cairo_antialias_t antialias = cairo_get_antialias(cr_);
    AppendPath(cr_, path);
    cairo_set_fill_rule(cr_, FillRule(rule));
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr_);
    cairo_set_fill_rule(cr_, fill_rule);
    cairo_set_antialias(cr_, antialias);
  }

  void FillRect(const TRect& rect, TColor color) override {
    if (rect.IsEmpty()) return;
    cairo_save(cr_);
    DevicePixelRect(rect);
    SetSourceColor(cr_, color);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }

  void DrawImage(const TImageData& image, int x, int y) override {
    if (image.Empty()) return;
    if (!scale_.Integral()) return DrawImageSmoothly(image, x, y);
    // In bands of rows, and only those the clip reaches: a window's surface uploads its
    // source through shared memory of the source's size, which it keeps, so a whole 4K
    // picture would leave a second copy of itself behind; a band's memory is used again
    // for the next once the server has taken it (between_bands_ waits for that).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    const int first = std::max(0, int(std::floor(y1)) - y);
    const int end = std::min(image.Height(), int(std::ceil(y2)) - y);
    const TRect reached = {std::max(0, int(std::floor(x1)) - x), first,
                           std::min(image.Width(), int(std::ceil(x2)) - x), end};
    if (reached.IsEmpty()) return;
    if (filled_ && &image == filled_->picture && TPoint{x, y} == filled_->at &&
        filled_->source.Intersection(reached) == reached) {
      return DrawFilled(reached);
    }
    const int band_rows = std::max(1, kBandPixels / image.Width());
    for (int top = first; top < end; top += band_rows) {
      const int rows = std::min(band_rows, end - top);
      auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.Row(top)));
      TCairoPtr<cairo_surface_t> band(cairo_image_surface_create_for_data(
          data, CAIRO_FORMAT_ARGB32, image.Width(), rows, image.Width() * 4));
      cairo_save(cr_);
      cairo_new_path(cr_);
      cairo_set_source_surface(cr_, band.get(), x, y + top);
      // At a whole factor each pixel becomes a square of pixels, as the outline does.
      cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr_, x, y + top, image.Width(), rows);
      cairo_fill(cr_);
      cairo_restore(cr_);  // drops the source before the surface goes
      if (between_bands_ && top + rows < end) between_bands_();
    }
  }

  void DrawImageScaled(const TImageData& image, const TRect& source, double x, double y,
                       double width, double height) override {
    if (image.Empty() || source.IsEmpty() || width == 0 || height == 0) return;
    auto surface = SurfaceOver(image);
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, width / source.Width(), height / source.Height());
    cairo_set_source_surface(cr_, surface.get(), -source.left, -source.top);
    // Whole source pixels, as a colour-on-colour stretch takes them.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr_, 0, 0, source.Width(), source.Height());
    cairo_fill(cr_);
    cairo_restore(cr_);
  }

  void FillPath(const TPath& path, const TBrush& brush, TFillRule rule) override {
    if (path.Empty()) return;
    TCairoPtr<cairo_surface_t> tile;
    switch (brush.kind) {
      case TBrush::Kind::Solid: break;
      case TBrush::Kind::Hatched: tile = HatchTile(brush); break;
      case TBrush::Kind::Pattern:
        if (!brush.pattern || brush.pattern->Empty()) return;
        tile = SurfaceOver(*brush.pattern);
        break;
    }
    cairo_save(cr_);
    if (tile) SetTiledSource(cr_, tile.get());
    else SetSourceColor(cr_, brush.color);
    AppendPath(cr_, path);
    cairo_set_fill_rule(cr_, FillRule(rule));
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }

  void StrokePath(const TPath& path, const TPen& pen) override {
    if (path.Empty() || pen.style == TPenStyle::Null) return;
    double width = std::max(1.0, pen.width);
    std::vector<double> dashes = Dashes(pen.style, width);
    cairo_save(cr_);
    SetSourceColor(cr_, pen.color);
    AppendPath(cr_, path);
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, LineCap(pen.cap));
    cairo_set_line_join(cr_, LineJoin(pen.join));
    cairo_set_miter_limit(cr_, std::max(1.0, pen.miter_limit));
    cairo_set_dash(cr_, dashes.data(), int(dashes.size()), 0);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_stroke(cr_);
    cairo_restore(cr_);
  }

  TTextExtent MeasureText(std::string_view utf8, const TTextFont& font) override {
    return TPangoTextRun(utf8, font).Extent();
  }

  void DrawText(TPointF origin, double angle, std::string_view utf8, const TTextFont& font,
                TColor color) override {
    TPangoTextRun(utf8, font).Draw(cr_, origin, angle, color);
  }

  void DrawLabelText(int x, int y, const TLabelText& text, const TFont& font,
                     TColor color) override {
    if (scale_.Identity()) return KeptLabelLine(text, font).Draw(cr_, x, y, color);
    // Laid out at the screen's size rather than magnified, so it stays crisp.
    cairo_save(cr_);
    cairo_set_matrix(cr_, &device_);
    KeptLabelLine(text, font, scale_.Factor())
        .Draw(cr_, scale_.ToDevice(x), scale_.ToDevice(y), color);
    cairo_restore(cr_);
  }

 protected:
  void RestoreOpenSaves() {
    for (; saves_ > 0; --saves_) cairo_restore(cr_);
  }
  // Draws on the context from here on, scaled as the canvas is: for canvases that make their
  // context after the base is built.
  void Attach(cairo_t* cr) {
    cr_ = cr;
    if (!cr_ || scale_.Identity()) return;
    cairo_save(cr_);
    cairo_get_matrix(cr_, &device_);
    cairo_scale(cr_, scale_.Factor(), scale_.Factor());
  }
  // Leaves the context as it was found; for canvases whose context goes before the base.
  void Detach() {
    if (!cr_) return;
    RestoreOpenSaves();
    if (!scale_.Identity()) cairo_restore(cr_);
    cr_ = nullptr;
  }

  cairo_t* cr_;

 private:
  // The rectangle as a path of whole screen pixels, so that no edge is drawn half.
  void DevicePixelRect(const TRect& rect) {
    cairo_new_path(cr_);
    if (scale_.Identity()) {
      cairo_rectangle(cr_, rect.left, rect.top, std::max(0, rect.Width()),
                      std::max(0, rect.Height()));
      return;
    }
    const TRect device = scale_.ToDevice(rect);
    cairo_save(cr_);
    cairo_set_matrix(cr_, &device_);
    cairo_rectangle(cr_, device.left, device.top, std::max(0, device.Width()),
                    std::max(0, device.Height()));
    cairo_restore(cr_);  // the path stays, in device space
  }

  // The filled picture's pixels are opaque, so drawn over the fill they replace it as the
  // picture's own would have shown over it.
  void DrawFilled(const TRect& reached) {
    const TFilledPicture& filled = *filled_;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_set_source_surface(cr_, filled.surface.get(), filled.at.x + filled.source.left,
                             filled.at.y + filled.source.top);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr_, filled.at.x + reached.left, filled.at.y + reached.top, reached.Width(),
                    reached.Height());
    cairo_fill(cr_);
    cairo_restore(cr_);
  }

  // Only the part inside the clip is scaled: a repaint of one label must not scale the
  // whole picture.
  void DrawImageSmoothly(const TImageData& image, int x, int y) {
    const TRect placed = {scale_.ToDevice(x), scale_.ToDevice(y),
                          scale_.ToDevice(x) + scale_.ToDevice(image.Width()),
                          scale_.ToDevice(y) + scale_.ToDevice(image.Height())};
    cairo_save(cr_);
    cairo_set_matrix(cr_, &device_);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    const TRect clip = {int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2)),
                        int(std::ceil(y2))};
    const TRect visible = placed.Intersection(clip);
    if (!visible.IsEmpty()) {
      const TImageData part =
          ScaledImagePart(image, scale_,
                          {visible.left - placed.left, visible.top - placed.top,
                           visible.right - placed.left, visible.bottom - placed.top});
      auto surface = SurfaceOver(part);
      cairo_set_source_surface(cr_, surface.get(), visible.left, visible.top);
      cairo_rectangle(cr_, visible.left, visible.top, visible.Width(), visible.Height());
      cairo_fill(cr_);
      cairo_restore(cr_);  // drops the source before the surface goes
      return;
    }
    cairo_restore(cr_);
  }

  TDeviceScale scale_;
  std::function<void()> between_bands_;
  const TFilledPicture* filled_;
  cairo_matrix_t device_{};  // the context's own matrix, before the scaling
  int saves_ = 0;
};

// Scaled as a window's canvas is, text laid out and pictures placed at the device's size,
// so that an image drawn for a denser screen is that screen's window pixel for pixel.
class TCairoImageCanvas : public TCairoCanvasOf<TImageCanvas> {
 public:
  TCairoImageCanvas(int width, int height, const TDeviceScale& scale)
      : TCairoCanvasOf(nullptr, scale),
        image_(scale.ToDevice(std::max(0, width)), scale.ToDevice(std::max(0, height)), 0),
        surface_(image_.Empty() ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0)
                                : SurfaceOver(image_).release()),
        owned_cr_(cairo_create(surface_.get())) {
    Attach(owned_cr_.get());
  }
  // The context goes before the base's destructor would run.
  ~TCairoImageCanvas() override { Detach(); }
  TCairoImageCanvas(const TCairoImageCanvas&) = delete;
  TCairoImageCanvas& operator=(const TCairoImageCanvas&) = delete;

  const TImageData& Pixels() override {
    cairo_surface_flush(surface_.get());
    return image_;
  }

 private:
  TImageData image_;
  TCairoPtr<cairo_surface_t> surface_;
  TCairoPtr<cairo_t> owned_cr_;
};

}  // namespace

std::unique_ptr<TCanvas> CreateCairoCanvas(cairo_t* cr, const TDeviceScale& scale,
                                           std::function<void()> between_bands,
                                           const TFilledPicture* filled) {
  return std::make_unique<TCairoCanvasOf<TCanvas>>(cr, scale, std::move(between_bands), filled);
}

bool CanPaintPictureOverFill(const TDeviceScale& scale, const TImageData& picture,
                             std::uint32_t beneath) {
  if (!scale.Integral()) return false;
  switch (picture.KnownAlpha()) {
    case TKnownAlpha::Opaque: return true;
    case TKnownAlpha::OpaqueOrClear: return beneath >> 24 == 0xFF;
    case TKnownAlpha::Unknown: break;
  }
  return false;
}

std::vector<TRect> PaintPictureOverFill(cairo_surface_t* target, const TDeviceScale& scale,
                                        const TImageData& picture, TPoint at, std::uint32_t beneath,
                                        const std::vector<TRect>& parts,
                                        const std::function<void()>& between_bands,
                                        TFilledPicture* kept) {
  const int s = int(scale.Factor());
  const TRect placed = {at.x * s, at.y * s, (at.x + picture.Width()) * s,
                        (at.y + picture.Height()) * s};
  TRect reach;
  for (const TRect& part : parts) reach = reach.Union(part.Intersection(placed));
  if (reach.IsEmpty()) return {};
  // The picture's pixels that the parts show.
  const int left = (reach.left - placed.left) / s, right = (reach.right - placed.left + s - 1) / s;
  const int first = (reach.top - placed.top) / s, end = (reach.bottom - placed.top + s - 1) / s;
  const int width = right - left;
  const bool clear_shows_beneath = picture.KnownAlpha() != TKnownAlpha::Opaque;
  const int band_rows = std::min(end - first, std::max(1, kBandPixels / width));
  // Opaque once copied, so the server takes it as colour alone. It may be memory the server
  // shares and reads in place. One band's memory serves them all: fresh shared memory is
  // slower to touch than the server is to read a band.
  TCairoPtr<cairo_surface_t> band(
      cairo_surface_create_similar_image(target, CAIRO_FORMAT_RGB24, width, band_rows));
  for (int top = first; top < end; top += band_rows) {
    const int rows = std::min(band_rows, end - top);
    // The server must be done with it before it is filled again.
    if (top > first && between_bands) between_bands();
    cairo_surface_flush(band.get());
    unsigned char* data = cairo_image_surface_get_data(band.get());
    if (!data) {
      // Out of memory: the rest is left to be drawn another way.
      std::vector<TRect> rest;
      const TRect below = {INT_MIN, placed.top + top * s, INT_MAX, INT_MAX};
      for (const TRect& part : parts) {
        if (part.Intersects(below)) rest.push_back(part.Intersection(below));
      }
      return rest;
    }
    const int stride = cairo_image_surface_get_stride(band.get());
    for (int y = 0; y < rows; ++y) {
      auto* out = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
      const std::uint32_t* in = picture.Row(top + y) + left;
      if (!clear_shows_beneath) {
        std::copy(in, in + width, out);
        continue;
      }
      for (int x = 0; x < width; ++x) out[x] = in[x] == 0 ? beneath : in[x];
    }
    cairo_surface_mark_dirty(band.get());
    const TRect band_rect = {placed.left + left * s, placed.top + top * s, placed.left + right * s,
                             placed.top + (top + rows) * s};
    const TCairoPtr<cairo_t> cr(cairo_create(target));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    // Placed and magnified as the canvas does it.
    cairo_scale(cr.get(), s, s);
    cairo_set_source_surface(cr.get(), band.get(), at.x + left, at.y + top);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
    cairo_identity_matrix(cr.get());
    for (const TRect& part : parts) {
      const TRect drawn = part.Intersection(band_rect);
      if (drawn.IsEmpty()) continue;
      cairo_rectangle(cr.get(), drawn.left, drawn.top, drawn.Width(), drawn.Height());
      cairo_fill(cr.get());
    }
  }
  cairo_surface_flush(target);
  if (kept && band_rows == end - first) {
    *kept = {&picture, at, {left, first, right, end}, std::move(band)};
  }
  return {};
}

std::unique_ptr<TImageCanvas> CreateImageCanvas(int width, int height) {
  return std::make_unique<TCairoImageCanvas>(width, height, TDeviceScale());
}

std::unique_ptr<TImageCanvas> CreateScaledImageCanvas(int width, int height, double scale) {
  return std::make_unique<TCairoImageCanvas>(width, height, TDeviceScale(scale));
}

}  // namespace dubrel
