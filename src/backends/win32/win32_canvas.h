// The canvas drawn with GDI, over a paint's memory DC or over an image in memory.
#pragma once

#include <memory>

#include "backends/win32/win32_api.h"
#include "graphics/device_scale.h"
#include "platform/canvas.h"

namespace dubrel {

// A canvas over a device context whose logical (0, 0) lies at device (origin_x, origin_y)
// of its bitmap: brush tiles keep to the logical origin. The core's 96-dpi grid is drawn at
// the scale: pictures, fills and clips on whole device pixels as the outline is scaled, label
// text laid out at the device's size, everything else through GDI's world transform.
std::unique_ptr<TCanvas> CreateGdiCanvas(HDC dc, int origin_x, int origin_y,
                                         const TDeviceScale& scale = {});

// A canvas over a fresh 32-bit DIB section, black to begin with; its pixels are all opaque.
// At a scale it is the size's ToDevice and drawn as a window's canvas is.
std::unique_ptr<TImageCanvas> CreateGdiImageCanvas(int width, int height,
                                                   const TDeviceScale& scale = {});

}  // namespace dubrel
