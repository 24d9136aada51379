// Keys offered to the registry's device event controller before the program acts on them.
#include "backends/atspi/atspi_bridge.h"

namespace dubrel {

namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kController = "/org/a11y/atspi/registry/deviceeventcontroller";
constexpr const char* kControllerInterface = "org.a11y.atspi.DeviceEventController";
// As long as a toolkit waits: a screen reader that takes longer has lost the key anyway.
constexpr int kKeyTimeoutMs = 500;
constexpr guint32 kKeyPressed = 0, kKeyReleased = 1;

struct TKeyReply {
  bool answered = false;
  bool consumed = false;
};

void Answered(GObject* source, GAsyncResult* result, gpointer data) {
  auto* reply = static_cast<TKeyReply*>(data);
  GError* raw_error = nullptr;
  TGioPtr<GVariant> value(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw_error));
  TGioPtr<GError> error(raw_error);
  gboolean consumed = FALSE;
  if (value) g_variant_get(value.get(), "(b)", &consumed);
  reply->consumed = consumed;
  reply->answered = true;
}

}  // namespace

// The registry of at-spi2-core 2.46 takes the codes as 16-bit numbers, though the
// description it publishes says 32: the published form gets InvalidArgs.
bool TAtspiBridge::KeyConsumed(const TKeyStroke& key) {
  const bool is_text = !key.text.empty() && g_unichar_isprint(g_utf8_get_char_validated(
                                                key.text.c_str(), gssize(key.text.size())));
  TKeyReply reply;
  g_main_context_push_thread_default(context_.get());
  g_dbus_connection_call(
      connection_.get(), kRegistry, kController, kControllerInterface, "NotifyListenersSync",
      g_variant_new("((uinnisb))", key.pressed ? kKeyPressed : kKeyReleased, gint32(key.keysym),
                    gint16(key.keycode), gint16(key.modifiers & 0xFFFF), gint32(key.time),
                    key.text.c_str(), gboolean(is_text)),
      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kKeyTimeoutMs, nullptr, &Answered,
      &reply);
  g_main_context_pop_thread_default(context_.get());
  // The call's own timeout ends this wait at the latest.
  while (!reply.answered) g_main_context_iteration(context_.get(), TRUE);
  return reply.consumed;
}

}  // namespace dubrel
