// The accessibility bus's address from the environment, the display or the session bus.
#include "backends/atspi/atspi_bus.h"

#include <cstdlib>
#include <string_view>

namespace dubrel {

namespace {

// Settles which address the accessibility bus has and opens client connections to a bus.
// FindAccessibilityBus tries its sources in a fixed order and stops at the first that is not
// empty; only the last needs the session bus, whose address comes from SessionBusAddress and goes
// to AskSessionBus, which connects through ConnectToBus and makes one blocking call. Failures come
// out as an empty optional or a null handle, with no error text passed on.
constexpr int kAskTimeoutMs = 500;

// An unset variable reads as "", so callers treat unset and empty alike.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::optional<std::string> SessionBusAddress() {
  std::string address = Environment("DBUS_SESSION_BUS_ADDRESS");
  if (address.empty()) {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return std::nullopt;
    const std::string socket = runtime + "/bus";
    if (!g_file_test(socket.c_str(), G_FILE_TEST_EXISTS)) return std::nullopt;
    // With XDG_RUNTIME_DIR=/run/user/1000 and a file named bus there, this gives
    // unix:path=/run/user/1000/bus.
    address = "unix:path=" + socket;
  }
  if (std::string_view(address).starts_with("disabled:")) return std::nullopt;
  return address;
}

// Only a launcher that already runs answers: auto-starting is refused.
std::optional<std::string> AskSessionBus(const std::string& session) {
  TGioPtr<GDBusConnection> bus = ConnectToBus(session);
  if (!bus) return std::nullopt;
  GError* raw_error = nullptr;
  // Blocks the caller for up to 500 ms; the connecting above is not covered by that limit.
  TGioPtr<GVariant> reply(g_dbus_connection_call_sync(
      bus.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
      G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kAskTimeoutMs, nullptr, &raw_error));
  TGioPtr<GError> error(raw_error);
  if (!reply) return std::nullopt;
  const gchar* address = nullptr;
  // The & borrows the string from reply, so it is copied out before reply goes at the return.
  g_variant_get(reply.get(), "(&s)", &address);
  if (!address || !*address) return std::nullopt;
  return std::string(address);
}

}  // namespace

TGioPtr<GDBusConnection> ConnectToBus(const std::string& address) {
  GError* raw_error = nullptr;
  TGioPtr<GDBusConnection> connection(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  TGioPtr<GError> error(raw_error);
  return connection;
}

std::optional<std::string> FindAccessibilityBus(const std::optional<std::string>& announced) {
  // Tested first, so it outranks even an explicit AT_SPI_BUS_ADDRESS; only the exact value 1
  // counts.
  if (Environment("NO_AT_BRIDGE") == "1") return std::nullopt;
  if (std::string given = Environment("AT_SPI_BUS_ADDRESS"); !given.empty()) return given;
  if (announced && !announced->empty()) return announced;
  const std::optional<std::string> session = SessionBusAddress();
  if (!session) return std::nullopt;
  return AskSessionBus(*session);
}

}  // namespace dubrel
