// The Windows shell behind IShell.
#pragma once

#include <memory>

#include "backends/win32/win32_com.h"
#include "platform/backend.h"

namespace dubrel {

// The shell enters the apartment before its first request: a verb may be a COM object's.
std::unique_ptr<IShell> CreateWin32Shell(TComApartment& com);

}  // namespace dubrel
