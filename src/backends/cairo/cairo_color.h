// Our colours as cairo's source colour.
#pragma once

#include "base/types.h"

typedef struct _cairo cairo_t;

namespace dubrel {

// System colours resolve through ColorToRgb.
void SetSourceColor(cairo_t* cr, TColor color);

}  // namespace dubrel
