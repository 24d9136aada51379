// The checker on GDI, as dubrel.exe draws.
#include <stdexcept>

#include "backends/win32/win32_api.h"
#include "backends/win32/win32_headless.h"
#include "tools/check_platform.h"

namespace dubrel {

TCheckPlatform CreateCheckPlatform(double scale) {
  // The launcher declares no dpi awareness: Windows stretches its 96-dpi pixels.
  if (scale != 1) {
    throw std::runtime_error(
        "--scale: Windows stretches the launcher's window, so it is drawn at 1 only");
  }
  SetConsoleOutputCP(CP_UTF8);
  return {CreateGdiNullBackend(), GdiMappedFace};
}

}  // namespace dubrel
