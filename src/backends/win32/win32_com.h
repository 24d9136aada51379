// The thread's single-threaded COM apartment, entered when something first needs it (a shell
// verb, an accessibility tool) rather than before the first paint.
#pragma once

#include <objbase.h>

#include "backends/win32/win32_api.h"

namespace dubrel {

class TComApartment {
 public:
  TComApartment() = default;
  ~TComApartment() {
    if (entered_) CoUninitialize();
  }
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;

  // Once: a refusal (another threading model already chosen) is not asked again.
  void Enter() {
    if (tried_) return;
    tried_ = true;
    entered_ =
        SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  }

 private:
  bool tried_ = false;
  bool entered_ = false;
};

}  // namespace dubrel
