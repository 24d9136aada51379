// Thread-local last error.
#include "base/last_error.h"

#include <cstring>

namespace dubrel {

namespace {
thread_local TLastError t_last_error;
}

void SetLastErrno(int code) { t_last_error = {code, {}}; }
void SetLastErrorMessage(const std::string& message) { t_last_error = {0, message}; }
const TLastError& LastError() { return t_last_error; }

std::string LastErrorText() {
  if (t_last_error.code == 0) return t_last_error.message;
  char buffer[256];
  // The GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(t_last_error.code, buffer, sizeof buffer);
  return text ? text : "";
}

}  // namespace dubrel
