// The Windows backend: the window class, the message loop, the screen and the services.
#pragma once

#include <exception>
#include <memory>

#include "backends/win32/win32_api.h"
#include "backends/win32/win32_com.h"
#include "graphics/device_scale.h"
#include "platform/backend.h"

namespace dubrel {

class TWin32Backend : public IBackend {
 public:
  TWin32Backend();
  TWin32Backend(const TWin32Backend&) = delete;
  TWin32Backend& operator=(const TWin32Backend&) = delete;

  std::unique_ptr<IWindow> CreateWindow(IWindowEvents& events) override;
  bool HasPendingMessages() override;
  void HandleMessage() override;
  void PostQuit() override;
  bool QuitPosted() const override { return quit_posted_; }
  TScreenInfo Screen() override;
  ITextMeasurer& TextMeasurer() override;
  std::unique_ptr<TImageCanvas> CreateImageCanvas(int width, int height) override;
  void ShowErrorBox(const std::string& text, const std::string& caption, IWindow* owner) override;
  IShell& Shell() override { return *shell_; }
  std::string ExecutablePath() override;

  const wchar_t* WindowClass() const { return kWindowClass; }
  HCURSOR ArrowCursor() const { return arrow_; }
  HCURSOR HandCursor() const { return hand_; }
  TComApartment& ComApartment() { return com_; }
  // Text is measured from now on for a window drawn at the scale.
  void SetTextScale(const TDeviceScale& scale);

  // What a window procedure caught, rethrown once the system's call returned to us. Only
  // the first is kept: the rest came from the same failure spreading.
  void KeepException(std::exception_ptr error);
  void RethrowKeptException();

 private:
  static constexpr const wchar_t* kWindowClass = L"TDubrelForm";

  TComApartment com_;  // outlives the shell and the windows, which may use it
  std::unique_ptr<IShell> shell_;
  std::unique_ptr<ITextMeasurer> text_measurer_;
  HCURSOR arrow_ = nullptr;
  HCURSOR hand_ = nullptr;
  bool quit_posted_ = false;
  std::exception_ptr kept_;
};

}  // namespace dubrel
