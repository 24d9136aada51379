// Finding the desktop's accessibility bus without starting one.
#pragma once

#include <optional>
#include <string>

namespace dubrel {

// The bus address: AT_SPI_BUS_ADDRESS, then what the display announces (the root window's
// AT_SPI_BUS, read by the window system's backend), then the session bus's launcher if it
// already runs. Nothing when NO_AT_BRIDGE=1, or when no session bus is set and none sits at
// the usual place: asking would have a bus launched just to find that nobody listens.
std::optional<std::string> FindAccessibilityBus(const std::optional<std::string>& announced);

}  // namespace dubrel
