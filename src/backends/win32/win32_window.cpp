// The window procedure and the IWindow calls, each the Win32 call that carries it.
#include "backends/win32/win32_window.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "backends/win32/win32_backend.h"
#include "backends/win32/win32_canvas.h"
#include "backends/win32/win32_dpi.h"
#include "backends/win32/win32_gdi.h"
#include "backends/win32/win32_keys.h"
#include "backends/win32/win32_oleacc.h"
#include "backends/win32/win32_region.h"
#include "backends/win32/win32_wide.h"
#include "base/exception.h"
#include "base/system.h"
#include "base/text_encoding.h"

namespace dubrel {

namespace {

constexpr DWORD kBorderlessStyle = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD kFramedStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr WPARAM kMoveWithPointer = 0xF012;  // SC_MOVE | HTCAPTION
// Posted by the first paint, so that the icons follow once the picture has gone out.
constexpr UINT kApplyIcon = WM_APP + 0x42;

TPoint PointOf(LPARAM lparam) {
  // Signed: a captured pointer left or above the window has negative coordinates.
  return {int(short(LOWORD(lparam))), int(short(HIWORD(lparam)))};
}

TShiftState ShiftOf(WPARAM keys) {
  TShiftState shift = 0;
  if (keys & MK_SHIFT) shift |= ssShift;
  if (keys & MK_CONTROL) shift |= ssCtrl;
  if (keys & MK_LBUTTON) shift |= ssLeft;
  if (keys & MK_RBUTTON) shift |= ssRight;
  if (keys & MK_MBUTTON) shift |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

// The image among them nearest the size, the larger one on a tie.
const TImageData* Nearest(const std::vector<const TImageData*>& images, int size) {
  const TImageData* best = nullptr;
  int best_distance = std::numeric_limits<int>::max();
  for (const TImageData* image : images) {
    if (!image || image->Empty()) continue;
    const int distance = std::abs(image->Width() - size);
    if (distance < best_distance || (distance == best_distance && image->Width() > best->Width())) {
      best = image;
      best_distance = distance;
    }
  }
  return best;
}

bool SamePixels(const TImageData& a, const TImageData& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Data(), a.Data() + std::size_t(a.Width()) * std::size_t(a.Height()),
                    b.Data());
}

// BeginPaint and EndPaint around a paint, also when the core's painting throws.
class TPaintScope {
 public:
  explicit TPaintScope(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd, &paint_); }
  ~TPaintScope() { EndPaint(hwnd_, &paint_); }
  TPaintScope(const TPaintScope&) = delete;
  TPaintScope& operator=(const TPaintScope&) = delete;
  const PAINTSTRUCT& Paint() const { return paint_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_{};
};

}  // namespace

TWin32Window::TWin32Window(TWin32Backend& backend, IWindowEvents& events)
    : backend_(backend), events_(events) {
  hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, backend.WindowClass(), L"", kBorderlessStyle, 0, 0, 0, 0,
                          nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) throw Exception("CreateWindowEx: " + SystemErrorText(int(GetLastError())));
  scale_ = WindowScale(hwnd_);
}

TWin32Window::~TWin32Window() {
  accessible_.Reset();
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK TWin32Window::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    static_cast<TWin32Window*>(create->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* window = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);
  // An exception may not unwind through the system's frames: DispatchMessage, or the
  // SetWindowPos that sent WM_SIZE, would swallow it.
  try {
    return window->Handle(message, wparam, lparam);
  } catch (...) {
    window->backend_.KeepException(std::current_exception());
    return 0;
  }
}

LRESULT TWin32Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      if (!painted_) {
        painted_ = true;
        if (icon_pending_) PostMessageW(hwnd_, kApplyIcon, 0, 0);
      }
      return 0;
    case kApplyIcon: ApplyIcon(); return 0;
    case WM_ERASEBKGND: return 1;  // every paint covers its whole area
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE: Mouse(message, wparam, lparam); return 0;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      events_.MouseLeave();
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        ::SetCursor(cursor_ == TCursor::Hand ? backend_.HandCursor() : backend_.ArrowCursor());
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      events_.KeyDown(KeyEventOf(wparam, lparam));
      // Alt+F4 still closes the window through the system.
      if (message == WM_SYSKEYDOWN && wparam == VK_F4) break;
      return 0;
    case WM_SYSCHAR: return 0;  // no menu bar: a mnemonic the core ignored would only beep
    case WM_CLOSE: events_.CloseRequested(); return 0;
    case WM_DPICHANGED: DpiChanged(wparam, *reinterpret_cast<const RECT*>(lparam)); return 0;
    case WM_GETOBJECT: return AccessibleObject(wparam, lparam);
    case WM_SETFOCUS:
      // Back from the error box, say: the focused entry is read out again, as toolkits do.
      AccessibleChanged(TAccessibleChange::Focus);
      return 0;
    case kAccessibleRequest: AccessibleRequest(wparam, lparam); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// The window's frame, title bar and the like stay the system's objects; only the client area
