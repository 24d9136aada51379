// A backend with no window system: windows paint into images, messages are posted
// functions, the shell and the error box only record what they were asked. It runs the
// launcher headless and is the ground the unit tests' fake stands on.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/null/null_shell.h"
#include "backends/null/null_window.h"
#include "platform/backend.h"

namespace dubrel {

// What a headless backend draws and measures with.
struct TNullDrawing {
  // A canvas over an image of this size, pixel for pixel: pictures composed off screen.
  std::function<std::unique_ptr<TImageCanvas>(int width, int height)> create_image;
  // The image a window of this size paints into, larger when the drawing is scaled; when
  // not given, create_image.
  std::function<std::unique_ptr<TImageCanvas>(int width, int height)> create_window_image;
  std::unique_ptr<ITextMeasurer> measurer;
};

struct TErrorBoxRecord {
  std::string text;
  std::string caption;
  IWindow* owner = nullptr;
};

class TNullBackend : public IBackend {
 public:
  explicit TNullBackend(TNullDrawing drawing);
  ~TNullBackend() override;

  std::unique_ptr<IWindow> CreateWindow(IWindowEvents& events) override;
  // Posted messages first, then paints; with neither left, the next message is the quit
  // message, since nothing could ever arrive.
  bool HasPendingMessages() override { return !messages_.empty() || !paint_queue_.empty(); }
  void HandleMessage() override;
  void PostQuit() override { quit_posted_ = true; }
  bool QuitPosted() const override { return quit_posted_; }
  TScreenInfo Screen() override { return screen_; }
  ITextMeasurer& TextMeasurer() override { return *drawing_.measurer; }
  std::unique_ptr<TImageCanvas> CreateImageCanvas(int width, int height) override;
  void ShowErrorBox(const std::string& text, const std::string& caption, IWindow* owner) override;
  IShell& Shell() override { return shell_; }
  std::string ExecutablePath() override { return executable_path_; }

  // Queues a message for the loop: input, a timer, whatever a run should see happen.
  void Post(std::function<void()> message) { messages_.push_back(std::move(message)); }
  std::size_t PendingMessages() const { return messages_.size(); }

  void SetScreen(const TScreenInfo& screen) { screen_ = screen; }
  void SetExecutablePath(const std::string& path) { executable_path_ = path; }
  TNullShell& RecordingShell() { return shell_; }
  const std::vector<TErrorBoxRecord>& ErrorBoxes() const { return error_boxes_; }
  // Runs while each box is "up", as the user would see it.
  void SetErrorBoxHandler(std::function<void(const TErrorBoxRecord&)> handler) {
    error_box_handler_ = std::move(handler);
  }

  // Every window alive, oldest first.
  const std::vector<TNullWindow*>& Windows() const { return windows_; }
  TNullWindow& LastWindow() const { return *windows_.back(); }

  // For the windows.
  void AddWindow(TNullWindow& window);
  void RemoveWindow(TNullWindow& window);
  void QueuePaint(TNullWindow& window);
  std::unique_ptr<TImageCanvas> CreateWindowCanvas(int width, int height);

 private:
  TNullDrawing drawing_;
  TScreenInfo screen_{{0, 0, 1024, 768}, 24, 96};
  std::string executable_path_;
  TNullShell shell_;
  std::vector<TErrorBoxRecord> error_boxes_;
  std::function<void(const TErrorBoxRecord&)> error_box_handler_;
  std::vector<TNullWindow*> windows_;
  std::vector<TNullWindow*> paint_queue_;
  std::deque<std::function<void()>> messages_;
  bool quit_posted_ = false;
};

}  // namespace dubrel
