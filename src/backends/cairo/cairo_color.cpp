// Setting cairo's source colour from a TColor.
#include "backends/cairo/cairo_color.h"

#include <cairo.h>

namespace dubrel {

void SetSourceColor(cairo_t* cr, TColor color) {
  TRgb rgb = ColorToRgb(color);
  cairo_set_source_rgb(cr, rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0);
}

}  // namespace dubrel
