// Queued calls counted per tool, refused beyond the bound, and forgotten with the tool.
#include "backends/atspi/atspi_client_limits.h"

#include <cstring>

namespace dubrel {

namespace {

// Counts each sender's method calls that came in and are not yet answered, by watching a
// connection's messages both ways. Filter sorts them: incoming calls go to Admit, outgoing replies
// and errors to Answered, the bus's word of a lost name to Left, whose mark Gone reads. The filter
// runs on GDBus's worker thread while Gone may be called from another, so these four methods take
// mutex_ before touching clients_. An entry lives from a sender's first counted call until its
// count is back at zero.
constexpr const char* kBus = "org.freedesktop.DBus";

bool IsFromBus(GDBusMessage* message) {
  const char* sender = g_dbus_message_get_sender(message);
  return sender && std::strcmp(sender, kBus) == 0;
}

}  // namespace

// No reference is taken on the connection, which must therefore outlive this object: the
// destructor still uses it.
TClientLimits::TClientLimits(GDBusConnection* connection) : connection_(connection) {
  filter_ = g_dbus_connection_add_filter(connection_, &TClientLimits::Filter, this, nullptr);
  // The bus tells of names that lose their owner only to those who ask.
  g_dbus_connection_call(connection_, kBus, "/org/freedesktop/DBus", kBus, "AddMatch",
                         g_variant_new("(s)",
                                       "type='signal',sender='org.freedesktop.DBus',"
                                       "member='NameOwnerChanged',arg2=''"),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

TClientLimits::~TClientLimits() { g_dbus_connection_remove_filter(connection_, filter_); }

bool TClientLimits::Gone(const char* sender) {
  if (!sender) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = clients_.find(sender);
  return found != clients_.end() && found->second.gone;
}

GDBusMessage* TClientLimits::Filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                    gpointer data) {
  auto* self = static_cast<TClientLimits*>(data);
  const GDBusMessageType type = g_dbus_message_get_message_type(message);
  if (!incoming) {
    if (type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR) {
      self->Answered(g_dbus_message_get_destination(message));
    }
    return message;
  }
  if (type == G_DBUS_MESSAGE_TYPE_SIGNAL && IsFromBus(message) &&
      g_strcmp0(g_dbus_message_get_member(message), "NameOwnerChanged") == 0) {
    const gchar* name = nullptr;
    const gchar* before = nullptr;
    const gchar* after = nullptr;
    GVariant* body = g_dbus_message_get_body(message);
    if (body && g_variant_is_of_type(body, G_VARIANT_TYPE("(sss)"))) {
      g_variant_get(body, "(&s&s&s)", &name, &before, &after);
      // An empty new owner means that the name left the bus. The test is needed although the match
      // rule asks for these only, since another rule on the connection may bring in other changes.
      if (!*after) self->Left(name);
    }
    return message;
  }
  if (type != G_DBUS_MESSAGE_TYPE_METHOD_CALL || IsFromBus(message)) return message;
  if (self->Admit(message)) return message;
  // A filter owns the message it is given, and returning null drops it, so the reference has to be
  // released here.
  g_object_unref(message);
  return nullptr;
}

bool TClientLimits::Admit(GDBusMessage* message) {
  const char* sender = g_dbus_message_get_sender(message);
  if (!sender || g_dbus_message_get_flags(message) & G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED) {
    return true;  // nothing to count it by, or no reply to count it off
  }
  std::lock_guard<std::mutex> lock(mutex_);
  TClient& client = clients_[sender];
  // With 64 calls waiting the 65th is refused and stays uncounted, as no reply will come to count
  // it off.
  if (client.queued >= kMaxQueued) return false;
  ++client.queued;
  return true;
}

void TClientLimits::Answered(const char* destination) {
  if (!destination) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = clients_.find(destination);
  if (found == clients_.end()) return;
  // The gone mark goes with the entry: if a tool leaves with 3 calls queued, the mark outlasts two
  // replies and is erased at the third. Calls of a gone tool must thus still be answered.
  if (--found->second.queued <= 0) clients_.erase(found);
}

void TClientLimits::Left(const char* name) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = clients_.find(name);
  // A name without an entry has no counted call waiting; adding one would leave it in the map with
  // no reply to erase it.
  if (found != clients_.end()) found->second.gone = true;
}

}  // namespace dubrel
