// Runs a program to its end with its output in files beside nothing else.
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/scratch_folder.h"

namespace dubrel::e2e {

// Runs a program in a forked child and brings back its exit status and output. The child's two
// output streams go to files in a scratch folder, which the parent reads only after waitpid, so a
// talkative program cannot block on a full pipe.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                      const std::vector<std::string>& extra_env) {
  testing::TScratchFolder output{"dubrel-run"};
  const std::filesystem::path out = output / "out", err = output / "err";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    unsetenv("DISPLAY");
    // putenv keeps the pointer and makes no copy, so the strings in extra_env must stay alive
    // until execvp.
    for (const std::string& entry : extra_env) putenv(const_cast<char*>(entry.c_str()));
    const int in = open("/dev/null", O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out_fd < 0 || err_fd < 0) _exit(127);
    dup2(in, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails; _exit skips the exit handlers and the stdio buffers
    // inherited from the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

}  // namespace dubrel::e2e
