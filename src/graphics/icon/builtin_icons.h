// Icons drawn by the program itself rather than read from files.
#pragma once

#include <memory>
#include <vector>

#include "graphics/icon/icon_reader.h"

namespace dubrel {

// The program's own icon, "MAINICON": a launcher glyph at 16, 32 and 48 pixels.
std::unique_ptr<TIcon> BuiltInMainIcon();

// The generic application icon that an icon file of type 0 stands for: a plain window.
std::vector<TImageData> GenericApplicationImages();

}  // namespace dubrel
