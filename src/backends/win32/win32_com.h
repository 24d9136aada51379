// The thread's single-threaded COM apartment, entered when something first needs it (a shell
// verb, an accessibility tool) rather than before the first paint; ole32.dll loads then too.
#pragma once

#include <objbase.h>

#include "backends/win32/win32_api.h"
#include "backends/win32/win32_library.h"

namespace dubrel {

class TComApartment {
 public:
  TComApartment() = default;
  ~TComApartment() {
    if (entered_) Ole32Function<void(WINAPI*)()>("CoUninitialize")();
  }
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;

  // Once: a refusal (another threading model already chosen) is not asked again.
  void Enter() {
    if (tried_) return;
    tried_ = true;
    const auto enter = Ole32Function<HRESULT(WINAPI*)(void*, DWORD)>("CoInitializeEx");
    entered_ =
        enter && SUCCEEDED(enter(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  }

 private:
  template <typename TFunction>
  static TFunction Ole32Function(const char* name) {
    return LibraryFunction<TFunction>(L"ole32.dll", name);
  }

  bool tried_ = false;
  bool entered_ = false;
};

}  // namespace dubrel
