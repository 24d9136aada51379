// One run of the real launcher in a scratch folder of its own.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace dubrel::e2e {

class LauncherRun {
 public:
  // A fresh folder holding a copy of the executable; the process starts in Start().
  LauncherRun();
  ~LauncherRun();
  LauncherRun(const LauncherRun&) = delete;
  LauncherRun& operator=(const LauncherRun&) = delete;

  const std::filesystem::path& Folder() const { return folder_.Path(); }
  // Writes a file (relative to the folder), creating folders on the way.
  void WriteFile(const std::string& name, const std::string& contents, bool executable = false);
  void CopyFile(const std::filesystem::path& from, const std::string& name);
  void WriteIni(const std::string& contents) { WriteFile("dubrel.ini", contents); }

  // Starts dubrel on the display, its current directory the folder (or working_dir).
  void Start(const std::string& display, const std::vector<std::string>& extra_env = {},
             const std::optional<std::filesystem::path>& working_dir = std::nullopt);
  // Starts another program instead (a shell running autorun.sh), in the same way.
  void StartCommand(const std::string& display, const std::vector<std::string>& command,
                    const std::vector<std::string>& extra_env = {},
                    const std::optional<std::filesystem::path>& working_dir = std::nullopt);
  pid_t Pid() const { return pid_; }
  // The exit code once the process ended within the timeout.
  std::optional<int> WaitForExit(int timeout_ms = 5000);
  // The running process's peak resident memory so far (VmHWM: its own, from its exec on).
  std::optional<long> PeakKilobytes() const;
  bool Running();

  // An XDG data and config home in the folder, with a handler of our own as the default
  // for text, folders and web addresses: it appends its arguments, one per line, and
  // then a line "cwd=<its current directory>" to opened.log in the folder.
  std::vector<std::string> HandlerEnvironment();
  std::vector<std::string> OpenedLines();

 private:
  testing::TScratchFolder folder_{"dubrel-e2e"};
  pid_t pid_ = -1;
};

}  // namespace dubrel::e2e
