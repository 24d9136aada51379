// The core's accessible items answered to Active Accessibility clients, fresh on every call:
// the core builds them cheaply and they change as the focus moves.
#include "backends/win32/win32_accessible.h"

#include "backends/win32/win32_oleacc.h"
#include "backends/win32/win32_wide.h"

namespace dubrel {

namespace {

// Maps the child ids of Active Accessibility onto the list of items the core returns: CHILDID_SELF
// is the window's client area, and id n is the item at index n - 1. Queries about a child go
// through Resolve, which checks that the object is still alive and the id in range, then answer
// from the list it fetched. Requests to focus or press an item are not carried out here but posted
// to the window as kAccessibleRequest. Positions are converted between client coordinates, the
// window's logical screen pixels and physical ones. The object counts its references and deletes
// itself when the last is released.
constexpr const wchar_t* kPress = L"Press";

// Text for a BSTR out parameter: S_FALSE and no string when there is none.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
  // The out pointer is cleared before the text is looked at, so neither empty text nor a failed
  // allocation leaves a stale pointer with the caller, who would free it.
  if (!out) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = OleAutAllocString(text.data(), UINT(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// VariantInit without oleaut32: an empty VARIANT is one whose type says so.
void Empty(VARIANT* variant) { variant->vt = VT_EMPTY; }

// Child ids, roles and state bits all leave through here as a VT_I4.
HRESULT ReturnNumber(LONG number, VARIANT* out) {
  if (!out) return E_POINTER;
  Empty(out);
  out->vt = VT_I4;
  out->lVal = number;
  return S_OK;
}

// Where the system scales the window (on a system that ignores the program's dpi awareness)
// tools still want the pixels on the screen. Without the per-monitor call (before Windows
// 8.1) the older one does it.
POINT ToPhysical(HWND hwnd, POINT point) {
  using TConvert = BOOL(WINAPI*)(HWND, POINT*);
  // Looked up by name, once, at the first call: a direct import would keep the program from
  // loading where user32.dll lacks the function.
  static const auto per_monitor = reinterpret_cast<TConvert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "LogicalToPhysicalPointForPerMonitorDPI")));
  POINT converted = point;
  // The conversion works on a copy, so when it fails the point goes back as it came.
  if (per_monitor ? per_monitor(hwnd, &converted) : LogicalToPhysicalPoint(hwnd, &converted)) {
    return converted;
  }
  return point;
}

// The way back, for points that come from a client, as in accHitTest.
POINT ToLogical(HWND hwnd, POINT point) {
  using TConvert = BOOL(WINAPI*)(HWND, POINT*);
  static const auto per_monitor = reinterpret_cast<TConvert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "PhysicalToLogicalPointForPerMonitorDPI")));
  POINT converted = point;
  if (per_monitor ? per_monitor(hwnd, &converted) : PhysicalToLogicalPoint(hwnd, &converted)) {
    return converted;
  }
  return point;
}

// A rectangle of client coordinates in physical screen pixels.
RECT ScreenRect(HWND hwnd, const RECT& client) {
  // Both corners are converted, not one corner and a size, because scaling changes the size too.
  // At 150 % with the client area at the screen's origin, left 10 and right 110 become 15 and 165:
  // 150 pixels wide instead of 100. ClientToScreen has to come first, since the dpi conversion
  // takes screen coordinates.
  POINT top_left{client.left, client.top}, bottom_right{client.right, client.bottom};
  ClientToScreen(hwnd, &top_left);
  ClientToScreen(hwnd, &bottom_right);
  top_left = ToPhysical(hwnd, top_left);
  bottom_right = ToPhysical(hwnd, bottom_right);
  return {top_left.x, top_left.y, bottom_right.x, bottom_right.y};
}

}  // namespace

TWin32Accessible::TWin32Accessible(HWND hwnd, IAccessibleContent& content,
                                   const TDeviceScale& scale)
    : hwnd_(hwnd), content_(&content), scale_(&scale) {}

HRESULT TWin32Accessible::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all three.
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
    // The pointer handed out carries a reference of its own, which the caller releases.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TWin32Accessible::AddRef() { return ULONG(InterlockedIncrement(&references_)); }

