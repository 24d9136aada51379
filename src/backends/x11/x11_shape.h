// Cuts a window to an outline, for drawing and input alike.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>

#include "backends/x11/x11_display.h"
#include "base/outline.h"
#include "base/types.h"

namespace dubrel {

// One XShapeCombineRectangles request takes at most this many rectangles: one more hangs
// the client, more still gives BadLength.
constexpr std::size_t kMaxShapeRectangles = 32765;

// Up to this many rectangles (the runs, rows of the same runs as the row above merged into
// one band) go as rectangles, which the server takes faster than a mask; more go as the mask.
constexpr std::size_t kMaxShapeRunsAsRectangles = 32000;

// nullptr removes the cut. An outline of few bands of runs goes as rectangles, any other as a
// one-bit mask that the server turns into the shape. Cut a window before mapping it:
// recutting a mapped window to a ragged shape costs the server seconds to minutes (a
// 480 by 270 checkerboard took 8 s on Xvfb), cutting an unmapped one milliseconds.
void ApplyShape(Display* display, Window window, const TOutline* outline);

// A one-bit pixmap of the given size, set where the outline leaves pixels out.
TXPixmap CutOutBitmap(Display* display, Drawable drawable, const TOutline& outline, TSize size);

}  // namespace dubrel
