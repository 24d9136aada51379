// The private bus and the served bridge of the accessibility tests.
#include "bus_fixture.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

namespace dubrel {

// Starts a dbus-daemon as a child process, builds frames with fixed contents and runs a tool
// against a bridge. The constructor blocks until the daemon has printed its address, so a finished
// bus can be connected to at once. ServeWhile keeps the bridge on the calling thread and gives the
// tool a second one; an atomic flag and a pipe tell the serving loop when the tool is done, and
// what the tool throws is carried back to the caller.
TPrivateBus::TPrivateBus() {
  GError* error = nullptr;
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
  // A test that dies, of a sanitizer's finding say, takes its bus along.
  g_subprocess_launcher_set_child_setup(
      launcher, [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }, nullptr, nullptr);
  daemon_ = g_subprocess_launcher_spawn(launcher, &error, "dbus-daemon", "--session", "--nofork",
                                        "--print-address=1", nullptr);
  g_object_unref(launcher);
  if (!daemon_) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("dbus-daemon: " + message);
  }
  GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(daemon_));
  gchar* line = g_data_input_stream_read_line(lines, nullptr, nullptr, nullptr);
  g_object_unref(lines);
  if (!line) throw std::runtime_error("dbus-daemon gave no address");
  address_ = line;
  g_free(line);
}

TPrivateBus::~TPrivateBus() {
  // With --nofork the child is the bus itself, so killing it ends the bus, and the wait reaps it
  // before the handle is dropped.
  g_subprocess_force_exit(daemon_);
  g_subprocess_wait(daemon_, nullptr, nullptr);
  g_object_unref(daemon_);
}

GDBusConnection* TPrivateBus::Connect() const {
  return g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

std::unique_ptr<TFakeFrame> MenuFrame() {
  const unsigned shown = asEnabled | asVisible | asShowing;
  const unsigned entry = shown | asFocusable;
  auto menu = std::make_unique<TFakeFrame>(
      TAccessibleRole::Frame, "Setup Centre", Bounds(300, 200, 400, 300),
      std::vector<TAccessibleItem>{
          {TAccessibleRole::Label, "Setup Centre", "", shown, Bounds(310, 205, 120, 20), false},
          {TAccessibleRole::PushButton, "Install", "/opt/install.sh", entry | asFocused,
           Bounds(320, 250, 90, 20), true, U'I'},
          {TAccessibleRole::PushButton, "L\u00e9s Caf\u00e9s", "menu.txt", entry,
           Bounds(320, 300, 110, 20), true},
          {TAccessibleRole::Label, "", "", shown, Bounds(320, 350, 0, 0), false}});
  // Only item 1 gets boxes: seven for Install, from x = 322 to 322 + 10 * 6 = 382, the last ending
  // at 392. Item 0 has an empty list, and items 2 and 3 lie past the end, for which CharacterBoxes
  // returns none.
  menu->boxes.resize(2);
  for (int i = 0; i < 7; ++i) menu->boxes[1].push_back(Bounds(322 + 10 * i, 250, 10, 20));
  return menu;
}

std::unique_ptr<TFakeFrame> AlertFrame() {
  const unsigned shown = asEnabled | asVisible | asShowing;
  return std::make_unique<TFakeFrame>(
      TAccessibleRole::Alert, "Setup Centre", Bounds(400, 300, 200, 100),
      std::vector<TAccessibleItem>{
          {TAccessibleRole::Label, "ShellExecute: No such file", "", shown,
           Bounds(450, 310, 140, 40), false},
          {TAccessibleRole::PushButton, "OK", "", shown | asFocusable | asFocused,
           Bounds(460, 360, 75, 23), true}});
}

std::string BridgeName(GDBusConnection* tool) {
  GVariant* names = g_dbus_connection_call_sync(
      tool, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
      nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  std::string bridge;
  GVariantIter* iter = nullptr;
  const gchar* each = nullptr;
  g_variant_get(names, "(as)", &iter);
  while (g_variant_iter_next(iter, "&s", &each)) {
    // Unique names start with a colon, well-known ones do not. If further connections were open,
    // the last one listed would win, so the test must keep no others while it asks.
    if (each[0] == ':' && std::string(each) != g_dbus_connection_get_unique_name(tool)) {
      bridge = each;
    }
  }
  g_variant_iter_free(iter);
  g_variant_unref(names);
  return bridge;
}

void ServeWhile(TAtspiBridge& bridge, const TPrivateBus& bus,
                const std::function<void(GDBusConnection*)>& tool) {
  int done[2];
  if (pipe(done) != 0) throw std::runtime_error("pipe");
  std::exception_ptr fault;
  std::atomic<bool> finished = false;
  std::thread thread([&] {
    GDBusConnection* connection = bus.Connect();
    try {
      if (!connection) throw std::runtime_error("the tool could not reach the bus");
      tool(connection);
    } catch (...) {
      // An exception that left the thread's function would end the whole process, so it is kept
      // for the caller.
      fault = std::current_exception();
    }
    if (connection) g_object_unref(connection);
    // The flag is set before the byte is written, so a loop woken by the byte finds it set and
    // stops.
    finished = true;
    const char byte = 0;
    (void)!write(done[1], &byte, 1);
  });
  // The pipe stays readable once written: each wait after that returns at once.
  while (!finished) {
    bridge.Wait(done[0]);
    bridge.RunRequests();
  }
  // Joining comes first: the thread may still be writing to the pipe, and fault may be read only
  // after it has ended.
  thread.join();
  close(done[0]);
  close(done[1]);
  if (fault) std::rethrow_exception(fault);
}

}  // namespace dubrel
