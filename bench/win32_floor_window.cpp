// The floor dubrel.exe's start-up is measured against under Wine: the least a Windows program
// can do to show the same picture as a shaped window with bare Win32 and GDI. It loads the
// bitmap named as its argument, cuts a WS_POPUP window to the pixels that differ from the
// bottom-left one, centres it on the primary monitor, shows it and paints the picture with
// one BitBlt on every WM_PAINT until it is killed.
#include <windows.h>

#include <vector>

namespace {

HBITMAP picture = nullptr;
HDC picture_dc = nullptr;

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    BITMAP info;
    GetObjectW(picture, sizeof info, &info);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, picture_dc, 0, 0, SRCCOPY);
    EndPaint(hwnd, &paint);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The rows' runs of pixels that differ from the key, as one region.
HRGN Outline(const DIBSECTION& dib) {
  const int width = dib.dsBm.bmWidth, height = dib.dsBm.bmHeight;
  const auto* bits = static_cast<const unsigned char*>(dib.dsBm.bmBits);
  const int stride = dib.dsBm.bmWidthBytes, bytes = dib.dsBm.bmBitsPixel / 8;
  // Bottom-up rows: the first row in memory is the picture's last.
  auto pixel = [&](int x, int y) {
    const unsigned char* p = bits + std::size_t(height - 1 - y) * std::size_t(stride) + std::size_t(x * bytes);
    return unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16;
  };
  const unsigned key = pixel(0, height - 1);
  std::vector<RECT> rects;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width;) {
      while (x < width && pixel(x, y) == key) ++x;
      const int start = x;
      while (x < width && pixel(x, y) != key) ++x;
      if (x > start) rects.push_back({start, y, x, y + 1});
    }
  }
  std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  *header = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()), DWORD(rects.size() * sizeof(RECT)),
             {0, 0, width, height}};
  if (!rects.empty()) memcpy(data.data() + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
  picture = HBITMAP(LoadImageW(nullptr, command_line, IMAGE_BITMAP, 0, 0,
                               LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!picture) return 1;
  DIBSECTION dib{};
  GetObjectW(picture, sizeof dib, &dib);
  picture_dc = CreateCompatibleDC(nullptr);
  SelectObject(picture_dc, picture);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = L"FloorWindow";
  RegisterClassExW(&window_class);
  const int width = dib.dsBm.bmWidth, height = dib.dsBm.bmHeight;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const int left = (monitor.rcMonitor.right - monitor.rcMonitor.left - width) / 2;
  const int top = (monitor.rcMonitor.bottom - monitor.rcMonitor.top - height) / 2;
  HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW, L"FloorWindow", L"floor", WS_POPUP, left, top, width,
                              height, nullptr, nullptr, instance, nullptr);
  SetWindowRgn(hwnd, Outline(dib), FALSE);
  ShowWindow(hwnd, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
