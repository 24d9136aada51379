// The few calls of oleacc.dll and oleaut32.dll the accessible object makes, loaded when a tool
// first asks for it: imported, the two libraries and theirs would load at every start.
#pragma once

#include <oleacc.h>

namespace dubrel {

// Each fails as the system call would when its library cannot be loaded.
LRESULT OleAccLresultFromObject(REFIID iid, WPARAM wparam, IUnknown* object);
HRESULT OleAccObjectFromWindow(HWND hwnd, DWORD object_id, REFIID iid, void** object);
BSTR OleAutAllocString(const wchar_t* text, UINT length);

}  // namespace dubrel
