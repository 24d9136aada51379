// The compositor's own enlargement of X clients, asked of a fake Wayland compositor that
// speaks the core protocol's few messages as a real one does, down to refusing new objects
// whose ids are out of order.
#include <gtest/gtest.h>

#include "backends/x11/x11_xwayland_scale.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "backends/posix/unique_fd.h"

namespace dubrel {
namespace {

// Checks OutputUpscale, which takes a Wayland socket path and an X monitor's rectangle, against a
// compositor played by a thread of the test process. TFakeCompositor listens in a temporary
// folder, and its Serve loop reads one client's requests, passes new ids through TakeId and
// replies through Send. To learn an output's mode the client has to get the registry, sync to hear
// of the outputs, bind them and sync again. Each test then compares the returned factor with the
// expected one.
struct TFakeOutput {
  int x, y, width, height;
};

// Wayland's string layout: a length that counts the closing NUL, then the bytes padded to whole
// words. "wl_output" has 9 characters, so the length is 10 and (9 + 4) / 4 = 3 words follow; the
// zero fill supplies the NUL and the padding.
std::vector<std::uint32_t> StringWords(const std::string& text) {
  std::vector<std::uint32_t> words(1 + (text.size() + 4) / 4, 0);
  words[0] = std::uint32_t(text.size() + 1);
  std::copy(text.begin(), text.end(), reinterpret_cast<char*>(&words[1]));
  return words;
}

// Listens at a path of its own and serves one client on a thread.
class TFakeCompositor {
 public:
  TFakeCompositor(std::vector<TFakeOutput> outputs, bool answers)
      : outputs_(std::move(outputs)), answers_(answers) {
    char folder[] = "/tmp/dubrel-wayland-XXXXXX";
    folder_ = mkdtemp(folder);
    path_ = folder_ + "/wayland-0";
    listener_.Reset(socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Listening starts before the constructor returns, so a client can connect even if the thread
    // has not reached accept yet.
    listen(listener_.Get(), 1);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TFakeCompositor() {
    // Wakes an accept that no client ever came to, which would otherwise block the join. With a
    // client accepted, the thread ends once that client closes its connection or has sent a bad
    // id.
    shutdown(listener_.Get(), SHUT_RDWR);
    thread_.join();
    unlink(path_.c_str());
    rmdir(folder_.c_str());
  }

  const std::string& Path() const { return path_; }
  bool SawBadId() const { return bad_id_; }

 private:
  void Send(std::uint32_t object, std::uint16_t opcode, std::vector<std::uint32_t> words) {
    // The second header word holds the size, header included, above the opcode: four argument
    // words give 8 + 16 = 24 in the upper half.
    words.insert(words.begin(), {object, std::uint32_t(8 + 4 * words.size()) << 16 | opcode});
    // MSG_NOSIGNAL keeps a client that has already hung up from killing the test process with
    // SIGPIPE.
    send(client_.Get(), words.data(), words.size() * 4, MSG_NOSIGNAL);
  }

  // Loops because a stream socket may deliver a message in pieces. A size of 0, as for a request
  // without arguments, succeeds without touching the socket.
  bool Read(void* into, std::size_t size) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
      const ssize_t got = recv(client_.Get(), bytes, size, 0);
      if (got <= 0) return false;
      bytes += got;
      size -= std::size_t(got);
    }
    return true;
  }

  // A new object's id must be the next one, as libwayland's server demands.
  bool TakeId(std::uint32_t id) {
    if (id == next_id_) {
      ++next_id_;
      return true;
    }
    bad_id_ = true;
    Send(1, 0, {1, 0, 0});  // wl_display.error
    return false;
  }

