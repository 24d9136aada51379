// Canvases that draw with cairo: over a window's cairo context or over an image in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "backends/cairo/cairo_handles.h"
#include "graphics/device_scale.h"
#include "platform/canvas.h"

namespace dubrel {

// A picture's pixels as PaintPictureOverFill made them, over the fill beneath the picture,
// kept for the rest of one paint: a canvas given them draws them in the picture's place, so
// that the parts composed after the direct ones do not make the picture's pixels again.
struct TFilledPicture {
  const TImageData* picture = nullptr;
  TPoint at;     // where it is drawn, on the grid
  TRect source;  // the picture's pixels held
  TCairoPtr<cairo_surface_t> surface;
};

// A canvas over any cairo context. The canvas does not own cr: the caller keeps it alive
// for the canvas's lifetime and destroys it afterwards. The canvas leaves cr's state as it
// found it: saves still open when it is destroyed are restored. With a scale the canvas
// takes grid coordinates and draws them that much larger on cr, rectangles and pictures on
// whole pixels by the scale's rounding, label text laid out at the larger size. Large
// pictures are drawn in bands of rows, between_bands called between one and the next. The
// filled picture, where given, must outlive the canvas.
std::unique_ptr<TCanvas> CreateCairoCanvas(cairo_t* cr, const TDeviceScale& scale = {},
                                           std::function<void()> between_bands = {},
                                           const TFilledPicture* filled = nullptr);

// Whether PaintPictureOverFill can draw this picture at this scale: a whole factor, and a
// picture known to be opaque, or opaque or clear with beneath an opaque pixel.
bool CanPaintPictureOverFill(const TDeviceScale& scale, const TImageData& picture,
                             std::uint32_t beneath);

// Sets the parts (target pixels) to what a canvas of the scale shows there after a fill of
// beneath and the picture drawn at the grid point at: the pixels of both in one pass, where
// the fill and the drawing over it take two. Each part is a drawing of its own, so that the
// server reports exactly the parts drawn. Large pictures go in bands of rows, between_bands
// called between one and the next; a picture that takes one band leaves it in kept, where
// given. Returns what it could not draw (out of memory).
std::vector<TRect> PaintPictureOverFill(cairo_surface_t* target, const TDeviceScale& scale,
                                        const TImageData& picture, TPoint at, std::uint32_t beneath,
                                        const std::vector<TRect>& parts,
                                        const std::function<void()>& between_bands = {},
                                        TFilledPicture* kept = nullptr);

// A canvas over an image it owns, drawn in place (no copy); every pixel starts fully
// transparent (0).
std::unique_ptr<TImageCanvas> CreateImageCanvas(int width, int height);

// The same over an image scale times as large (rounded as a window's size is), drawn on as a
// window's canvas of that scale is: a window drawn for a denser screen. The scale is held to
// the range a screen's can take (TDeviceScale).
std::unique_ptr<TImageCanvas> CreateScaledImageCanvas(int width, int height, double scale);

}  // namespace dubrel
