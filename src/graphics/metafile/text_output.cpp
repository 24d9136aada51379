// Text output of the playback device context: size, alignment, escapement, advances.
#include "graphics/metafile/device_context.h"

#include <algorithm>
#include <numbers>

namespace dubrel {

namespace {

// Larger text cannot be meant for a menu picture and would only burden the text renderer.
constexpr double kMaxEmHeight = 16384;
constexpr double kDefaultEmHeight = 12;  // device pixels, for a font of height 0

double Length(TPointF v) { return std::hypot(v.x, v.y); }

TPointF Along(TPointF origin, TPointF direction, double distance) {
  return {origin.x + direction.x * distance, origin.y + direction.y * distance};
}

}  // namespace

double TDeviceContext::TextEmHeight(const TMatrix& m, const TTextFont& probe) {
  const gdi::TFontObject& f = state_.font;
  // The height runs along the logical y axis; the device's own fonts are sized in pixels.
  double scale =
      f.device_units ? setup_.device_to_canvas.LinearScale() : Length(m.MapVector({0, 1}));
  if (f.height == 0) return kDefaultEmHeight * setup_.device_to_canvas.LinearScale();
  double height = std::fabs(double(f.height)) * scale;
  if (f.height < 0) return height;
  // A positive height is the cell height: take the font's internal leading off through its
  // measured cell.
  TTextFont sized = probe;
  sized.em_height = 100;
  TTextExtent cell = canvas_.MeasureText("Ag", sized);
  double cell_height = cell.ascent + cell.descent;
  return cell_height > 0 ? height * 100 / cell_height : height;
}

void TDeviceContext::TextOut(const TTextOut& text) {
  if (recording_) return;
  TMatrix m = LogicalToCanvas();

  if ((text.options & gdi::kEtoOpaque) && text.rect) {
    TPath box;
    TRectF r = text.rect->Normalized();
    box.AddRect(r.left, r.top, r.right, r.bottom);
    FillSolid(MapPath(box, m), state_.background_color);
  }
  // Glyph indices name glyphs of the recording system's font, which cannot be drawn here.
  if (text.chars.empty() || (text.options & gdi::kEtoGlyphIndex)) return;

  const gdi::TFontObject& f = state_.font;
  TTextFont font;
  font.face = f.face;
  font.weight = f.weight > 0 ? std::min(f.weight, 1000) : 400;
  font.italic = f.italic;
  font.underline = f.underline;
  font.strike_out = f.strike_out;
  font.em_height = TextEmHeight(m, font);
  if (!(font.em_height > 0) || font.em_height > kMaxEmHeight) return;

  // Escapement turns the baseline counter-clockwise as seen, whichever way the mapping
  // points the logical y axis.
  double escapement = f.escapement / 10.0 * std::numbers::pi / 180;
  double flip = m.Determinant() < 0 ? 1 : -1;
  TPointF logical_direction{std::cos(escapement), flip * std::sin(escapement)};
  TPointF baseline = m.MapVector(logical_direction);
  double advance_scale = Length(baseline);
  if (!(advance_scale > 0) || !std::isfinite(advance_scale)) return;
  TPointF u{baseline.x / advance_scale, baseline.y / advance_scale};
  TPointF down{-u.y, u.x};
  double angle = std::atan2(-u.y, u.x);

  std::string whole;
  for (const TTextChar& c : text.chars) whole += c.utf8;
  TTextExtent extent = canvas_.MeasureText(whole, font);

  std::vector<double> advances;  // canvas pixels per character
  if (!text.unit_advances.empty()) {
    std::size_t unit = 0;
    for (const TTextChar& c : text.chars) {
      double logical = 0;
      for (int i = 0; i < c.units && unit < text.unit_advances.size(); ++i) {
        logical += text.unit_advances[unit++];
      }
      advances.push_back(logical * advance_scale);
    }
  }
  double width = extent.width;
  if (!advances.empty()) {
    width = 0;
    for (double a : advances) width += a;
  }
  if (!std::isfinite(width)) return;

  bool use_cp = state_.text_align & gdi::kTaUpdateCp;
  TPointF reference = m.Map(use_cp ? state_.position : text.reference);
  double along = 0;
  switch (state_.text_align & gdi::kTaHorizontalMask) {
    case gdi::kTaRight: along = -width; break;
    case gdi::kTaCenter: along = -width / 2; break;
    default: break;
  }
  double below = 0;
  switch (state_.text_align & gdi::kTaVerticalMask) {
    case gdi::kTaBaseline: break;
    case gdi::kTaBottom: below = -extent.descent; break;
    default: below = extent.ascent; break;  // top
  }
  TPointF origin = Along(Along(reference, u, along), down, below);
  if (!IsDrawableValue(origin.x) || !IsDrawableValue(origin.y) || ClippedAway()) return;

  if (state_.background_mode == gdi::kOpaque) {
    TPointF top_left = Along(origin, down, -extent.ascent);
    TPath cell;
    cell.MoveTo(top_left);
    cell.LineTo(Along(top_left, u, width));
    cell.LineTo(Along(Along(top_left, u, width), down, extent.ascent + extent.descent));
    cell.LineTo(Along(top_left, down, extent.ascent + extent.descent));
    cell.Close();
    FillSolid(cell, state_.background_color);
  }

  bool clipped = (text.options & gdi::kEtoClipped) && text.rect;
  if (clipped) {
    TPath box;
    TRectF r = text.rect->Normalized();
    box.AddRect(r.left, r.top, r.right, r.bottom);
    box = MapPath(box, m);
    if (!IsDrawablePath(box)) return;
    canvas_.Save();
    canvas_.ClipPath(box, TFillRule::Winding);
  }
  if (advances.empty()) {
    canvas_.DrawText(origin, angle, whole, font, state_.text_color);
  } else {
    double pen = 0;
    for (std::size_t i = 0; i < text.chars.size(); ++i) {
      TPointF at = Along(origin, u, pen);
      if (IsDrawableValue(at.x) && IsDrawableValue(at.y)) {
        canvas_.DrawText(at, angle, text.chars[i].utf8, font, state_.text_color);
      }
      pen += advances[i];
    }
  }
  if (clipped) canvas_.Restore();

  if (use_cp) {
    double sign = (state_.text_align & gdi::kTaHorizontalMask) == gdi::kTaRight    ? -1
                  : (state_.text_align & gdi::kTaHorizontalMask) == gdi::kTaCenter ? 0
                                                                                   : 1;
    double logical_width = width / advance_scale;
    state_.position = Along(state_.position, logical_direction, sign * logical_width);
  }
}

}  // namespace dubrel
