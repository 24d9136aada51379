// The Windows shell behind IShell.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace dubrel {

std::unique_ptr<IShell> CreateWin32Shell();

}  // namespace dubrel
