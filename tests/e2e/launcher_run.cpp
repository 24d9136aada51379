// Scratch folders, the launcher process and the recording desktop handler.
#include "launcher_run.h"

#include "x_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/poll.h"

// Runs one child process in a scratch folder and watches it. Start and StartCommand spawn the
// child and keep its number in pid_, through which WaitForExit, Running, PeakKilobytes and the
// destructor reach it. HandlerEnvironment writes a desktop handler that appends to opened.log, and
// OpenedLines reads that log back. The settings it returns take effect when passed as extra_env at
// the start.
extern char** environ;

namespace dubrel::e2e {

namespace fs = std::filesystem;

LauncherRun::LauncherRun() { fs::copy_file(DUBREL_EXE, folder_ / "dubrel"); }

LauncherRun::~LauncherRun() {
  // Running() has just seen the child unreaped, so pid_ still names it; the waitpid after the kill
  // leaves no zombie behind.
  if (pid_ > 0 && Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void LauncherRun::WriteFile(const std::string& name, const std::string& contents, bool executable) {
  const fs::path path = folder_.Write(name, contents);
  if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

void LauncherRun::CopyFile(const fs::path& from, const std::string& name) {
  fs::create_directories((folder_ / name).parent_path());
  fs::copy_file(from, folder_ / name, fs::copy_options::overwrite_existing);
}

void LauncherRun::Start(const std::string& display, const std::vector<std::string>& extra_env,
                        const std::optional<fs::path>& working_dir) {
  StartCommand(display, {(folder_ / "dubrel").string()}, extra_env, working_dir);
}

void LauncherRun::StartCommand(const std::string& display, const std::vector<std::string>& command,
                               const std::vector<std::string>& extra_env,
                               const std::optional<fs::path>& working_dir) {
  std::vector<std::string> overrides = {"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=disabled:"};
  overrides.insert(overrides.end(), extra_env.begin(), extra_env.end());
  std::vector<std::string> env_storage = EnvironmentWith(overrides);
  std::vector<char*> envp;
  // envp and argv hold bare pointers into these strings, so the vectors that own them must stay
  // alive and unchanged until the spawn returns.
  for (auto& e : env_storage) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  fs::path cwd = working_dir.value_or(folder_.Path());
  // posix_spawn has no portable chdir action here, so change and restore around it.
  fs::path previous = fs::current_path();
  // The child inherits this directory, which belongs to the whole test process. It is restored
  // before rc is looked at, so a failed start leaves the tests where they were.
  fs::current_path(cwd);
  int rc = posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data());
  fs::current_path(previous);
  if (rc != 0) throw std::runtime_error("cannot start " + command[0]);
}

std::optional<int> LauncherRun::WaitForExit(int timeout_ms) {
  std::optional<int> code;
  testing::PollUntil(
      [&] {
        int status = 0;
        // waitpid gives 0 while the child runs and -1 when there is none to wait for; both poll
        // on, and the timeout then yields nullopt.
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        // The number is free for reuse once reaped, so it is forgotten before the destructor could
        // signal it.
        pid_ = -1;
        // As in a shell: exit(3) gives 3, death by SIGKILL (9) gives 137.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      timeout_ms, 20);
  return code;
}

std::optional<long> LauncherRun::PeakKilobytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    // "VmHWM:    5120 kB" gives 5120: stol skips the blanks and stops before the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

// waitpid returns 0 just while the child runs; this call reaps a child that has ended.
bool LauncherRun::Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

std::vector<std::string> LauncherRun::HandlerEnvironment() {
  fs::path log = folder_ / "opened.log";
  // One write per start: handlers started at the same time must not interleave their lines.
  WriteFile("xdg/bin/record-open",
            "#!/bin/sh\nrecord=$(for a in \"$@\"; do printf '%s\\n' \"$a\"; done; "
            "printf 'cwd=%s' \"$(pwd)\")\nprintf '%s\\n' \"$record\" >> '" +
                log.string() + "'\n",
            true);
  WriteFile("xdg/data/applications/record-open.desktop",
            "[Desktop Entry]\nType=Application\nName=Record open\nExec=" +
                (folder_ / "xdg/bin/record-open").string() +
                " %U\nMimeType=text/plain;inode/directory;x-scheme-handler/https;"
                "x-scheme-handler/http;\n");
  std::string defaults;
  for (const char* type :
       {"text/plain", "inode/directory", "x-scheme-handler/https", "x-scheme-handler/http"}) {
    defaults += std::string(type) + "=record-open.desktop\n";
  }
  WriteFile("xdg/config/mimeapps.list", "[Default Applications]\n" + defaults);
  // /usr/share stays in the data path after our own folder; both config settings name the scratch
  // folder.
  return {"XDG_DATA_HOME=" + (folder_ / "xdg/data").string(),
          "XDG_DATA_DIRS=" + (folder_ / "xdg/data").string() + ":/usr/share",
          "XDG_CONFIG_HOME=" + (folder_ / "xdg/config").string(),
          "XDG_CONFIG_DIRS=" + (folder_ / "xdg/config").string()};
}

std::vector<std::string> LauncherRun::OpenedLines() {
  // Before the first handler has run there is no log, which reads as no lines.
  std::ifstream in(folder_ / "opened.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace dubrel::e2e
