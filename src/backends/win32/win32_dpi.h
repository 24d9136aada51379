// The pixels per inch of the screen a window is on, and the scale the launcher draws it at.
#pragma once

#include <windows.h>

#include "graphics/device_scale.h"

namespace dubrel {

// The system's pixels per inch: the primary screen's for a program aware of each screen's.
UINT SystemDpi();

// The pixels per inch of the window's screen, where the system tells it (Windows 10 from
// 1607 on), else the system's.
UINT WindowDpi(HWND hwnd);

// The factor the window's 96-dpi layout is drawn at: its screen's share of 96.
TDeviceScale WindowScale(HWND hwnd);

}  // namespace dubrel
