// The recording shell.
#include "backends/null/null_shell.h"

namespace dubrel {

// Records the request even when it is to fail; an empty optional means success.
std::optional<std::string> TNullShell::Open(const std::string& verb, const std::string& file,
                                            const std::string& parameters, bool silent) {
  requests_.push_back({verb, file, parameters, silent});
  return failure_;
}

}  // namespace dubrel
