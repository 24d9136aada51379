// The desktop shell: GIO for default applications, fork and exec for programs.
#include "backends/posix/desktop_shell.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "actions/program_start.h"
#include "backends/posix/terminal_command.h"

#include "backends/gio/gio_handles.h"
#include "backends/posix/posix_descriptors.h"
#include "backends/posix/unique_fd.h"
#include "base/path_resolution.h"
#include "base/system.h"

namespace dubrel {

namespace {

using TFailure = std::optional<std::string>;

TFailure FailWithErrno(int code) { return SystemErrorText(code); }

// GLib's messages are UTF-8; the program's texts, strerror's among them, are in the
// locale's character set.
TFailure FailWithDesktopMessage(const GError* error) {
  const char* message = error ? error->message : "";
  TGioPtr<char> local(g_locale_from_utf8(message, -1, nullptr, nullptr, nullptr));
  return std::string(local ? local.get() : message);
}

bool IsOpenVerb(const std::string& verb) {
  return verb.empty() || g_ascii_strcasecmp(verb.c_str(), "open") == 0;
}

// With a session bus, GIO completes each launch in a callback on the default main context,
// which nothing else iterates in this program: left alone they pile up, one to a few
// kilobytes per launch as measured.
void DispatchGLibCallbacks() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TFailure OpenWithDefaultApplication(const std::string& uri) {
  DispatchGLibCallbacks();
  GError* raw_error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw_error);
  TGioPtr<GError> error(raw_error);
  DispatchGLibCallbacks();
  if (launched) return std::nullopt;
  return FailWithDesktopMessage(error.get());
}

TFailure OpenWithDefaultApplicationForPath(const std::string& path) {
  TGioPtr<GFile> file(g_file_new_for_path(path.c_str()));
  TGioPtr<char> uri(g_file_get_uri(file.get()));
  return OpenWithDefaultApplication(uri.get());
}

// A name without a "/" given to exec as it is reaches a script's interpreter as its
// first argument, where "-e.sh" would read as an option.
std::string AsPath(const std::string& file) {
  return file.find('/') == std::string::npos ? "./" + file : file;
}

[[noreturn]] void ReportAndExit(int report_fd, int code) {
  ssize_t ignored = write(report_fd, &code, sizeof code);
  (void)ignored;
  _exit(127);
}

// Runs in the forked program before exec, so only async-signal-safe calls: signals the
// launcher ignores or blocks must not stay so for the program.
void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    sigaction(signal_number, &action, nullptr);
  }
}

// Starts the program in a session of its own, with the launcher's current directory and
// environment, and does not wait for it: an intermediate child forks it and exits at once,
// so the program is never our child and leaves no zombie. Returns 0 once exec succeeded, or
// the errno that refused it, carried back over a close-on-exec pipe.
int StartDetached(const std::string& path, const std::vector<std::string>& arguments) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  TUniqueFd report_read(fds[0]);
  TUniqueFd report_write(fds[1]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t intermediate = fork();
  if (intermediate < 0) return errno;
  if (intermediate == 0) {
    setsid();
    const pid_t program = fork();
    if (program < 0) ReportAndExit(report_write.Get(), errno);
    if (program > 0) _exit(0);
    ResetSignals();
    // Descriptors of the launcher (the X connection among them) stay out of the program.
    CloseOnExecFrom(3);
    execv(path.c_str(), argv.data());
    ReportAndExit(report_write.Get(), errno);
  }

  report_write.Reset();
  int status = 0;
  while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
  }
  int code = 0;
  ssize_t got;
  while ((got = read(report_read.Get(), &code, sizeof code)) < 0 && errno == EINTR) {
  }
  if (got == sizeof code) return code;
  // The intermediate child died before it could fork, report or exit cleanly.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ECHILD;
  return 0;
}

TFailure StartOrOpen(const std::string& path, const std::string& argv0) {
  const int code = StartDetached(path, {argv0});
  if (code == 0) return std::nullopt;
  // No program format the kernel knows: a document with execute bits, as every file of a
  // disc or stick without Unix permissions has. It goes to its default application.
  if (code == ENOEXEC) return OpenWithDefaultApplicationForPath(path);
  return FailWithErrno(code);
}