ULONG TWin32Accessible::Release() {
  const LONG left = InterlockedDecrement(&references_);
  // The count is kept in a local because no member may be touched after the delete. Deleting
  // itself also means the object has to be created with new.
  if (left == 0) delete this;
  return ULONG(left);
}

// Zero tells clients there is no type information to ask for.
HRESULT TWin32Accessible::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

// Finds what a child id stands for. On failure only result matters, and callers return it before
// using the rest. The list is kept in the target, so the item a method reads comes from the same
// list its id was checked against.
TWin32Accessible::TTarget TWin32Accessible::Resolve(const VARIANT& child) {
  TTarget target;
  if (!Alive()) {
    target.result = RPC_E_DISCONNECTED;
    return target;
  }
  if (child.vt != VT_I4) {
    target.result = E_INVALIDARG;
    return target;
  }
  target.items = content_->AccessibleItems();
  // The index stays unset for the window itself, and Item() then gives null; callers tell the two
  // cases apart by that.
  if (child.lVal == CHILDID_SELF) return target;
  // With three items, ids 1 to 3 become indexes 0 to 2, while 4 and -1 are refused.
  if (child.lVal < 1 || std::size_t(child.lVal) > target.items.size()) {
    target.result = E_INVALIDARG;
    return target;
  }
  target.index = std::size_t(child.lVal - 1);
  return target;
}

HRESULT TWin32Accessible::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  if (!Alive()) return RPC_E_DISCONNECTED;
  // This object speaks for the client area; its parent is the system's own object for the whole
  // window.
  return OleAccObjectFromWindow(hwnd_, DWORD(OBJID_WINDOW), __uuidof(IDispatch),
                                reinterpret_cast<void**>(parent));
}

HRESULT TWin32Accessible::get_accChildCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!Alive()) return RPC_E_DISCONNECTED;
  *count = LONG(content_->AccessibleItems().size());
  return S_OK;
}

// The children are simple elements: they are reached through their ids, not objects.
HRESULT TWin32Accessible::get_accChild(VARIANT child, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const TTarget target = Resolve(child);
  if (FAILED(target.result)) return target.result;
  // S_FALSE with a null object tells the client to go on using this object with the child's id.
  // The window is not its own child, so CHILDID_SELF is an error here.
  return target.Item() ? S_FALSE : E_INVALIDARG;
}

HRESULT TWin32Accessible::get_accName(VARIANT child, BSTR* name) {
  // Cleared ahead of Resolve, so that its failures leave no stale pointer either. A null pointer
  // is let through here and refused by ReturnText.
  if (name) *name = nullptr;
  const TTarget target = Resolve(child);
  if (FAILED(target.result)) return target.result;
  if (target.Item()) return ReturnText(Widen(target.Item()->name), name);
  // The window's own name is its title. The buffer has room for the terminating zero, and the
  // string is then cut to what was really copied, since the length reported first may be larger
  // than the text.
  const int length = GetWindowTextLengthW(hwnd_);
  std::wstring title(std::size_t(length) + 1, L'\0');
  title.resize(std::size_t(GetWindowTextW(hwnd_, title.data(), length + 1)));
  return ReturnText(title, name);
}

