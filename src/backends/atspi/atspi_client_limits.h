// How much work each tool may leave queued with the bridge, and which tools went away.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include <gio/gio.h>

namespace dubrel {

// Every call a tool sends is read off the bus at once, whether or not the loop has time for
// it; without a bound, tools that flood the bridge and leave would have it hold their calls,
// and build their replies, long after. Counted on the bus's own thread, where messages pass
// before the loop sees them: a call in, its reply out. A call beyond the bound is dropped
// unanswered: a tool with that many calls waiting floods, and an error for each one held the
// memory the bound saves (sent from that thread, 90 000 refusals kept 140 MB).
class TClientLimits {
 public:
  static constexpr int kMaxQueued = 64;

  // Filters the connection's messages from now until the object goes.
  explicit TClientLimits(GDBusConnection* connection);
  ~TClientLimits();
  TClientLimits(const TClientLimits&) = delete;
  TClientLimits& operator=(const TClientLimits&) = delete;

  // True when the caller left the bus: its queued calls are answered without work.
  bool Gone(const char* sender);

 private:
  struct TClient {
    int queued = 0;
    bool gone = false;
  };
  static GDBusMessage* Filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                              gpointer self);
  // Whether the call may wait for the loop.
  bool Admit(GDBusMessage* message);
  void Answered(const char* destination);
  void Left(const char* name);

  GDBusConnection* connection_;
  guint filter_ = 0;
  std::mutex mutex_;
  std::map<std::string, TClient> clients_;
};

}  // namespace dubrel
