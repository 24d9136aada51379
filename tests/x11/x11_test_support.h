// Helpers for the backend tests: X servers to run on, a recording window handler, pumping
// the message loop with a timeout, and running xdotool or a window manager.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/x11/x11_backend.h"
#include "backends/x11/x11_window.h"
#include "platform/backend.h"

namespace dubrel::x11test {

// Records what a window reports; paints fill the area with paint_color, then draw
// paint_over when it is set.
struct RecordingEvents : IWindowEvents {
  struct Press {
    TMouseButton button;
    TShiftState shift;
    TPoint at;
  };
  std::vector<Press> downs;
  std::vector<Press> ups;
  std::vector<TPoint> moves;
  std::vector<TRect> paints;
  std::vector<TKeyEvent> keys;
  int leaves = 0;
  int close_requests = 0;
  TColor paint_color = clWhite;
  std::function<void(TMouseButton)> on_mouse_down;
  std::function<void(TCanvas&)> paint_over;

  void Paint(TCanvas& canvas, const TRect& area) override {
    paints.push_back(area);
    canvas.FillRect(area, paint_color);
    if (paint_over) paint_over(canvas);
  }
  void MouseDown(TMouseButton button, TShiftState shift, TPoint at) override {
    downs.push_back({button, shift, at});
    if (on_mouse_down) on_mouse_down(button);
  }
  void MouseMove(TShiftState, TPoint at) override { moves.push_back(at); }
  void MouseUp(TMouseButton button, TShiftState shift, TPoint at) override {
    ups.push_back({button, shift, at});
  }
  void MouseLeave() override { ++leaves; }
  void KeyDown(const TKeyEvent& key) override { keys.push_back(key); }
  void CloseRequested() override { ++close_requests; }
};

std::unique_ptr<TX11Backend> OpenBackend();

// Handles messages until done() holds; false when timeout_ms passed first.
bool PumpUntil(TX11Backend& backend, const std::function<bool()>& done, int timeout_ms = 5000);
// Waits for the server, then handles everything queued.
void Settle(TX11Backend& backend);

// The window's place on the root and its size, as the server has them.
TRect ServerGeometry(Display* display, Window window);

// Runs a program to its end; its exit status, or -1.
int RunCommand(const std::vector<std::string>& argv);
pid_t StartCommand(const std::vector<std::string>& argv);
void StopCommand(pid_t pid);

// Starts openbox and waits until it manages windows; its process id, or -1.
pid_t StartOpenbox(Display* display);

// Tests that need no server of their own run on $DISPLAY and skip without one.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  Display* display() const { return backend->XDisplay(); }
  std::unique_ptr<TX11Backend> backend;
};

// Tests that move the pointer, take the keyboard focus or start a window manager get an
// Xvfb of their own, so that tests running beside them on a shared display see none of it.
class PrivateServerTest : public ::testing::Test {
 protected:
  // The server goes last: after the fixture's windows and the backend's connection.
  ~PrivateServerTest() override;
  void SetUp() override;
  Display* display() const { return backend->XDisplay(); }
  std::unique_ptr<TX11Backend> backend;

 private:
  pid_t server_ = -1;
  std::string saved_display_;
  bool had_display_ = false;
};

// A fixture with one window of the backend, made once the server is up.
template <class Server>
class WindowTest : public Server {
 protected:
  void SetUp() override {
    Server::SetUp();
    if (this->IsSkipped()) return;
    owned = this->backend->CreateWindow(events);
    window = static_cast<TX11Window*>(owned.get());
  }

  RecordingEvents events;
  std::unique_ptr<IWindow> owned;
  TX11Window* window = nullptr;
};

}  // namespace dubrel::x11test
