// Builds a window outline from an image: every pixel whose colour differs from the
// bottom-left pixel's.
#pragma once

#include <memory>

#include "graphics/image.h"
#include "graphics/outline.h"

namespace dubrel {

// nullptr when no pixel differs from the key (an empty or one-colour image).
std::unique_ptr<TOutline> OutlineOfImage(const TImageData& image);

}  // namespace dubrel
