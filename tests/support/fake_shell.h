// A shell that records every request and answers as scripted, for tests of the core.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace dubrel::testing {

struct TShellRequest {
  std::string verb;
  std::string file;
  std::string parameters;
  bool silent = false;
  bool operator==(const TShellRequest&) const = default;
};

class FakeShell : public IShell {
 public:
  std::optional<std::string> Open(const std::string& verb, const std::string& file,
                                  const std::string& parameters, bool silent) override;

  const std::vector<TShellRequest>& Requests() const { return requests_; }

  // Every following request succeeds (the default).
  void Succeed();
  // Every following request fails with this errno value's text; 0 gives no text, as a
  // shell that fails without saying why.
  void FailWithErrno(int code);
  // Every following request fails with a message of the desktop's own.
  void FailWithMessage(const std::string& message);

  // A log shared with other fakes: each request appends "Shell.Open", so a test can see
  // what ran after it.
  void SetCallLog(std::vector<std::string>* log) { call_log_ = log; }

 private:
  std::optional<std::string> failure_;
  std::vector<TShellRequest> requests_;
  std::vector<std::string>* call_log_ = nullptr;
};

}  // namespace dubrel::testing
