// Canvases that draw with cairo: over a window's cairo context or over an image in memory.
#pragma once

#include <functional>
#include <memory>

#include "graphics/device_scale.h"
#include "platform/canvas.h"

typedef struct _cairo cairo_t;

namespace dubrel {

// A canvas over any cairo context. The canvas does not own cr: the caller keeps it alive
// for the canvas's lifetime and destroys it afterwards. The canvas leaves cr's state as it
// found it: saves still open when it is destroyed are restored. With a scale the canvas
// takes grid coordinates and draws them that much larger on cr, rectangles and pictures on
// whole pixels by the scale's rounding, label text laid out at the larger size. Large
// pictures are drawn in bands of rows, between_bands called between one and the next.
std::unique_ptr<TCanvas> CreateCairoCanvas(cairo_t* cr, const TDeviceScale& scale = {},
                                           std::function<void()> between_bands = {});

// A canvas over an image it owns, drawn in place (no copy); every pixel starts fully
// transparent (0).
std::unique_ptr<TImageCanvas> CreateImageCanvas(int width, int height);

// The same over an image scale times as large (rounded as a window's size is), drawn on as a
// window's canvas of that scale is: a window drawn for a denser screen. The scale is held to
// the range a screen's can take (TDeviceScale).
std::unique_ptr<TImageCanvas> CreateScaledImageCanvas(int width, int height, double scale);

}  // namespace dubrel
