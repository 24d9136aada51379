// Keys go to the registry before the program acts on them: taken ones are not the program's,
// the program answers the screen reader's questions while the registry decides, and a
// registry that does not answer costs a key no more than a moment.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "backends/gio/gio_handles.h"
#include "bus_fixture.h"

namespace dubrel {
namespace {

// Offers keys to the bridge and checks both its verdict and what a registry run by the test
// received. KeyConsumed blocks the test's thread; meanwhile the registry's thread gets the event,
// calls back into the bridge for the root's children, records both and then answers or stays
// silent. The registry has to exist before a key is offered, and its records are read as a copy
// under a lock.
constexpr unsigned kTab = 0xff09, kKeypadEnter = 0xff8d, kLetterA = 'a';

// The controller as at-spi2-core 2.46's registry accepts it.
constexpr const char* kControllerXml = R"xml(<node>
  <interface name="org.a11y.atspi.DeviceEventController">
    <method name="NotifyListenersSync">
      <arg direction="in" name="event" type="(uinnisb)"/><arg direction="out" type="b"/>
    </method>
  </interface></node>)xml";

// Owns the registry's name on a thread of its own. Before it answers, it asks the program
// for its root's children, as a screen reader asks for the focus; it takes the keypad's
// Enter only, or answers nothing at all.
class TFakeRegistry {
 public:
  // Returns only when Run has asked for the name and registered the controller, as a key offered
  // sooner could find nobody to hear it. The bus is used by reference on the thread, so it must
  // outlive that start.
  TFakeRegistry(const TPrivateBus& bus, bool answers) : answers_(answers) {
    std::promise<void> ready;
    thread_ = std::thread([this, &bus, &ready] { Run(bus, ready); });
    ready.get_future().wait();
  }
  // Run does its cleaning up on its own thread after the loop ends; the join keeps the members
  // alive until it is through.
  ~TFakeRegistry() {
    g_main_loop_quit(loop_);
    thread_.join();
  }

  // One event as it came over the bus, less its time, together with the outcome of the question
  // asked back.
  struct TSeen {
    guint32 type;
    gint32 keysym;
    gint16 keycode, modifiers;
    std::string text;
    bool is_text;
    int children;  // what the program answered meanwhile; -1 for no answer
  };
  // Returns a copy, since the registry's thread may append while the test reads.
  std::vector<TSeen> Seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  void Run(const TPrivateBus& bus, std::promise<void>& ready) {
    GMainContext* context = g_main_context_new();
    // Calls to an object are dispatched on the context that was the thread's default when it was
    // registered. Without this push Notified would be left to the main context, which this thread
    // does not run.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    TGioPtr<GDBusConnection> connection(bus.Connect());
    TGioPtr<GVariant> owned(g_dbus_connection_call_sync(
        connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.a11y.atspi.Registry", 4u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    TGioPtr<GDBusNodeInfo> info(g_dbus_node_info_new_for_xml(kControllerXml, nullptr));
    static const GDBusInterfaceVTable kVtable = {&TFakeRegistry::Notified, nullptr, nullptr, {}};
    const guint object = g_dbus_connection_register_object(
        connection.get(), "/org/a11y/atspi/registry/deviceeventcontroller", info->interfaces[0],
        &kVtable, this, nullptr, nullptr);
    ready.set_value();
    g_main_loop_run(loop_);
    g_dbus_connection_unregister_object(connection.get(), object);
    for (GDBusMethodInvocation* unanswered : unanswered_) g_object_unref(unanswered);
    connection.reset();
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  // Runs on the registry's thread while the program is still inside KeyConsumed. The question is
  // asked before the answer is given, so a program that only waited would fail it after 2000 ms
  // and leave -1 in children.
  static void Notified(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
                       const gchar*, GVariant* parameters, GDBusMethodInvocation* invocation,
                       gpointer data) {
    auto* self = static_cast<TFakeRegistry*>(data);
    TSeen seen{};
    const gchar* text = nullptr;
    gboolean is_text = FALSE;
    gint32 time = 0;
    g_variant_get(parameters, "((uinni&sb))", &seen.type, &seen.keysym, &seen.keycode,
                  &seen.modifiers, &time, &text, &is_text);
    seen.text = text;
    seen.is_text = is_text;
    // The sender is the unique name of the connection that offered the key, so the question goes
    // back to that same bridge.
    TGioPtr<GVariant> children(g_dbus_connection_call_sync(
        connection, sender, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible",
        "GetChildren", nullptr, G_VARIANT_TYPE("(a(so))"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
        nullptr));
    if (children) {
      TGioPtr<GVariant> list(g_variant_get_child_value(children.get(), 0));
      seen.children = int(g_variant_n_children(list.get()));
    } else {
      seen.children = -1;
    }
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->seen_.push_back(seen);
    }
    if (!self->answers_) {
      self->unanswered_.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(invocation)));
      return;
    }
    // The verdict depends on the keysym alone, so the press and the release of the keypad's Enter
    // are both taken.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(b)", gboolean(seen.keysym == gint32(kKeypadEnter))));
  }

  // Set before the thread starts and not changed later, so it is read there without the lock.
  bool answers_;
  std::thread thread_;
  // Written by the registry's thread before it fulfils the promise the constructor waits for, so
  // the destructor sees it set.
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::vector<TSeen> seen_;
  std::vector<GDBusMethodInvocation*> unanswered_;
};

class KeyOffer : public testing::Test {
 protected:
  // A fatal failure here keeps the test's body from running, which is why the tests use bridge_
  // unchecked.
  void SetUp() override {
    bridge_ = TAtspiBridge::Connect(bus_.Address());
    ASSERT_TRUE(bridge_);
    bridge_->AddFrame(*menu_);
  }

