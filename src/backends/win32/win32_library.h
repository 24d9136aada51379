// Functions of libraries the start-up does without, looked up on their first call: imported,
// each library and its own imports would load at every start.
#pragma once

#include <windows.h>

namespace dubrel {

// Null when the library or the function is not there. A library stays loaded once it is.
template <typename TFunction>
TFunction LibraryFunction(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryW(library);
  if (!module) return nullptr;
  return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace dubrel