  void Serve() {
    client_.Reset(accept(listener_.Get(), nullptr, nullptr));
    if (client_.Get() < 0) return;
    std::uint32_t registry = 0;
    std::map<std::uint32_t, std::size_t> bound;  // object id: output
    for (;;) {
      std::uint32_t header[2];
      if (!Read(header, sizeof header)) break;
      std::vector<std::uint32_t> body(((header[1] >> 16) - 8) / 4);
      if (!Read(body.data(), body.size() * 4)) break;
      // Requests are still consumed, so the client sees an open connection that stays mute.
      if (!answers_) continue;
      const std::uint16_t opcode = header[1] & 0xFFFF;
      if (header[0] == 1 && opcode == 1) {  // get_registry
        if (!TakeId(body[0])) break;
        registry = body[0];
      } else if (header[0] == registry && opcode == 0) {  // bind
        // The new id is the last argument of bind, after the interface string of varying length.
        if (!TakeId(body.back())) break;
        // Undoes the 100 + i under which the output was announced.
        bound[body.back()] = body[0] - 100;
      } else if (header[0] == 1 && opcode == 0) {  // sync
        if (!TakeId(body[0])) break;
        // With nothing bound, a sync announces the outputs; after binds it describes the bound
        // ones instead.
        if (bound.empty()) {
          for (std::size_t i = 0; i < outputs_.size(); ++i) {
            std::vector<std::uint32_t> global = {std::uint32_t(100 + i)};
            const std::vector<std::uint32_t> name = StringWords("wl_output");
            global.insert(global.end(), name.begin(), name.end());
            global.push_back(3);
            Send(registry, 0, global);
          }
        }
        for (const auto& [id, index] : bound) {
          const TFakeOutput& output = outputs_[index];
          std::vector<std::uint32_t> geometry = {std::uint32_t(output.x), std::uint32_t(output.y),
                                                 300, 200, 0};
          for (const char* text : {"Maker", "Model"}) {
            const std::vector<std::uint32_t> words = StringWords(text);
            geometry.insert(geometry.end(), words.begin(), words.end());
          }
          geometry.push_back(0);
          Send(id, 0, geometry);
          // Flags 3 mark the mode as current and preferred.
          Send(id, 1, {3, std::uint32_t(output.width), std::uint32_t(output.height), 60000});
          Send(id, 1, {0, 640, 480, 60000});  // a mode that is not the current one
          Send(id, 2, {});
        }
        // Each bound output is described once, not again at a later sync.
        bound.clear();
        Send(body[0], 0, {0});  // wl_callback.done
      }
    }
  }

  std::vector<TFakeOutput> outputs_;
  bool answers_;
  std::string folder_;
  std::string path_;
  TUniqueFd listener_;
  TUniqueFd client_;
  // Written by the server thread and read by the test's.
  std::atomic<bool> bad_id_ = false;
  // Id 1 is the display itself, so the client's first object is 2.
  std::uint32_t next_id_ = 2;
  std::thread thread_;
};

TEST(XwaylandScale, TheOutputsModeAgainstTheXMonitor) {
  // The monitor's last two numbers are its right and bottom edges: 1920 to 3840 is 1920 wide, and
  // the second output's 3840 pixels make that 2, where the first output would give 1. The rotated
  // case pairs long side with long side, 2048 / 1024.
  const struct {
    const char* name;
    std::vector<TFakeOutput> outputs;
    TRect monitor;
    double upscale;
  } cases[] = {
      {"doubled", {{0, 0, 2048, 1536}}, {0, 0, 1024, 768}, 2},
      {"X clients get the output's pixels", {{0, 0, 2048, 1536}}, {0, 0, 2048, 1536}, 1},
      {"rotated", {{0, 0, 2048, 1536}}, {0, 0, 768, 1024}, 2},
      {"the output where the monitor lies",
       {{0, 0, 1920, 1080}, {1920, 0, 3840, 2160}},
       {1920, 0, 3840, 1080},
       2},
      {"no output", {}, {0, 0, 1024, 768}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeCompositor compositor(c.outputs, true);
    EXPECT_DOUBLE_EQ(OutputUpscale(compositor.Path(), c.monitor), c.upscale);
    EXPECT_FALSE(compositor.SawBadId());
  }
}

TEST(XwaylandScale, ACompositorThatDoesNotAnswerOrIsNotThereCountsAsNone) {
  TFakeCompositor silent({{0, 0, 2048, 1536}}, false);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_DOUBLE_EQ(OutputUpscale(silent.Path(), {0, 0, 1024, 768}), 1);
  // Bounds the wait for a reply that never comes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_DOUBLE_EQ(OutputUpscale("/nonexistent/wayland-0", {0, 0, 1024, 768}), 1);
}

}  // namespace
}  // namespace dubrel
