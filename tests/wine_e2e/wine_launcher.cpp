// dubrel.exe and the probes started through scripts/wine-run.sh in the build's own prefix.
#include "wine_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/scratch_folder.h"
#include "x_session.h"

// Runs programs under Wine through one script, with the environment from WineEnvironment and the
// process from Spawn. WineLauncher keeps its process in the background: Start stores the id in
// pid_, which Running, WaitForExit and the destructor use, -1 meaning there is none to wait for.
// The probes instead run to their end inside RunWindowsProgram, which collects their standard
// output, and the functions after it turn that text into readings.
extern char** environ;

namespace dubrel::e2e {

namespace fs = std::filesystem;

namespace {

// Without a locale of its own the program runs in C.UTF-8, where Wine reads its arguments
// as UTF-8; under zh_CN.GBK they would be read as GBK.
std::vector<std::string> WineEnvironment(const std::string& display, const std::string& locale) {
  std::vector<std::string> overrides = {"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                        "DUBREL_WINEPREFIX=" DUBREL_WINEPREFIX,
                                        "DUBREL_WINE_LOCALE=" + locale, "DUBREL_WINE_TIMEOUT=60"};
  if (locale.empty()) overrides.push_back("LC_ALL=C.UTF-8");
  return EnvironmentWith(overrides);
}

pid_t Spawn(const std::vector<std::string>& arguments, std::vector<std::string> environment,
            const fs::path& cwd, const posix_spawn_file_actions_t* actions) {
  // The script is argv[0] and the program to run comes next, so arguments needs at least one
  // element; the error message below names it as argv_storage[1].
  std::vector<std::string> argv_storage = {DUBREL_WINE_RUN};
  argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, envp;
  // The pointers are taken only once argv_storage is complete, because a growing vector would move
  // its strings. Both vectors of strings outlive the posix_spawn call, which needs null-terminated
  // arrays.
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The child inherits the current directory, so it is switched just for the spawn. It is put back
  // before rc is checked, so a failed start leaves it restored too.
  const fs::path previous = fs::current_path();
  fs::current_path(cwd);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), envp.data());
  fs::current_path(previous);
  if (rc != 0) throw std::runtime_error("cannot start " + argv_storage[1]);
  return pid;
}

// Blocks until the process ends. A process ended by a signal gives 128 plus the signal's number,
// as a shell reports it: SIGTERM, 15, gives 143.
int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

