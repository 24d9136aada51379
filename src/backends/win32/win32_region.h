// A window region from an outline.
#pragma once

#include "backends/win32/win32_gdi.h"
#include "base/outline.h"

namespace dubrel {

// The outline's runs as one region; rows with the same runs as the row above join it in
// one band, so a picture costs a rectangle per change of its edges, not per run.
TGdiObject<HRGN> RegionOfOutline(const TOutline& outline);

}  // namespace dubrel
