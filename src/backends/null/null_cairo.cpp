// Puts cairo and Pango behind the headless backend.
#include "backends/null/null_cairo.h"

#include "backends/cairo/cairo_canvas.h"
#include "backends/cairo/pango_text.h"

namespace dubrel {

// Supplies the headless backend with cairo images and a Pango measurer. Only window images get the
// scale: at scale 2, a 100 by 50 window still measures its text at scale 1.
std::unique_ptr<TNullBackend> CreateCairoNullBackend(double scale) {
  TNullDrawing drawing;
  drawing.create_image = [](int width, int height) { return CreateImageCanvas(width, height); };
  drawing.create_window_image = [scale](int width, int height) {
    return CreateScaledImageCanvas(width, height, scale);
  };
  drawing.measurer = CreatePangoTextMeasurer();
  return std::make_unique<TNullBackend>(std::move(drawing));
}

}  // namespace dubrel
