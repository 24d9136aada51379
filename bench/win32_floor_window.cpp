// The floor dubrel.exe's start-up is measured against under Wine: the least a Windows program
// can do to show the same menu as a shaped window with bare Win32 and GDI. It reads dubrel.ini
// from the current directory, loads its bitmap, cuts a WS_POPUP window to the pixels that
// differ from the bottom-left one, makes its labels' fonts, centres the window on the primary
// monitor, shows it and on every WM_PAINT draws the picture with one BitBlt and the labels
// (their shadow, then their text) with DrawTextW, until it is killed.
#include <windows.h>

#include <string>
#include <vector>

#include "floor_ini.h"

namespace {

using namespace floor_ini;

HBITMAP picture = nullptr;
HDC picture_dc = nullptr;

struct Label {
  std::wstring text;
  int left = 0, top = 0, style = 0, depth = 1;
  COLORREF colour = 0, shadow = 0;
  HFONT font = nullptr;
};
std::vector<Label> labels;

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(std::size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()),
                                              wide.data(), int(wide.size()))));
  return wide;
}

COLORREF Rgb(std::uint32_t rrggbb) {
  return RGB(rrggbb >> 16 & 0xFF, rrggbb >> 8 & 0xFF, rrggbb & 0xFF);
}

// The label sections with the face carried from section to section, as the menu file defines it.
void MakeLabels(const Ini& ini) {
  std::string face = "MS Sans Serif";
  for (auto& [section, text] : LabelSections(ini)) {
    if (std::string name = Value(ini, section, "FONT-NAME"); !name.empty()) face = name;
    Label label;
    label.text = Wide(text);
    label.left = Integer(ini, section, "LEFT", 0);
    label.top = Integer(ini, section, "TOP", 0);
    label.style = Integer(ini, section, "STYLE", 0) & 0xFF;
    label.depth = Integer(ini, section, "SHADOW-DEPTH", 1);
    label.colour = Rgb(Colour(ini, section, "FONT-COLOR"));
    label.shadow = Rgb(Colour(ini, section, "SHADOW-COLOR"));
    const int size = Integer(ini, section, "FONT-SIZE", 8);
    const bool bold = Upper(Value(ini, section, "FONT-STYLE")).find('B') != std::string::npos;
    label.font = CreateFontW(-MulDiv(size, 96, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                             FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, Wide(face).c_str());
    labels.push_back(label);
  }
}

void DrawLabels(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  constexpr UINT format = DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX;
  for (Label& label : labels) {
    SelectObject(dc, label.font);
    if (label.style == 3) {
      SetTextColor(dc, label.shadow);
      RECT at{label.left + label.depth, label.top + label.depth, 0, 0};
      DrawTextW(dc, label.text.c_str(), int(label.text.size()), &at, format);
    }
    SetTextColor(dc, label.colour);
    RECT at{label.left, label.top, 0, 0};
    DrawTextW(dc, label.text.c_str(), int(label.text.size()), &at, format);
  }
}

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    BITMAP info;
    GetObjectW(picture, sizeof info, &info);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, picture_dc, 0, 0, SRCCOPY);
    DrawLabels(dc);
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
    const unsigned char* p =
        bits + std::size_t(height - 1 - y) * std::size_t(stride) + std::size_t(x * bytes);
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
  *header = {sizeof(RGNDATAHEADER),
             RDH_RECTANGLES,
             DWORD(rects.size()),
             DWORD(rects.size() * sizeof(RECT)),
             {0, 0, width, height}};
  if (!rects.empty())
    memcpy(data.data() + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  const Ini ini = ReadIni("dubrel.ini");
  picture = HBITMAP(LoadImageW(nullptr, Wide(Value(ini, "MAIN", "IMAGE")).c_str(), IMAGE_BITMAP, 0,
                               0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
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
  MakeLabels(ini);
  ShowWindow(hwnd, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
