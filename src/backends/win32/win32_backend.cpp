// The window class, the message loop with its kept exceptions, the screen, the error box.
#include "backends/win32/win32_backend.h"

#include "backends/win32/win32_canvas.h"
#include "backends/win32/win32_dpi.h"
#include "backends/win32/win32_gdi.h"
#include "backends/win32/win32_shell.h"
#include "backends/win32/win32_text_layout.h"
#include "backends/win32/win32_wide.h"
#include "backends/win32/win32_window.h"
#include "base/exception.h"
#include "base/system.h"
#include "base/text_encoding.h"

namespace dubrel {

TWin32Backend::TWin32Backend() : shell_(CreateWin32Shell(com_)) {
  arrow_ = LoadCursorW(nullptr, IDC_ARROW);
  hand_ = LoadCursorW(nullptr, IDC_HAND);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = &TWin32Window::WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = arrow_;
  window_class.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw Exception("RegisterClassEx: " + SystemErrorText(int(GetLastError())));
  }
}

std::unique_ptr<IWindow> TWin32Backend::CreateWindow(IWindowEvents& events) {
  auto window = std::make_unique<TWin32Window>(*this, events);
  // Windows calls the window procedure while a window is being created. If that left an exception,
  // the throw destroys the new window before the caller sees it.
  RethrowKeptException();
  return window;
}

bool TWin32Backend::HasPendingMessages() {
  MSG message;
  return PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) != 0;
}

void TWin32Backend::HandleMessage() {
  MSG message;
  // Blocks until a message arrives. The BOOL has three outcomes: 0 for WM_QUIT, -1 for failure,
  // anything else for a message to dispatch.
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0) {
    quit_posted_ = true;  // WM_QUIT
    return;
  }
  if (got == -1) throw Exception("GetMessage: " + SystemErrorText(int(GetLastError())));
  TranslateMessage(&message);
  DispatchMessageW(&message);
  RethrowKeptException();
}

void TWin32Backend::PostQuit() {
  PostQuitMessage(0);
  // PostQuitMessage only queues WM_QUIT, so the flag is set here for QuitPosted to be true at
  // once.
  quit_posted_ = true;
}

// The core lays out on a 96-dpi grid, which each window draws at its screen's scale: the
// primary screen in that grid is its pixels at the system's scale.
TScreenInfo TWin32Backend::Screen() {
  TScreenInfo info;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    info.primary_monitor =
        TDeviceScale::FromPixelsPerInch(int(SystemDpi()))
            .ToDesignCovering({monitor.rcMonitor.left, monitor.rcMonitor.top,
                               monitor.rcMonitor.right, monitor.rcMonitor.bottom});
  }
  TScreenDc screen;
  info.depth = GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
  info.pixels_per_inch = 96;
  return info;
}

ITextMeasurer& TWin32Backend::TextMeasurer() {
  // Windows open on the primary screen, whose scale is the system's.
  if (!text_measurer_) {
    text_measurer_ =
        CreateGdiTextMeasurer(TDeviceScale::FromPixelsPerInch(int(SystemDpi())).Factor());
  }
  return *text_measurer_;
}

void TWin32Backend::SetTextScale(const TDeviceScale& scale) {
  text_measurer_ = CreateGdiTextMeasurer(scale.Factor());
}

std::unique_ptr<TImageCanvas> TWin32Backend::CreateImageCanvas(int width, int height) {
  return CreateGdiImageCanvas(width, height);
}

// With an owner the box disables it while it is up; without one, every window of the
// thread is disabled (task modal).
void TWin32Backend::ShowErrorBox(const std::string& text, const std::string& caption,
                                 IWindow* owner) {
  // A null owner and a window of another backend both give null here, and so the task modal box.
  auto* window = dynamic_cast<TWin32Window*>(owner);
  const UINT flags = MB_OK | MB_ICONERROR | (window ? 0u : UINT(MB_TASKMODAL));
  MessageBoxW(window ? window->Handle() : nullptr, Widen(ToUtf8(text)).c_str(),
              Widen(ToUtf8(caption)).c_str(), flags);
}

std::string TWin32Backend::ExecutablePath() { return dubrel::ExecutablePath(); }

void TWin32Backend::KeepException(std::exception_ptr error) {
  if (!kept_) kept_ = std::move(error);
}

void TWin32Backend::RethrowKeptException() {
  // The slot is emptied before the throw, so the same exception is not thrown twice.
  if (kept_) std::rethrow_exception(std::exchange(kept_, nullptr));
}

}  // namespace dubrel
