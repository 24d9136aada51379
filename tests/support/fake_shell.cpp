// The recording shell for tests.
#include "support/fake_shell.h"

#include "base/last_error.h"

namespace dubrel::testing {

bool FakeShell::Open(const std::string& verb, const std::string& file,
                     const std::string& parameters, bool silent) {
  requests_.push_back({verb, file, parameters, silent});
  if (call_log_) call_log_->push_back("Shell.Open");
  switch (outcome_) {
    case TOutcome::Success:
      return true;
    case TOutcome::Errno:
      SetLastErrno(errno_);
      return false;
    case TOutcome::Message:
      SetLastErrorMessage(message_);
      return false;
  }
  return false;
}

void FakeShell::Succeed() { outcome_ = TOutcome::Success; }

void FakeShell::FailWithErrno(int code) {
  outcome_ = TOutcome::Errno;
  errno_ = code;
}

void FakeShell::FailWithMessage(const std::string& message) {
  outcome_ = TOutcome::Message;
  message_ = message;
}

}  // namespace dubrel::testing
