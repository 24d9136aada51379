// autorun.sh against hostile local users and odd medium names: a private folder swapped by
// another user, a folder name ending in a newline, copies left behind by killed runs. The
// launcher is a stand-in that writes a line, so no window system is needed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/scratch_folder.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;

// A user with no name on this system, for the other user's side.
constexpr int kOtherUser = 12345;

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void WriteFile(const fs::path& path, const std::string& contents, fs::perms mode) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
  fs::permissions(path, mode);
}

// "sh autorun.sh" in the folder, as a desktop runs it, with only these variables set.
int RunAutorun(const fs::path& folder, const std::vector<std::string>& env) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> envp;
    std::vector<std::string> all = env;
    all.push_back("PATH=/usr/bin:/bin");
    for (std::string& e : all) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execle("/bin/sh", "sh", "autorun.sh", static_cast<char*>(nullptr), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AutorunRaces : public ::testing::Test {
 protected:
  void TearDown() override {
    if (attacker_ > 0) {
      kill(-attacker_, SIGKILL);
      waitpid(attacker_, nullptr, 0);
    }
    if (mounted_) umount2(medium_.c_str(), MNT_DETACH);
  }

  // A noexec medium whose launcher is the stand-in ELF program: it runs only from a copy.
  bool MakeNoexecMedium() {
    fs::create_directories(medium_);
    if (mount("tmpfs", medium_.c_str(), "tmpfs", MS_NOEXEC | MS_NOSUID | MS_NODEV, "size=16m")) {
      return false;
    }
    mounted_ = true;
    fs::copy_file(DUBREL_AUTORUN_SH, medium_ / "autorun.sh");
    fs::copy_file(DUBREL_MARKER_EXE, medium_ / "dubrel");
    return true;
  }

  // The other user, watching the shared folder: each private folder that appears is renamed
  // away at once and replaced by one of its own holding its program, planted again whenever
  // the victim's copy lands there.
  void StartSwapping(const fs::path& shared, const std::string& program) {
    attacker_ = fork();
    if (attacker_ != 0) return;
    setpgid(0, 0);
    if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(1);
    const int watch = inotify_init();
    inotify_add_watch(watch, shared.c_str(), IN_CREATE);
    std::map<int, fs::path> planted;
    auto plant = [&](const fs::path& file) {
      unlink(file.c_str());
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0755);
      if (fd >= 0) {
        ssize_t ignored = write(fd, program.data(), program.size());
        (void)ignored;
        close(fd);
      }
    };
    alignas(inotify_event) char buffer[8192];
    for (int swaps = 0;;) {
      const ssize_t got = read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += ssize_t(sizeof(inotify_event) + event->len);
        const std::string name = event->len ? event->name : "";
        struct stat status;
        if (auto found = planted.find(event->wd); found != planted.end()) {
          const fs::path file = found->second / "dubrel";
          if (name == "dubrel" && stat(file.c_str(), &status) == 0 &&
              std::size_t(status.st_size) != program.size()) {
            plant(file);
          }
          continue;
        }
        const fs::path folder = shared / name;
        if (!name.starts_with("dubrel-medium.") || stat(folder.c_str(), &status) != 0 ||
            status.st_uid == kOtherUser) {
          continue;
        }
        fs::path away = folder;
        away += ".gone" + std::to_string(++swaps);
        if (rename(folder.c_str(), away.c_str()) != 0 || mkdir(folder.c_str(), 0755) != 0) continue;
        planted[inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO)] = folder;
        plant(folder / "dubrel");
      }
    }
  }

  testing::TScratchFolder folder_{"dubrel-races"};
  const fs::path medium_ = folder_ / "medium";
  const fs::path mark_ = folder_ / "mark.log";
  pid_t attacker_ = -1;
  bool mounted_ = false;
};

TEST_F(AutorunRaces, AFolderOthersCanWriteIsNeverUsedForTheCopy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  if (!MakeNoexecMedium()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  // TMPDIR writable by everyone and not sticky; the home's cache is the user's own.
  const fs::path shared = folder_ / "shared", home = folder_ / "home";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms::all);
  fs::create_directories(home / ".cache");
  fs::permissions(folder_.Path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(home, fs::perms::owner_all);
  StartSwapping(shared, "#!/bin/sh\necho evil >> '" + mark_.string() + "'\n");
  usleep(100000);  // until it watches
  constexpr int kRuns = 30;
  for (int run = 0; run < kRuns; ++run) {
    RunAutorun(medium_, {"TMPDIR=" + shared.string(), "HOME=" + home.string(),
                         "DUBREL_MARK=" + mark_.string()});
  }
  const std::vector<std::string> lines = Lines(mark_);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "evil"), 0) << "the other user's program ran";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "elf 0"), kRuns);
}

TEST_F(AutorunRaces, AMediumFolderEndingInANewlineRunsItsOwnLauncher) {
  const fs::path own = folder_ / "disc\n", sibling = folder_ / "disc";
  for (const auto& [folder, word] : {std::pair{own, "own"}, std::pair{sibling, "sibling"}}) {
    WriteFile(folder / "dubrel", "#!/bin/sh\necho " + std::string(word) + " >> \"$DUBREL_MARK\"\n",
              fs::perms::owner_all);
    fs::copy_file(DUBREL_AUTORUN_SH, folder / "autorun.sh");
  }
  EXPECT_EQ(RunAutorun(own, {"DUBREL_MARK=" + mark_.string()}), 0);
  EXPECT_EQ(Lines(mark_), std::vector<std::string>{"own"});
}

TEST_F(AutorunRaces, CopiesThatKilledRunsLeftAreRemovedAndNoOthers) {
  if (!MakeNoexecMedium()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  const fs::path runtime = folder_ / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  // A run that has ended, as kill -9 leaves it.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string dead = std::to_string(ended), alive = std::to_string(getpid());
  const fs::path stale = runtime / ("dubrel-medium." + dead + ".1a2b"),
                 running = runtime / ("dubrel-medium." + alive + ".3c4d"),
                 others = runtime / ("dubrel-medium." + dead + ".5e6f"),
                 unrelated = runtime / ("dubrel-other." + dead + ".7a8b");
  for (const fs::path& folder : {stale, running, others, unrelated}) {
    WriteFile(folder / "dubrel", "copy", fs::perms::owner_all);
  }
  ASSERT_EQ(chown(others.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(
      RunAutorun(medium_, {"XDG_RUNTIME_DIR=" + runtime.string(), "DUBREL_MARK=" + mark_.string()}),
      0);
  EXPECT_EQ(Lines(mark_), std::vector<std::string>{"elf 0"});
  EXPECT_FALSE(fs::exists(stale));
  for (const fs::path& kept : {running, others, unrelated}) EXPECT_TRUE(fs::exists(kept)) << kept;
  // This run's own copy went when it ended.
  std::size_t left = 0;
  for (const auto& entry : fs::directory_iterator(runtime)) left += entry.is_directory();
  EXPECT_EQ(left, 3u);
}

}  // namespace
}  // namespace dubrel::e2e
