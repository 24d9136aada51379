// The headless launcher: the menu is set up, shown and painted off screen, and the run ends
// once nothing is left to do. Error boxes go to the standard error, there being no screen.
#include <cstdio>

#include "backends/null/null_cairo.h"
#include "platform/backend.h"

namespace dubrel {

std::unique_ptr<IBackend> CreateBackend() {
  std::unique_ptr<TNullBackend> backend = CreateCairoNullBackend();
  backend->SetErrorBoxHandler([](const TErrorBoxRecord& box) {
    std::fprintf(stderr, "dubrel: %s: %s\n", box.caption.c_str(), box.text.c_str());
  });
  return backend;
}

}  // namespace dubrel