  // Members go in reverse order: the bridge first, while the frame it was given and the bus it is
  // connected to still exist.
  TPrivateBus bus_;
  std::unique_ptr<TFakeFrame> menu_ = MenuFrame();
  std::unique_ptr<TAtspiBridge> bridge_;
};

TEST_F(KeyOffer, TheRegistryHearsEveryKeyFirstAndTheProgramKeepsWhatNobodyTook) {
  TFakeRegistry registry(bus_, true);
  EXPECT_FALSE(bridge_->KeyConsumed({true, kTab, 23, 0, 1000, ""}));
  EXPECT_TRUE(bridge_->KeyConsumed({true, kKeypadEnter, 104, 0x10, 1001, ""}));
  EXPECT_TRUE(bridge_->KeyConsumed({false, kKeypadEnter, 104, 0x10, 1002, ""}));
  EXPECT_FALSE(bridge_->KeyConsumed({true, kLetterA, 38, 0x2001, 1003, "a"}));
  const std::vector<TFakeRegistry::TSeen> seen = registry.Seen();
  ASSERT_EQ(seen.size(), 4u);
  // A press arrives as type 0 and a release as type 1. Only the key that carries text, the letter,
  // has is_text set.
  EXPECT_EQ((std::tuple{seen[0].type, seen[0].keysym, seen[0].keycode, seen[0].is_text}),
            (std::tuple{0u, gint32(kTab), gint16(23), false}));
  EXPECT_EQ((std::tuple{seen[2].type, seen[2].keysym, seen[2].modifiers}),
            (std::tuple{1u, gint32(kKeypadEnter), gint16(0x10)}));
  EXPECT_EQ((std::tuple{seen[3].text, seen[3].is_text, seen[3].modifiers}),
            (std::tuple{std::string("a"), true, gint16(0x2001)}));
  // Every question the registry's listener asked while the program waited was answered.
  for (const auto& key : seen) EXPECT_EQ(key.children, 1);
}

TEST_F(KeyOffer, ARegistryThatNeverAnswersOrIsMissingTakesNothing) {
  // Gives the verdict with the time it took, on a clock that changes of the system's time do not
  // move.
  const auto offer = [this] {
    const auto start = std::chrono::steady_clock::now();
    const bool consumed = bridge_->KeyConsumed({true, kKeypadEnter, 104, 0, 0, ""});
    return std::pair{consumed, std::chrono::steady_clock::now() - start};
  };
  {
    TFakeRegistry silent(bus_, false);
    const auto [consumed, waited] = offer();
    EXPECT_FALSE(consumed);
    // Three seconds is the bound this test allows for the whole offer, the registry's question
    // included.
    EXPECT_LT(waited, std::chrono::seconds(3));
    ASSERT_EQ(silent.Seen().size(), 1u);
    EXPECT_EQ(silent.Seen()[0].children, 1);
  }
  // The silent registry's loop has been stopped and its thread joined by now, so nobody is left to
  // answer this offer.
  const auto [consumed, waited] = offer();
  EXPECT_FALSE(consumed);
  EXPECT_LT(waited, std::chrono::seconds(3));
}

}  // namespace
}  // namespace dubrel
