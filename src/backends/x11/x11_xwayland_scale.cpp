// Asks the compositor's own Wayland socket for its outputs' modes, in the few messages of the
// core protocol that this takes, so that no Wayland library becomes a dependency.
#include "backends/x11/x11_xwayland_scale.h"

#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/posix/unique_fd.h"

namespace dubrel {

namespace {

constexpr std::uint32_t kDisplay = 1;
constexpr std::uint32_t kRegistry = 2;
// The compositor answers in microseconds; a stuck one must not delay the window for long.
constexpr int kTimeoutMs = 200;

struct TOutputMode {
  std::uint32_t id = 0;
  int x = 0, y = 0;
  int width = 0, height = 0;
};

class TWaylandConnection {
 public:
  explicit TWaylandConnection(const std::string& path) {
    if (path.size() >= sizeof(sockaddr_un::sun_path)) return;
    fd_.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!Open()) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      fd_.Reset();
    }
  }

  bool Open() const { return fd_.Get() >= 0; }

  void Send(std::uint32_t object, std::uint16_t opcode, const std::vector<std::uint32_t>& words) {
    std::vector<std::uint32_t> message = {object,
                                          std::uint32_t(8 + 4 * words.size()) << 16 | opcode};
    message.insert(message.end(), words.begin(), words.end());
    const auto* bytes = reinterpret_cast<const char*>(message.data());
    std::size_t left = message.size() * 4;
    while (left > 0 && ok_) {
      const ssize_t sent = send(fd_.Get(), bytes, left, MSG_NOSIGNAL);
      if (sent <= 0) ok_ = false;
      bytes += sent;
      left -= std::size_t(std::max<ssize_t>(sent, 0));
    }
  }

  // Asks for a callback and hands each event to on_event until it comes; false when the
  // connection failed or the deadline passed.
  template <class OnEvent>
  bool RoundTrip(OnEvent on_event) {
    const std::uint32_t callback = NewId();
    Send(kDisplay, 0, {callback});  // wl_display.sync
    while (ok_) {
      std::uint32_t header[2];
      if (!Read(header, sizeof header)) break;
      const std::size_t size = header[1] >> 16;
      if (size < 8 || size % 4 != 0) break;
      std::vector<std::uint32_t> body((size - 8) / 4);
      if (!Read(body.data(), size - 8)) break;
      if (header[0] == callback) return true;
      if (header[0] == kDisplay && (header[1] & 0xFFFF) == 0) break;  // wl_display.error
      on_event(header[0], std::uint16_t(header[1] & 0xFFFF), body);
    }
    ok_ = false;
    return false;
  }

  // The server takes new objects' ids only in order.
  std::uint32_t NewId() { return next_id_++; }

 private:
  bool Read(void* into, std::size_t size) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline_ - std::chrono::steady_clock::now());
      pollfd readable = {fd_.Get(), POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0) return false;
      const ssize_t got = recv(fd_.Get(), bytes, size, 0);
      if (got <= 0) return false;
      bytes += got;
      size -= std::size_t(got);
    }
    return true;
  }

  TUniqueFd fd_;
  bool ok_ = true;
  std::uint32_t next_id_ = 3;
  std::chrono::steady_clock::time_point deadline_ =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
};

// A Wayland string argument: its length with the NUL, then the bytes padded to words.
std::string StringAt(const std::vector<std::uint32_t>& body, std::size_t word) {
  if (word >= body.size()) return {};
  const std::size_t length = body[word];
  if (length == 0 || (length + 3) / 4 > body.size() - word - 1) return {};
  return std::string(reinterpret_cast<const char*>(&body[word + 1]), length - 1);
}

std::vector<std::uint32_t> StringWords(const std::string& text) {
  std::vector<std::uint32_t> words(1 + (text.size() + 4) / 4, 0);
  words[0] = std::uint32_t(text.size() + 1);
  std::copy(text.begin(), text.end(), reinterpret_cast<char*>(&words[1]));
  return words;
}

std::string SocketPath() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return {};
  if (name[0] == '/') return name;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  return std::string(runtime) + "/" + name;
}

std::vector<TOutputMode> OutputModes(TWaylandConnection& connection) {
  connection.Send(kDisplay, 1, {kRegistry});  // wl_display.get_registry
  std::vector<TOutputMode> outputs;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> globals;  // name, version
  connection.RoundTrip([&](std::uint32_t object, std::uint16_t opcode, const auto& body) {
    if (object == kRegistry && opcode == 0 && body.size() >= 3 &&
        StringAt(body, 1) == "wl_output") {
      globals.emplace_back(body[0], body.back());
    }
  });
  for (const auto& [name, version] : globals) {
    TOutputMode output;
    output.id = connection.NewId();
    std::vector<std::uint32_t> bind = {name};
    const std::vector<std::uint32_t> interface = StringWords("wl_output");
    bind.insert(bind.end(), interface.begin(), interface.end());
    bind.push_back(std::min<std::uint32_t>(version, 2));
    bind.push_back(output.id);
    connection.Send(kRegistry, 0, bind);  // wl_registry.bind
    outputs.push_back(output);
  }
  connection.RoundTrip([&](std::uint32_t object, std::uint16_t opcode, const auto& body) {
    for (TOutputMode& output : outputs) {
      if (object != output.id) continue;
      if (opcode == 0 && body.size() >= 2) {  // geometry: x, y, ...
        output.x = int(body[0]);
        output.y = int(body[1]);
      } else if (opcode == 1 && body.size() >= 3 && (body[0] & 1)) {  // the current mode
        output.width = int(body[1]);
        output.height = int(body[2]);
      }
    }
  });
  return outputs;
}

// Xwayland 23.1 and later announce themselves by an extension; earlier ones only by the
// names of their RandR outputs.
bool IsXwayland(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) return true;
  if (!XRRQueryExtension(display, &event, &error)) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return false;
  bool named = false;
  for (int i = 0; i < resources->noutput && !named; ++i) {
    if (XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i])) {
      named = std::strncmp(info->name, "XWAYLAND", 8) == 0;
      XRRFreeOutputInfo(info);
    }
  }
  XRRFreeScreenResources(resources);
  return named;
}

}  // namespace

double OutputUpscale(const std::string& socket_path, const TRect& monitor) {
  if (monitor.IsEmpty()) return 1;
  TWaylandConnection connection(socket_path);
  if (!connection.Open()) return 1;
  const std::vector<TOutputMode> outputs = OutputModes(connection);
  // The output that lies where the monitor does, or the only one.
  const TOutputMode* found = nullptr;
  for (const TOutputMode& output : outputs) {
    if (output.x == monitor.left && output.y == monitor.top) found = &output;
  }
  if (!found && outputs.size() == 1) found = &outputs[0];
  if (!found || found->width <= 0 || found->height <= 0) return 1;
  // A rotated output's mode is the other way round; the longer sides compare either way.
  const double ratio = double(std::max(found->width, found->height)) /
                       double(std::max(monitor.Width(), monitor.Height()));
  return ratio > 1.01 ? ratio : 1;
}

// The socket is looked for first: it costs nothing, and where there is none (any X server
// of its own) the X server is not asked what it is, which takes a round trip or three.
double CompositorUpscale(Display* display, const TRect& monitor) {
  const std::string path = SocketPath();
  if (path.empty() || !IsXwayland(display)) return 1;
  return OutputUpscale(path, monitor);
}

}  // namespace dubrel