// is ours. The identifier is 32 bits, whatever LPARAM's width.
LRESULT TWin32Window::AccessibleObject(WPARAM wparam, LPARAM lparam) {
  if (LONG(DWORD(lparam)) != OBJID_CLIENT || !accessible_content_) {
    return DefWindowProcW(hwnd_, WM_GETOBJECT, wparam, lparam);
  }
  // The object reaches the tool through COM's marshalling.
  backend_.ComApartment().Enter();
  if (!accessible_) {
    accessible_ = TWin32AccessibleRef(new TWin32Accessible(hwnd_, *accessible_content_, scale_));
  }
  return OleAccLresultFromObject(__uuidof(IAccessible), wparam, accessible_.Get());
}

// As input would be, it is ignored while the error box has the window disabled.
void TWin32Window::AccessibleRequest(WPARAM index, LPARAM click) {
  if (!accessible_content_ || !IsWindowEnabled(hwnd_)) return;
  if (click) accessible_content_->AccessibleClick(std::size_t(index));
  else accessible_content_->AccessibleFocus(std::size_t(index));
}

void TWin32Window::SetAccessibleContent(IAccessibleContent* content) {
  accessible_.Reset();
  accessible_content_ = content;
}

// Told only when a tool has taken the object or listens to focus events, and only while the
// window has the keyboard focus: a reader would otherwise speak for a window in the back.
void TWin32Window::AccessibleChanged(TAccessibleChange change) {
  if (!accessible_content_) return;
  if (change == TAccessibleChange::Content) {
    if (accessible_) NotifyWinEvent(EVENT_OBJECT_REORDER, hwnd_, OBJID_CLIENT, CHILDID_SELF);
    return;
  }
  if (!accessible_ && !IsWinEventHookInstalled(EVENT_OBJECT_FOCUS)) return;
  if (GetFocus() != hwnd_) return;
  const std::vector<TAccessibleItem> items = accessible_content_->AccessibleItems();
  LONG child = CHILDID_SELF;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].states & asFocused) child = LONG(i + 1);
  }
  NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd_, OBJID_CLIENT, child);
}

