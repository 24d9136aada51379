// Windows' virtual keys as the core's keys.
#pragma once

#include "backends/win32/win32_api.h"
#include "platform/backend.h"

namespace dubrel {

// The key of a WM_KEYDOWN or WM_SYSKEYDOWN, with the modifiers held and what the key types
// without them.
TKeyEvent KeyEventOf(WPARAM virtual_key, LPARAM flags);

}  // namespace dubrel
