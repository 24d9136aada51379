// The desktop's "open": addresses, folders and documents to their default applications,
// programs started directly.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace dubrel {

// Targets are taken as they are: a relative one counts from the current directory, and
// nothing is trimmed, split or expanded. A bare name that is neither in the current
// directory nor an address is looked up on PATH, as a desktop's run dialog does.
std::unique_ptr<IShell> CreateDesktopShell();

}  // namespace dubrel