WineLauncher::WineLauncher() {
  static int counter = 0;
  // The process id separates test programs running at once, the counter several launchers within
  // one. A folder left by an earlier process with the same id is removed first, so copy_file finds
  // no dubrel.exe in its way.
  folder_ = fs::temp_directory_path() /
            ("dubrel-wine-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  fs::copy_file(DUBREL_WINDOWS_EXE, folder_ / "dubrel.exe");
}

WineLauncher::~WineLauncher() {
  if (pid_ > 0 && Running()) {
    kill(pid_, SIGTERM);  // wine-run.sh's timeout passes it on to the program
    // On success WaitForExit has already collected the process. Otherwise SIGKILL follows, and the
    // blocking waitpid collects it before its folder is removed.
    if (!WaitForExit(5000)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void WineLauncher::WriteFile(const std::string& name, const std::string& contents) {
  const fs::path path = folder_ / name;
  // The name may contain subfolders, which are created here.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

void WineLauncher::Start(const std::string& display, const std::string& locale) {
  Start(display, locale, "", {});
}

void WineLauncher::Start(const std::string& display, const std::string& locale,
                         const std::string& cwd, const std::vector<std::string>& environment) {
  std::vector<std::string> variables = WineEnvironment(display, locale);
  variables.insert(variables.end(), environment.begin(), environment.end());
  // An empty cwd leaves this at the launcher's own folder. The program is passed by its path under
  // folder_, so it is found from whichever subfolder it starts in.
  const fs::path start_in = folder_ / cwd;
  fs::create_directories(start_in);
  pid_ = Spawn({(folder_ / "dubrel.exe").string()}, variables, start_in, nullptr);
}

// Polls every 20 ms, since waitpid has no time limit of its own. The exit code is given once: pid_
// becomes -1 with it. On nullopt the process is still the launcher's to end; a timeout of 0
// returns that without polling.
std::optional<int> WineLauncher::WaitForExit(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

bool WineLauncher::Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

ProbeResult RunWindowsProgram(const std::string& display, const std::vector<std::string>& arguments,
                              const std::string& locale, const fs::path& cwd) {
  testing::TScratchFolder folder("dubrel-probe");
  const fs::path output = folder / "output.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output goes to a file rather than a pipe, so a program that prints a lot cannot stall
  // on a full pipe while WaitFor blocks. The file is read only after the exit.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = Spawn(arguments, WineEnvironment(display, locale),
                          cwd.empty() ? folder.Path() : cwd, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ProbeResult result;
  result.exit_code = WaitFor(pid);
  std::ifstream in(output, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return result;
}

std::optional<BoxReading> ReadAndCloseBox(const std::string& display, const std::string& caption,
                                          int timeout_ms) {
  const ProbeResult probe =
      RunWindowsProgram(display, {DUBREL_BOX_PROBE, caption, std::to_string(timeout_ms)}, "");
  if (probe.exit_code != 0) return std::nullopt;
  BoxReading reading;
  const std::size_t text = probe.output.find("text=");
  if (text == std::string::npos) return std::nullopt;
  // Everything after the 5 characters of "text=" is taken, line breaks included, so a text of
  // several lines stays whole.
  reading.text = probe.output.substr(text + 5);
  reading.has_owner = probe.output.find("owner=1\n") != std::string::npos;
  reading.owner_enabled = probe.output.find("owner_enabled=0\n") == std::string::npos;
  return reading;
}

std::optional<AccessibleReading> ParseAccessible(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
    fields.push_back(line.substr(from, tab - from));
  }
  // The piece after the last tab is a field too, even when empty: six tabs make the seven fields,
  // and a line ending in a tab has an empty description.
  fields.push_back(line.substr(from));
  if (fields.size() != 7) return std::nullopt;
  AccessibleReading reading;
  reading.id = std::stol(fields[0]);
  reading.role = std::stol(fields[1]);
  // The state is read as hexadecimal, so "10" gives 16; id and role are decimal.
  reading.state = std::stol(fields[2], nullptr, 16);
  if (std::sscanf(fields[3].c_str(), "%d,%d,%d,%d", &reading.x, &reading.y, &reading.width,
                  &reading.height) != 4) {
    return std::nullopt;
  }
  reading.action = fields[4];
  reading.name = fields[5];
  reading.description = fields[6];
  return reading;
}

ProbeResult RunMsaaProbe(const std::string& display, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {DUBREL_MSAA_PROBE};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunWindowsProgram(display, command, "");  // names as UTF-8 both ways
}

std::vector<AccessibleReading> ReadAccessible(const std::string& display) {
  const ProbeResult probe = RunMsaaProbe(display, {"read"});
  std::vector<AccessibleReading> readings;
  if (probe.exit_code != 0) return readings;
  std::size_t from = 0;
  // Only lines ended by a newline are read, and those ParseAccessible refuses are skipped. A
  // failed probe gives an empty list.
  for (std::size_t end; (end = probe.output.find('\n', from)) != std::string::npos;
       from = end + 1) {
    if (auto reading = ParseAccessible(probe.output.substr(from, end - from))) {
      readings.push_back(*reading);
    }
  }
  return readings;
}

std::string WindowsErrorText(const std::string& display, int code, const std::string& locale) {
  return RunWindowsProgram(display, {DUBREL_BOX_PROBE, "--error-text", std::to_string(code)},
                           locale)
      .output;
}

}  // namespace dubrel::e2e
