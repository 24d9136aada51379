// Cell metrics straight from a font's tables, rounded as Pango rounds hinted metrics.
#include "backends/cairo/font_cell_metrics.h"

#include <fontconfig/fontconfig.h>
#include <harfbuzz/hb-ot.h>
#include <pango/pango-utils.h>
#include <pango/pangofc-font.h>

namespace dubrel {

namespace {

// The font's fontconfig pattern, borrowed. Pango before 1.48 has no getter for it, but has
// always had the property.
FcPattern* FontPattern(PangoFont* font) {
#if PANGO_VERSION_CHECK(1, 48, 0)
  return pango_fc_font_get_pattern(PANGO_FC_FONT(font));
#else
  FcPattern* pattern = nullptr;
  g_object_get(font, "pattern", &pattern, nullptr);
  return pattern;
#endif
}

int WholePixelsUp(int pango_units) { return PANGO_PIXELS_CEIL(pango_units) * PANGO_SCALE; }

// Pango's stand-ins for a metric a font leaves out or gives as 0.
int Position(hb_font_t* font, hb_ot_metrics_tag_t tag, int fallback) {
  hb_position_t position = 0;
  return hb_ot_metrics_get_position(font, tag, &position) && position != 0 ? position : fallback;
}

}  // namespace

TFontCellMetrics FontCellMetrics(PangoFont* font) {
  hb_font_t* hb_font = pango_font_get_hb_font(font);
  hb_font_extents_t extents{};
  hb_font_get_h_extents(hb_font, &extents);
  // A synthesised slant comes as a matrix, whose vertical scale applies to the extents.
  double y_scale = 1;
  FcMatrix* matrix = nullptr;
  if (FcPatternGetMatrix(FontPattern(font), FC_MATRIX, 0, &matrix) == FcResultMatch) {
    y_scale = matrix->yy;
  }
  TFontCellMetrics metrics;
  metrics.ascent = WholePixelsUp(int(extents.ascender * y_scale));
  metrics.descent = WholePixelsUp(int(-extents.descender * y_scale));
  // Pango hints the extents to whole pixels, not the underline.
  metrics.underline_thickness = Position(hb_font, HB_OT_METRICS_TAG_UNDERLINE_SIZE, PANGO_SCALE);
  metrics.underline_position = Position(hb_font, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, -PANGO_SCALE);
  return metrics;
}

}  // namespace dubrel
