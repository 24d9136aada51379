// One run of dubrel.exe under Wine in a scratch folder, and Windows-side probes beside it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dubrel::e2e {

class WineLauncher {
 public:
  // A fresh folder holding a copy of dubrel.exe; the process starts in Start().
  WineLauncher();
  ~WineLauncher();
  WineLauncher(const WineLauncher&) = delete;
  WineLauncher& operator=(const WineLauncher&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  void WriteFile(const std::string& name, const std::string& contents);
  void WriteIni(const std::string& contents) { WriteFile("dubrel.ini", contents); }

  // Starts dubrel.exe on the display under the code page of the locale (zh_CN.GBK: 936).
  void Start(const std::string& display, const std::string& locale = "zh_CN.GBK");
  // The same from a current directory of its own, a folder of Folder(), with more variables
  // in its environment (WINEPATH=<Windows folders> puts them before the prefix's PATH).
  void Start(const std::string& display, const std::string& locale, const std::string& cwd,
             const std::vector<std::string>& environment);
  std::optional<int> WaitForExit(int timeout_ms = 10000);
  bool Running();

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
};

// Runs a program of the Windows build under Wine on the display and returns what it printed
// (UTF-8) and its exit code; it starts in cwd, or in a scratch folder when none is given.
struct ProbeResult {
  std::string output;
  int exit_code = -1;
};
ProbeResult RunWindowsProgram(const std::string& display, const std::vector<std::string>& arguments,
                              const std::string& locale = "zh_CN.GBK",
                              const std::filesystem::path& cwd = {});

// The error box's text as box_probe reads it (and closes the box); nullopt when no box with
// the caption came within the time.
struct BoxReading {
  std::string text;
  bool has_owner = false;
  bool owner_enabled = true;
};
std::optional<BoxReading> ReadAndCloseBox(const std::string& display, const std::string& caption,
                                          int timeout_ms = 10000);

// A child of the launcher's client object as msaa_probe reads it; id 0 is the client itself.
struct AccessibleReading {
  long id = -1, role = -1, state = 0;
  int x = 0, y = 0, width = 0, height = 0;
  std::string action, name, description;
};
// msaa_probe read: the client object, then its children in order.
std::vector<AccessibleReading> ReadAccessible(const std::string& display);
// msaa_probe with any other command; its output and exit code.
ProbeResult RunMsaaProbe(const std::string& display, const std::vector<std::string>& arguments);
// One line of msaa_probe's output.
std::optional<AccessibleReading> ParseAccessible(const std::string& line);

// The system's text for a Windows error code, as the launcher gets it from FormatMessageW
// under the locale's language.
std::string WindowsErrorText(const std::string& display, int code,
                             const std::string& locale = "zh_CN.GBK");

}  // namespace dubrel::e2e
