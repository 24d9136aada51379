// The program's own path and the system's error texts for the system seam.
#include <unistd.h>

#include <cstring>
#include <system_error>

#include "platform/system.h"

namespace dubrel {

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (std::size_t(length) < path.size()) {
      path.resize(std::size_t(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string SystemErrorText(int code) {
  char buffer[256];
  // The GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return text ? text : "";
}

}  // namespace dubrel
