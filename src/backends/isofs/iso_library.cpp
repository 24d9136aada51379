// Loads libisofs by its soname and finds each function the backend calls.
#include "backends/isofs/iso_library.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace dubrel {

namespace {

// The version whose header this is built with: the library loaded must offer all of it.
constexpr int kMajor = 1, kMinor = 5, kMicro = 4;

TIsoLibrary Load(std::string& failure) {
  TIsoLibrary library;
  // Kept for the process's life: the library's threads and objects may outlive any owner.
  void* handle = dlopen("libisofs.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    failure = "disc images need libisofs (Debian's libisofs6), which this system lacks";
    return library;
  }
#define DUBREL_ISO_FIND(name)                                                    \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
  if (!library.name) failure = "this system's libisofs has no " #name;
  DUBREL_ISO_FUNCTIONS(DUBREL_ISO_FIND)
#undef DUBREL_ISO_FIND
  if (!failure.empty()) return library;
  if (!library.iso_lib_is_compatible(kMajor, kMinor, kMicro)) {
    failure = "this system's libisofs is older than 1.5.4";
    return library;
  }
  const int result = library.iso_init();
  if (result < 0) {
    failure = std::string("libisofs does not start: ") + library.iso_error_to_msg(result);
    return library;
  }
  char never[] = "NEVER", name[] = "dubrel", charset[] = "UTF-8";
  library.iso_set_msgs_severities(never, never, name);
  library.iso_set_local_charset(charset, 0);
  return library;
}

}  // namespace

const TIsoLibrary& Iso() {
  static std::once_flag once;
  static TIsoLibrary library;
  static std::string failure;
  std::call_once(once, [] { library = Load(failure); });
  if (!failure.empty()) throw std::runtime_error(failure);
  return library;
}

}  // namespace dubrel
