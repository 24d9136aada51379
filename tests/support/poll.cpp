// Polling with a deadline.
#include "support/poll.h"

#include <chrono>
#include <thread>

namespace dubrel::testing {

bool PollUntil(const std::function<bool()>& done, int timeout_ms, int rest_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    // One last ask after the deadline: the answer may have come during the rest.
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(rest_ms));
  }
  return true;
}

}  // namespace dubrel::testing