HRESULT TWin32Accessible::get_accValue(VARIANT, BSTR* value) {
  if (value) *value = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TWin32Accessible::get_accDescription(VARIANT child, BSTR* description) {
  if (description) *description = nullptr;
  const TTarget target = Resolve(child);
  if (FAILED(target.result)) return target.result;
  // The window itself has no description, so it answers S_FALSE like an item whose description is
  // empty.
  return ReturnText(target.Item() ? Widen(target.Item()->description) : L"", description);
}

HRESULT TWin32Accessible::get_accRole(VARIANT child, VARIANT* role) {
  const TTarget target = Resolve(child);
  if (FAILED(target.result)) return target.result;
  const TAccessibleItem* item = target.Item();
  if (!item) return ReturnNumber(ROLE_SYSTEM_CLIENT, role);
  switch (item->role) {
    case TAccessibleRole::PushButton: return ReturnNumber(ROLE_SYSTEM_PUSHBUTTON, role);
    case TAccessibleRole::Alert: return ReturnNumber(ROLE_SYSTEM_ALERT, role);
    case TAccessibleRole::Frame: return ReturnNumber(ROLE_SYSTEM_CLIENT, role);
    // Leaves the switch for the static text below, as would a role without a case.
    case TAccessibleRole::Label: break;
  }
  return ReturnNumber(ROLE_SYSTEM_STATICTEXT, role);
}

HRESULT TWin32Accessible::get_accState(VARIANT child, VARIANT* state) {
  const TTarget target = Resolve(child);
  if (FAILED(target.result)) return target.result;
  const bool shown = IsWindowVisible(hwnd_);
  // While the error box is up the window takes no input: nothing in it can be used.
  const bool enabled = IsWindowEnabled(hwnd_);
  LONG bits = 0;
  if (!shown) bits |= STATE_SYSTEM_INVISIBLE;
  if (!enabled) bits |= STATE_SYSTEM_UNAVAILABLE;
  const TAccessibleItem* item = target.Item();
  if (!item) {
    bits |= STATE_SYSTEM_FOCUSABLE;
    if (GetFocus() == hwnd_) bits |= STATE_SYSTEM_FOCUSED;
    return ReturnNumber(bits, state);
  }
  if (!(item->states & asEnabled)) bits |= STATE_SYSTEM_UNAVAILABLE;
  if (!(item->states & asVisible)) bits |= STATE_SYSTEM_INVISIBLE;
  else if (!(item->states & asShowing)) bits |= STATE_SYSTEM_OFFSCREEN;
  if (item->states & asFocusable) bits |= STATE_SYSTEM_FOCUSABLE;
  // The entry is the focus only while its window has the keyboard: with the error box up,
  // the box's button is, and a reader must not hear of two.
  if (item->states & asFocused && GetFocus() == hwnd_) bits |= STATE_SYSTEM_FOCUSED;
  if (item->role == TAccessibleRole::Label) bits |= STATE_SYSTEM_READONLY;
  return ReturnNumber(bits, state);
}

HRESULT TWin32Accessible::get_accHelp(VARIANT, BSTR* help) {
  if (help) *help = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TWin32Accessible::get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) {
  if (file) *file = nullptr;
  if (topic) *topic = -1;
  return DISP_E_MEMBERNOTFOUND;
}

// The entries' mnemonics are taken by the core without Alt; they are not told as shortcuts.
HRESULT TWin32Accessible::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) {
  if (shortcut) *shortcut = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TWin32Accessible::get_accFocus(VARIANT* child) {
  if (!child) return E_POINTER;
  Empty(child);
  if (!Alive()) return RPC_E_DISCONNECTED;
  // GetFocus sees only the calling thread's windows, so the answer holds on the window's own
  // thread. With the focus elsewhere the result stays empty.
  if (GetFocus() != hwnd_) return S_FALSE;
  const std::vector<TAccessibleItem> items = content_->AccessibleItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The first focused item in the list wins. If none has the focus, the window itself is named
    // below.
    if (items[i].states & asFocused) return ReturnNumber(LONG(i + 1), child);
  }
  return ReturnNumber(CHILDID_SELF, child);
}

HRESULT TWin32Accessible::get_accSelection(VARIANT* children) {
  if (children) Empty(children);
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TWin32Accessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (action) *action = nullptr;
  const TTarget target = Resolve(child);
  if (FAILED(target.result)) return target.result;
  // The same test as in accDoDefaultAction, so an action is named only for items that can be
  // pressed.
  if (!target.Item() || !target.Item()->clickable) return DISP_E_MEMBERNOTFOUND;
  return ReturnText(kPress, action);
}

