// Finding the desktop's accessibility bus without starting one, and connecting to a bus.
#pragma once

#include <optional>
#include <string>

#include "backends/gio/gio_handles.h"

namespace dubrel {

// The bus address: AT_SPI_BUS_ADDRESS, then what the display announces (the root window's
// AT_SPI_BUS, read by the window system's backend), then the session bus's launcher if it
// already runs. Nothing when NO_AT_BRIDGE=1, or when no session bus is set and none sits at
// the usual place: asking would have a bus launched just to find that nobody listens.
std::optional<std::string> FindAccessibilityBus(const std::optional<std::string>& announced);

// A client connection to the bus at address, authenticated and said hello to; nothing when
// it cannot be had.
TGioPtr<GDBusConnection> ConnectToBus(const std::string& address);

}  // namespace dubrel
