// The checker on GDI, as dubrel.exe draws.
#include "backends/win32/win32_api.h"
#include "backends/win32/win32_headless.h"
#include "tools/check_platform.h"

namespace dubrel {

TCheckPlatform CreateCheckPlatform(double scale) {
  SetConsoleOutputCP(CP_UTF8);
  return {CreateGdiNullBackend(scale), GdiMappedFace};
}

}  // namespace dubrel
