// The checker on cairo and fontconfig, as the X11 launcher draws.
#include "backends/cairo/font_aliases.h"
#include "backends/null/null_cairo.h"
#include "tools/check_platform.h"

namespace dubrel {

TCheckPlatform CreateCheckPlatform(double scale) {
  return {CreateCairoNullBackend(scale), ReplacementFamily};
}

}  // namespace dubrel
