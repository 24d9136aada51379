// The calling thread's last error, set by every platform call that can fail.
#pragma once

#include <string>

namespace dubrel {

// An errno value, or a message of the desktop's own when the desktop refused a request
// (then code is 0 and message holds its text).
struct TLastError {
  int code = 0;
  std::string message;
};

void SetLastErrno(int code);
void SetLastErrorMessage(const std::string& message);
const TLastError& LastError();

// The text the system holds for the last error: strerror for an errno value, the desktop's
// message as it gave it, or empty text for code 0 with no message.
std::string LastErrorText();

}  // namespace dubrel
