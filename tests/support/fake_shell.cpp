// The recording shell for tests.
#include "support/fake_shell.h"

#include <system_error>

namespace dubrel::testing {

// Records each request and then gives the scripted answer, where an empty optional means success
// and a string, even an empty one, means failure.
std::optional<std::string> FakeShell::Open(const std::string& verb, const std::string& file,
                                           const std::string& parameters, bool silent) {
  requests_.push_back({verb, file, parameters, silent});
  if (call_log_) call_log_->push_back("Shell.Open");
  return failure_;
}

void FakeShell::Succeed() { failure_.reset(); }

void FakeShell::FailWithErrno(int code) {
  // Zero still stores a string, so the request fails, only without a text.
  failure_ = code == 0 ? std::string() : std::generic_category().message(code);
}

void FakeShell::FailWithMessage(const std::string& message) { failure_ = message; }

}  // namespace dubrel::testing
