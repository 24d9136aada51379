// The libraries stay loaded once they are: the stubs of an object handed to a tool live in them.
#include "backends/win32/win32_oleacc.h"

#include "backends/win32/win32_library.h"

namespace dubrel {

LRESULT OleAccLresultFromObject(REFIID iid, WPARAM wparam, IUnknown* object) {
  using TCall = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);
  static const TCall call = LibraryFunction<TCall>(L"oleacc.dll", "LresultFromObject");
  return call ? call(iid, wparam, object) : LRESULT(E_NOTIMPL);
}

HRESULT OleAccObjectFromWindow(HWND hwnd, DWORD object_id, REFIID iid, void** object) {
  using TCall = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  static const TCall call = LibraryFunction<TCall>(L"oleacc.dll", "AccessibleObjectFromWindow");
  return call ? call(hwnd, object_id, iid, object) : E_NOTIMPL;
}

BSTR OleAutAllocString(const wchar_t* text, UINT length) {
  using TCall = BSTR(WINAPI*)(const OLECHAR*, UINT);
  static const TCall call = LibraryFunction<TCall>(L"oleaut32.dll", "SysAllocStringLen");
  return call ? call(text, length) : nullptr;
}

}  // namespace dubrel
