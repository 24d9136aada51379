// An Active Accessibility client of the launcher's window, for end-to-end tests under Wine:
//
//   msaa_probe read             prints the client object and each child, one line each:
//                               id TAB role TAB state TAB x,y,w,h TAB action TAB name TAB
//                               description
//   msaa_probe press NAME       the default action of the child of that name
//   msaa_probe focus NAME       accSelect(SELFLAG_TAKEFOCUS) on the child of that name
//   msaa_probe tab              presses Tab and prints "event=<child id>" and that child's line
//                               once the window tells the focus event
//
// It waits up to 20 s for the window; exit code 1 when it never came or a call failed.
// Output is UTF-8.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kTimeoutMs = 20000;

void Print(const std::wstring& text) {
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), length, nullptr,
                      nullptr);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(utf8.size()), &written, nullptr);
}

VARIANT Child(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// A BSTR-returning call's text, "" when it has none.
template <typename TCall>
std::wstring Text(TCall call) {
  BSTR text = nullptr;
  const HRESULT result = call(&text);
  std::wstring value = SUCCEEDED(result) && text ? std::wstring(text, SysStringLen(text)) : L"";
  SysFreeString(text);
  return value;
}

std::wstring Line(IAccessible* object, LONG id) {
  const VARIANT child = Child(id);
  VARIANT role, state;
  VariantInit(&role);
  VariantInit(&state);
  object->get_accRole(child, &role);
  object->get_accState(child, &state);
  LONG x = 0, y = 0, w = 0, h = 0;
  object->accLocation(&x, &y, &w, &h, child);
  const std::wstring name = Text([&](BSTR* out) { return object->get_accName(child, out); });
  const std::wstring description =
      Text([&](BSTR* out) { return object->get_accDescription(child, out); });
  const std::wstring action =
      Text([&](BSTR* out) { return object->get_accDefaultAction(child, out); });
  wchar_t numbers[128];
  swprintf(numbers, 128, L"%ld\t%ld\t0x%lx\t%ld,%ld,%ld,%ld\t", id,
           role.vt == VT_I4 ? role.lVal : -1L, state.vt == VT_I4 ? state.lVal : -1L, x, y, w, h);
  return numbers + action + L"\t" + name + L"\t" + description + L"\n";
}

HWND WaitForLauncher() {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindWindowW(L"TDubrelForm", nullptr);
    if (window && IsWindowVisible(window)) return window;
    if (GetTickCount() - start > kTimeoutMs) return nullptr;
    Sleep(20);
  }
}

// The children's ids through AccessibleChildren, as readers enumerate them.
std::vector<LONG> ChildIds(IAccessible* object) {
  LONG count = 0;
  if (FAILED(object->get_accChildCount(&count)) || count <= 0) return {};
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  LONG obtained = 0;
  if (FAILED(AccessibleChildren(object, 0, count, children.data(), &obtained))) return {};
  std::vector<LONG> ids;
  for (LONG i = 0; i < obtained; ++i) {
    if (children[std::size_t(i)].vt == VT_I4) ids.push_back(children[std::size_t(i)].lVal);
    VariantClear(&children[std::size_t(i)]);
  }
  return ids;
}

LONG ChildNamed(IAccessible* object, const std::wstring& name) {
  for (LONG id : ChildIds(object)) {
    if (Text([&](BSTR* out) { return object->get_accName(Child(id), out); }) == name) return id;
  }
  return -1;
}

HWND focus_window = nullptr;
LONG focus_child = -1;

void CALLBACK FocusEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  if (hwnd == focus_window && object == OBJID_CLIENT) focus_child = child;
}

int PressTab(HWND window, IAccessible* object) {
  focus_window = window;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &FocusEvent,
                                       process, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) return 1;
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_TAB;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
  const DWORD start = GetTickCount();
  while (focus_child < 0 && GetTickCount() - start < 5000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  UnhookWinEvent(hook);
  if (focus_child < 0) return 1;
  Print(L"event=" + std::to_wstring(focus_child) + L"\n");
  // What a reader does with the event: the object it names, and its state now.
  IAccessible* from_event = nullptr;
  VARIANT child;
  VariantInit(&child);
  if (FAILED(AccessibleObjectFromEvent(window, DWORD(OBJID_CLIENT), DWORD(focus_child), &from_event,
                                       &child))) {
    return 1;
  }
  Print(Line(from_event, child.vt == VT_I4 ? child.lVal : CHILDID_SELF));
  from_event->Release();
  (void)object;
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring command = argv[1];
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND window = WaitForLauncher();
  if (!window) {
    Print(L"error=no window\n");
    return 1;
  }
  IAccessible* object = nullptr;
  const HRESULT found = AccessibleObjectFromWindow(
      window, DWORD(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&object));
  if (FAILED(found)) {
    wchar_t line[64];
    swprintf(line, 64, L"error=AccessibleObjectFromWindow 0x%08lx\n", long(found));
    Print(line);
    return 1;
  }
  int code = 0;
  if (command == L"read") {
    Print(Line(object, CHILDID_SELF));
    for (LONG id : ChildIds(object)) Print(Line(object, id));
  } else if (command == L"tab") {
    code = PressTab(window, object);
  } else if ((command == L"press" || command == L"focus") && argc > 2) {
    const LONG id = ChildNamed(object, argv[2]);
    if (id < 0) {
      code = 1;
    } else {
      const HRESULT result = command == L"press" ? object->accDoDefaultAction(Child(id))
                                                 : object->accSelect(SELFLAG_TAKEFOCUS, Child(id));
      wchar_t line[64];
      swprintf(line, 64, L"hr=0x%08lx\n", long(result));
      Print(line);
      code = result == S_OK ? 0 : 1;
    }
  } else {
    code = 2;
  }
  object->Release();
  CoUninitialize();
  return code;
}
