// The canvas drawn with GDI, over a paint's memory DC or over an image in memory.
#pragma once

#include <memory>

#include "backends/win32/win32_api.h"
#include "platform/canvas.h"

namespace dubrel {

// A canvas over a device context whose logical (0, 0) lies at device (origin_x, origin_y)
// of its bitmap: brush tiles keep to the logical origin.
std::unique_ptr<TCanvas> CreateGdiCanvas(HDC dc, int origin_x, int origin_y);

// A canvas over a fresh 32-bit DIB section, black to begin with; its pixels are all opaque.
std::unique_ptr<TImageCanvas> CreateGdiImageCanvas(int width, int height);

}  // namespace dubrel
