// The one place the Windows backend's parts are put together.
#include "backends/win32/win32_backend.h"
#include "platform/backend.h"

namespace dubrel {

std::unique_ptr<IBackend> CreateBackend() { return std::make_unique<TWin32Backend>(); }

}  // namespace dubrel
