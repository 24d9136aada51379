// The one place the X11 backend's parts are put together.
#include "platform/backend.h"
#include "backends/posix/desktop_shell.h"
#include "backends/cairo/font_aliases.h"
#include "backends/x11/x11_backend.h"

namespace dubrel {

std::unique_ptr<IBackend> CreateBackend() {
  // Our aliases for the Windows face names count only if loaded before any text is laid out.
  LoadFontAliases();
  return std::make_unique<X11Backend>(CreateDesktopShell());
}

}  // namespace dubrel
