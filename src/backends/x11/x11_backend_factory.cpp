// The one place the X11 backend's parts are put together.
#include "backends/cairo/font_aliases.h"
#include "backends/posix/desktop_shell.h"
#include "backends/x11/x11_backend.h"
#include "platform/backend.h"

namespace dubrel {

std::unique_ptr<IBackend> CreateBackend() {
  // Fontconfig initialises while the display opens and the menu's picture decodes; the
  // first text laid out waits for it.
  StartLoadingFontAliases();
  return std::make_unique<TX11Backend>(CreateDesktopShell());
}

}  // namespace dubrel