void TWin32Window::DpiChanged(WPARAM dpi, const RECT& suggested) {
  scale_ = TDeviceScale::FromPixelsPerInch(int(HIWORD(dpi)));
  // The size stays the layout's: the suggested one is the system's rounding of it.
  const TRect placed =
      dubrel::Bounds(int(suggested.left), int(suggested.top), scale_.ToDevice(design_size_.width),
                     scale_.ToDevice(design_size_.height));
  Place({placed.left, placed.top, placed.right, placed.bottom});
  ApplyShape();
  // Labels measured for the old screen could cut their text on the new one.
  backend_.SetTextScale(scale_);
  events_.TextMetricsChanged();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TWin32Window::Paint() {
  TPaintScope scope(hwnd_);
  const RECT& area = scope.Paint().rcPaint;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  TDibSurface surface(width, height);
  if (!surface.Valid()) return;
  // The memory bitmap holds just the area; client coordinates reach it through the origin.
  SetViewportOrgEx(surface.Dc(), -area.left, -area.top, nullptr);
  {
    std::unique_ptr<TCanvas> canvas = CreateGdiCanvas(surface.Dc(), -area.left, -area.top, scale_);
    events_.Paint(*canvas,
                  scale_.ToDesignCovering(TRect{area.left, area.top, area.right, area.bottom}));
  }
  BitBlt(scope.Paint().hdc, area.left, area.top, width, height, surface.Dc(), area.left, area.top,
         SRCCOPY);
}

void TWin32Window::Mouse(UINT message, WPARAM wparam, LPARAM lparam) {
  const TPoint at = scale_.ToDesign(PointOf(lparam));
  const TShiftState shift = ShiftOf(wparam);
  switch (message) {
    case WM_MOUSEMOVE:
      if (!tracking_leave_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
        tracking_leave_ = TrackMouseEvent(&track);
      }
      events_.MouseMove(shift, at);
      return;
    case WM_LBUTTONDOWN: events_.MouseDown(TMouseButton::Left, shift, at); return;
    case WM_RBUTTONDOWN: events_.MouseDown(TMouseButton::Right, shift, at); return;
    case WM_MBUTTONDOWN: events_.MouseDown(TMouseButton::Middle, shift, at); return;
    // CS_DBLCLKS turns a quick second press into these.
    case WM_LBUTTONDBLCLK: events_.MouseDown(TMouseButton::Left, shift | ssDouble, at); return;
    case WM_RBUTTONDBLCLK: events_.MouseDown(TMouseButton::Right, shift | ssDouble, at); return;
    case WM_MBUTTONDBLCLK: events_.MouseDown(TMouseButton::Middle, shift | ssDouble, at); return;
    case WM_LBUTTONUP: events_.MouseUp(TMouseButton::Left, shift, at); return;
    case WM_RBUTTONUP: events_.MouseUp(TMouseButton::Right, shift, at); return;
    case WM_MBUTTONUP: events_.MouseUp(TMouseButton::Middle, shift, at); return;
    default: return;
  }
}

void TWin32Window::SetTitle(const std::string& title) {
  SetWindowTextW(hwnd_, Widen(ToUtf8(title)).c_str());
}

// The size is scaled as a whole, so that the window is round(W·s) by round(H·s).
void TWin32Window::SetBounds(const TRect& bounds) {
  design_size_ = {std::max(0, bounds.Width()), std::max(0, bounds.Height())};
  const int left = scale_.ToDevice(bounds.left), top = scale_.ToDevice(bounds.top);
  const RECT place{left, top, left + scale_.ToDevice(design_size_.width),
                   top + scale_.ToDevice(design_size_.height)};
  if (!IsWindowVisible(hwnd_)) {
    pending_place_ = place;
    return;
  }
  Place(place);
  backend_.RethrowKeptException();
}

void TWin32Window::Place(const RECT& place) {
  pending_place_.reset();
  SetWindowPos(hwnd_, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect TWin32Window::Bounds() const {
  RECT rect = pending_place_.value_or(RECT{});
  if (!pending_place_) GetWindowRect(hwnd_, &rect);
  return dubrel::Bounds(scale_.ToDesign(int(rect.left)), scale_.ToDesign(int(rect.top)),
                        design_size_.width, design_size_.height);
}

void TWin32Window::SetBorderless(bool borderless) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  const LONG_PTR kept = style & WS_VISIBLE;
  SetWindowLongPtrW(hwnd_, GWL_STYLE,
                    kept | LONG_PTR(borderless ? kBorderlessStyle : kFramedStyle));
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  backend_.RethrowKeptException();
}

void TWin32Window::Show() {
  if (pending_place_) Place(*pending_place_);
  ShowWindow(hwnd_, SW_SHOW);
  backend_.RethrowKeptException();
}

void TWin32Window::Hide() {
  ShowWindow(hwnd_, SW_HIDE);
  backend_.RethrowKeptException();
}

bool TWin32Window::Visible() const { return IsWindowVisible(hwnd_); }

void TWin32Window::SetShape(const TOutline* outline) {
  outline_ = outline;
  ApplyShape();
  backend_.RethrowKeptException();
}

void TWin32Window::ApplyShape() {
  if (!outline_) {
    SetWindowRgn(hwnd_, nullptr, TRUE);
    return;
  }
  const std::unique_ptr<TOutline> scaled =
      scale_.Identity() ? nullptr : ScaledOutline(*outline_, scale_);
  TGdiObject<HRGN> region = RegionOfOutline(scaled ? *scaled : *outline_);
  // On success the system owns the region.
  if (region.Get() && SetWindowRgn(hwnd_, region.Get(), TRUE)) region.Release();
}

void TWin32Window::Invalidate(const TRect& area) {
  const TRect device = scale_.ToDevice(area);
  const RECT rect{device.left, device.top, device.right, device.bottom};
  InvalidateRect(hwnd_, &rect, FALSE);
}

void TWin32Window::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  // Shown at once when the pointer is over the window, not at its next move.
  POINT pointer{};
  if (GetCursorPos(&pointer) && WindowFromPoint(pointer) == hwnd_) {
    ::SetCursor(cursor == TCursor::Hand ? backend_.HandCursor() : backend_.ArrowCursor());
  }
}

void TWin32Window::SetCapture(bool captured) {
  if (captured) ::SetCapture(hwnd_);
  else if (GetCapture() == hwnd_) ReleaseCapture();
}

// The system's move loop follows the pointer until the button goes up, whichever it is.
void TWin32Window::MoveWithPointer(TMouseButton) {
  ReleaseCapture();
  SendMessageW(hwnd_, WM_SYSCOMMAND, kMoveWithPointer, 0);
  backend_.RethrowKeptException();
}

void TWin32Window::SetIcon(const std::vector<const TImageData*>& images) {
  const TImageData none;
  const TImageData* big = Nearest(images, GetSystemMetrics(SM_CXICON));
  const TImageData* small = Nearest(images, GetSystemMetrics(SM_CXSMICON));
  const TImageData& big_image = big ? *big : none;
  const TImageData& small_image = small ? *small : none;
  // The form and the application both hand the window the same icon as it starts.
  if (SamePixels(big_image, big_icon_image_) && SamePixels(small_image, small_icon_image_)) {
    return;
  }
  big_icon_image_ = big_image;
  small_icon_image_ = small_image;
  icon_pending_ = true;
  if (painted_) ApplyIcon();
}

void TWin32Window::ApplyIcon() {
  if (!icon_pending_) return;
  icon_pending_ = false;
  std::vector<TIconHandle> made;
  HICON big = nullptr, small = nullptr;
  if (!big_icon_image_.Empty()) {
    made.push_back(IconOfImage(big_icon_image_));
    big = made.back().Get();
  }
  if (SamePixels(small_icon_image_, big_icon_image_)) {
    small = big;
  } else if (!small_icon_image_.Empty()) {
    made.push_back(IconOfImage(small_icon_image_));
    small = made.back().Get();
  }
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, LPARAM(big));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, LPARAM(small ? small : big));
  icons_ = std::move(made);  // the old icons go only once the window has let go of them
}

}  // namespace dubrel
