// What registering on the accessibility bus costs the launcher, against the floor of opening a
// bare connection to the same bus. Needs the bus: AT_SPI_BUS_ADDRESS names it
// (bench/accessibility_startup.sh runs this with its private one).
#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "backends/atspi/atspi_bridge.h"

namespace dubrel {
namespace {

// The launcher's window as the example menu fills it: the title and six entries.
class TMenuFrame : public IAtspiFrame {
 public:
  TAccessibleRole Role() const override { return TAccessibleRole::Frame; }
  std::string Name() override { return "软件安装中心"; }
  TRect ScreenBounds() override { return Bounds(202, 164, 620, 440); }
  bool Showing() override { return true; }
  std::vector<TAccessibleItem> Items() override {
    std::vector<TAccessibleItem> items{{TAccessibleRole::Label, "软件安装中心", "",
                                        asEnabled | asVisible | asShowing,
                                        Bounds(242, 200, 212, 42), false}};
    for (int i = 0; i < 6; ++i) {
      items.push_back({TAccessibleRole::PushButton, "安装主程序", "setup/install.sh",
                       asEnabled | asVisible | asShowing | asFocusable,
                       Bounds(266, 304 + 50 * i, 116, 27), true});
    }
    return items;
  }
  bool TakesInput() override { return true; }
  void Click(std::size_t) override {}
  void Focus(std::size_t) override {}
};

std::string BusAddress(benchmark::State& state) {
  const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
  if (!address || !*address) state.SkipWithError("AT_SPI_BUS_ADDRESS names no accessibility bus");
  return address ? address : "";
}

void BM_BareConnection(benchmark::State& state) {
  const std::string address = BusAddress(state);
  for (auto _ : state) {
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!connection) {
      state.SkipWithError("cannot connect");
      break;
    }
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
  }
}
BENCHMARK(BM_BareConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

// Connecting, the objects, the window published and the registry asked to take us in, the
// requests on their way.
void BM_Register(benchmark::State& state) {
  const std::string address = BusAddress(state);
  TMenuFrame frame;
  for (auto _ : state) {
    std::unique_ptr<TAtspiBridge> bridge = TAtspiBridge::Connect(address);
    if (!bridge) {
      state.SkipWithError("cannot register");
      break;
    }
    bridge->AddFrame(frame);
    bridge->FocusChanged(frame);
    bridge->Flush();
  }
}
BENCHMARK(BM_Register)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dubrel

BENCHMARK_MAIN();