std::optional<TFileFacts> FactsOf(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  TFileFacts facts;
  facts.regular = S_ISREG(status.st_mode);
  // access() counts the mount's noexec as well as the mode bits.
  facts.executable = facts.regular && access(path.c_str(), X_OK) == 0;
  struct statvfs file_system;
  facts.no_exec_mount =
      statvfs(path.c_str(), &file_system) == 0 && (file_system.f_flag & ST_NOEXEC);
  facts.device = status.st_dev;
  return facts;
}

TFailure Started(int code) { return code == 0 ? TFailure() : FailWithErrno(code); }

// The program with its arguments in a new window of the desktop's terminal emulator.
TFailure StartInTerminal(const std::vector<std::string>& command) {
  std::optional<std::vector<std::string>> terminal = TerminalCommand(command, getenv("TERMINAL"));
  if (!terminal) {
    return TFailure("no terminal emulator to run it in (none of " + TerminalsSought() + ")");
  }
  return Started(StartDetached(terminal->front(), *terminal));
}

// A script or an ELF program, by its first bytes. Anything else with execute bits (every file
// of a stick mounted without showexec) is a document: a terminal must not get it, since the
// exec that fails there hands the file to a shell as commands.
bool KernelStarts(const std::string& path) {
  const TFileBytes head = ReadFileBytes(path, 4, TOversize::Cut);
  const std::string_view bytes(reinterpret_cast<const char*>(head.bytes.data()), head.bytes.size());
  return bytes.starts_with("#!") || bytes.starts_with("\177ELF");
}

// A terminal's window may start its command elsewhere (gnome-terminal's server does), so it
// is handed the target from the root.
std::string FromTheRoot(const std::string& path) {
  if (path.front() == '/') return path;
  char here[4096];
  if (!getcwd(here, sizeof here)) return path;
  return std::string(here) + (here[1] ? "/" : "") + path;
}

class TDesktopShell : public IShell {
 public:
  // GIO shows nothing of its own when a launch fails. A silent request (the follow-up after
  // a click, which opens the caption) never searches PATH: a caption "yes" must not start
  // /usr/bin/yes.
  TFailure Open(const std::string& verb, const std::string& written, const std::string& parameters,
                bool silent) override {
    const bool in_terminal = !silent && verb == kTerminalVerb;
    // Nothing passes parameters, and there is no rule here for splitting them.
    if ((!IsOpenVerb(verb) && !in_terminal) || !parameters.empty()) return FailWithErrno(EINVAL);
    if (written.empty()) return FailWithErrno(ENOENT);
    if (HasAddressScheme(written)) return OpenWithDefaultApplication(written);

    struct stat status;
    if (stat(written.c_str(), &status) != 0) {
      const int code = errno;
      if (code == ENOENT && !silent) {
        if (std::optional<std::string> program = FindProgramOnPath(written)) {
          return in_terminal ? StartInTerminal({*program}) : StartOrOpen(*program, written);
        }
      }
      return FailWithErrno(code);
    }
    const std::string file = in_terminal ? FromTheRoot(written) : written;
    if (IsExecutableFile(file)) {
      if (!in_terminal) return StartOrOpen(AsPath(file), AsPath(file));
      if (KernelStarts(file)) return StartInTerminal({AsPath(file)});
      return OpenWithDefaultApplicationForPath(file);
    }
    // Only a click starts what the medium cannot execute: a caption is no command.
    if (std::optional<TFileFacts> facts = FactsOf(file); facts && !silent) {
      if (std::optional<TStartPlan> plan = PlanStart(AsPath(file), *facts, FactsOf)) {
        if (plan->argv.empty()) return TFailure(plan->refusal);
        if (in_terminal) return StartInTerminal(plan->argv);
        return Started(StartDetached(plan->argv.front(), plan->argv));
      }
    }
    return OpenWithDefaultApplicationForPath(file);
  }
};

}  // namespace

std::unique_ptr<IShell> CreateDesktopShell() { return std::make_unique<TDesktopShell>(); }

}  // namespace dubrel
