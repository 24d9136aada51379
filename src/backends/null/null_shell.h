// A shell that opens nothing: it records every request and answers as it was told to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace dubrel {

struct TShellRequest {
  std::string verb;
  std::string file;
  std::string parameters;
  bool silent = false;
  friend bool operator==(const TShellRequest&, const TShellRequest&) = default;
};

class TNullShell : public IShell {
 public:
  std::optional<std::string> Open(const std::string& verb, const std::string& file,
                                  const std::string& parameters, bool silent) override;

  const std::vector<TShellRequest>& Requests() const { return requests_; }

  // Every following request succeeds (the default).
  void Succeed() { failure_.reset(); }
  // Every following request fails with this text (empty: a refusal without a reason).
  void Fail(const std::string& system_text) { failure_ = system_text; }

 private:
  std::optional<std::string> failure_;
  std::vector<TShellRequest> requests_;
};

}  // namespace dubrel
