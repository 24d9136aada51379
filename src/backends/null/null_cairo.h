// The headless backend drawing as the launcher's screen would: cairo images, Pango text.
#pragma once

#include <memory>

#include "backends/null/null_backend.h"

namespace dubrel {

// Windows paint into images scale times their size; pictures composed off screen and text
// measuring stay at one image pixel per window pixel.
std::unique_ptr<TNullBackend> CreateCairoNullBackend(double scale = 1);

}  // namespace dubrel
