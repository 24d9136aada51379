// The program's arguments and the system's error texts for the system seam.
#include <cstring>
#include <system_error>

#include "base/system.h"

namespace dubrel {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::string SystemErrorText(int code) {
  char buffer[256];
  // The GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return text ? text : "";
}

}  // namespace dubrel