HRESULT TWin32Accessible::accSelect(LONG flags, VARIANT child) {
  const TTarget target = Resolve(child);
  if (FAILED(target.result)) return target.result;
  const TAccessibleItem* item = target.Item();
  // The flag has to be exactly SELFLAG_TAKEFOCUS; combined with a selection flag it is refused.
  // The test for a null item also guarantees that index is set when it is read below.
  if (flags != SELFLAG_TAKEFOCUS || !item || !(item->states & asFocusable)) {
    return DISP_E_MEMBERNOTFOUND;
  }
  if (!IsWindowEnabled(hwnd_)) return E_FAIL;
  // S_OK means the request was queued, not that the focus has moved. The last argument tells the
  // window what is wanted: 0 for focus, 1 for a press.
  return PostMessageW(hwnd_, kAccessibleRequest, WPARAM(*target.index), 0) ? S_OK : E_FAIL;
}

HRESULT TWin32Accessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                      VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  const TTarget target = Resolve(child);
  if (FAILED(target.result)) return target.result;
  RECT client{};
  if (const TAccessibleItem* item = target.Item()) {
    const TRect bounds = scale_->ToDevice(item->bounds);
    client = {bounds.left, bounds.top, bounds.right, bounds.bottom};
  } else {
    GetClientRect(hwnd_, &client);
  }
  const RECT screen = ScreenRect(hwnd_, client);
  *left = screen.left;
  *top = screen.top;
  *width = screen.right - screen.left;
  *height = screen.bottom - screen.top;
  return S_OK;
}

// In reading order: the client's first and last child, and each child's neighbours.
HRESULT TWin32Accessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  Empty(end);
  const TTarget target = Resolve(start);
  if (FAILED(target.result)) return target.result;
  const LONG count = LONG(target.items.size());
  // An id counted from 1, not an index.
  LONG to = 0;
  if (!target.index) {
    if (direction == NAVDIR_FIRSTCHILD) to = 1;
    else if (direction == NAVDIR_LASTCHILD) to = count;
    else return DISP_E_MEMBERNOTFOUND;  // the client's siblings are the system's to tell
  } else {
    const LONG at = LONG(*target.index) + 1;
    switch (direction) {
      case NAVDIR_NEXT:
      case NAVDIR_DOWN:
      // The items form a single line, so down and right both mean the next one, whatever their
      // places on the screen.
      case NAVDIR_RIGHT: to = at + 1; break;
      case NAVDIR_PREVIOUS:
      case NAVDIR_UP:
      case NAVDIR_LEFT: to = at - 1; break;
      default: return E_INVALIDARG;
    }
  }
  // Catches both ends and the empty list. From id 3 of three, next gives 4; from id 1, previous
  // gives 0; without items, the first child would be 1 and the last 0.
  if (to < 1 || to > count) return S_FALSE;
  return ReturnNumber(to, end);
}

HRESULT TWin32Accessible::accHitTest(LONG x, LONG y, VARIANT* child) {
  if (!child) return E_POINTER;
  Empty(child);
  if (!Alive()) return RPC_E_DISCONNECTED;
  const POINT screen = ToLogical(hwnd_, POINT{x, y});
  POINT point = screen;
  ScreenToClient(hwnd_, &point);
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Through the shape's holes a point is the window beneath's.
  if (!PtInRect(&client, point) || WindowFromPoint(screen) != hwnd_) return S_FALSE;
  const std::vector<TAccessibleItem> items = content_->AccessibleItems();
  const TPoint at = scale_->ToDesign(TPoint{int(point.x), int(point.y)});
  // Entries come after the texts; one drawn over a text is the one hit.
  for (std::size_t i = items.size(); i-- > 0;) {
    if (items[i].bounds.Contains(at)) return ReturnNumber(LONG(i + 1), child);
  }
  return ReturnNumber(CHILDID_SELF, child);
}

HRESULT TWin32Accessible::accDoDefaultAction(VARIANT child) {
  const TTarget target = Resolve(child);
  if (FAILED(target.result)) return target.result;
  if (!target.Item() || !target.Item()->clickable) return DISP_E_MEMBERNOTFOUND;
  if (!IsWindowEnabled(hwnd_)) return E_FAIL;  // as a click does nothing while the box is up
  // Posted, so the client's call returns without waiting for what the press sets off.
  return PostMessageW(hwnd_, kAccessibleRequest, WPARAM(*target.index), 1) ? S_OK : E_FAIL;
}

}  // namespace dubrel
