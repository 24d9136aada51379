// A tool that floods the bridge with calls gets a bounded number of them queued, and once it
// has left, the bridge knows it, so that what is still queued is answered without work.
#include "backends/atspi/atspi_client_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backends/gio/gio_handles.h"
#include "bus_fixture.h"

namespace dubrel {
namespace {

constexpr int kFlood = 2000;

constexpr const char* kXml = R"xml(<node><interface name="org.example.Work">
  <method name="Do"/></interface></node>)xml";

TEST(ClientLimits, AFloodIsCutToTheBoundAndItsLeavingIsNoticed) {
  TPrivateBus bus;
  TGioPtr<GDBusConnection> served(bus.Connect());
  TClientLimits limits(served.get());
  // Calls wait on a context nobody runs until the flood is over, as behind a busy loop.
  TGioPtr<GMainContext> context(g_main_context_new());
  g_main_context_push_thread_default(context.get());
  TGioPtr<GDBusNodeInfo> info(g_dbus_node_info_new_for_xml(kXml, nullptr));
  int done = 0;
  static const GDBusInterfaceVTable kWork = {
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
         GDBusMethodInvocation* invocation, gpointer count) {
        ++*static_cast<int*>(count);
        g_dbus_method_invocation_return_value(invocation, nullptr);
      },
      nullptr,
      nullptr,
      {}};
  const guint object = g_dbus_connection_register_object(served.get(), "/work", info->interfaces[0],
                                                         &kWork, &done, nullptr, nullptr);
  g_main_context_pop_thread_default(context.get());

  std::string flooder;
  {
    TGioPtr<GDBusConnection> flood(bus.Connect());
    flooder = g_dbus_connection_get_unique_name(flood.get());
    for (int i = 0; i < kFlood; ++i) {
      GDBusMessage* call = g_dbus_message_new_method_call(
          g_dbus_connection_get_unique_name(served.get()), "/work", "org.example.Work", "Do");
      g_dbus_connection_send_message(flood.get(), call, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                     nullptr);
      g_object_unref(call);
    }
    g_dbus_connection_flush_sync(flood.get(), nullptr, nullptr);
  }
  // The bus tells of the leaving after the last of the flood's calls.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!limits.Gone(flooder.c_str()) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(limits.Gone(flooder.c_str()));
  while (g_main_context_iteration(context.get(), FALSE)) {
  }
  EXPECT_EQ(done, TClientLimits::kMaxQueued);
  // Answered, the calls are off the count, and the tool is forgotten.
  g_dbus_connection_flush_sync(served.get(), nullptr, nullptr);
  EXPECT_FALSE(limits.Gone(flooder.c_str()));
  g_dbus_connection_unregister_object(served.get(), object);
}

}  // namespace
}  // namespace dubrel
