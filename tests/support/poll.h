// Waiting for something another process or the X server does in its own time.
#pragma once

#include <functional>

namespace dubrel::testing {

// Asks done() until it holds, resting rest_ms between asks; false when timeout_ms passed
// first.
bool PollUntil(const std::function<bool()>& done, int timeout_ms = 3000, int rest_ms = 15);

}  // namespace dubrel::testing
