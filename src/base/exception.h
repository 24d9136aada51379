// The error type every failure of this program travels as, carrying its message text.
#pragma once

#include <stdexcept>
#include <string>

namespace dubrel {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Raised to leave an operation silently: the error display drops it without a word.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

}  // namespace dubrel
