// The dpi calls of newer Windows, looked up so that the program still starts on older ones.
#include "backends/win32/win32_dpi.h"

#include "backends/win32/win32_gdi.h"

namespace dubrel {

namespace {

template <class TFunction>
TFunction User32Function(const char* name) {
  return reinterpret_cast<TFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

UINT SystemDpi() {
  static const auto for_system = User32Function<UINT(WINAPI*)()>("GetDpiForSystem");
  if (for_system) return for_system();
  TScreenDc screen;
  return UINT(GetDeviceCaps(screen.Get(), LOGPIXELSY));
}

UINT WindowDpi(HWND hwnd) {
  static const auto for_window = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (for_window) {
    if (const UINT dpi = for_window(hwnd)) return dpi;
  }
  return SystemDpi();
}

TDeviceScale WindowScale(HWND hwnd) {
  return TDeviceScale::FromPixelsPerInch(int(WindowDpi(hwnd)));
}

}  // namespace dubrel
