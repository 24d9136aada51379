// The vertical metrics of a font that a label's cell is built from.
#pragma once

#include "backends/cairo/pango_handles.h"

namespace dubrel {

// In Pango units, as pango_font_metrics_get_* report them for a font with hinted metrics.
struct TFontCellMetrics {
  int ascent = 0;
  int descent = 0;
  int underline_thickness = 0;
  int underline_position = 0;  // of the underline's top, above the baseline
};

// Read off the font's HarfBuzz font. pango_font_get_metrics gives the same, but lays out a
// sample text in a context of its own first, which costs a font set matched and sorted by
// fontconfig.
TFontCellMetrics FontCellMetrics(PangoFont* font);

}  // namespace dubrel
