// The desktop shell against a handler of our own in a private XDG tree.
#include "backends/posix/desktop_shell.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "base/system.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

// Records how it was started: its current directory, $0, each argument, its session.
constexpr char kRecorder[] = R"(#!/bin/sh
{
  pwd
  printf '%s\n' "$0"
  for argument in "$@"; do printf '%s\n' "$argument"; done
  read -r stat < /proc/$$/stat
  set -- ${stat##*) }
  echo "session $4"
} > "$DUBREL_RECORD.part" && mv "$DUBREL_RECORD.part" "$DUBREL_RECORD"
)";

void WriteFile(const fs::path& path, const std::string& content, fs::perms perms) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  fs::permissions(path, perms);
}

constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
constexpr fs::perms kReadable =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

// A private desktop: XDG folders with our recorder as the only handler, no session bus, and
// a working directory with the targets. GIO reads the XDG variables once, so this is set up
// before any test runs.
class Sandbox : public ::testing::Environment {
 public:
  static inline fs::path root;
  static fs::path Work() { return root / "work"; }
  static fs::path Recorder() { return root / "recorder.sh"; }

  void SetUp() override {
    folder_ = std::make_unique<testing::TScratchFolder>("dubrel-shell");
    root = folder_->Path();
    WriteFile(Recorder(), kRecorder, kExecutable);
    WriteFile(root / "data/applications/dubrel-recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + Recorder().string() +
                  " %U\nMimeType=text/plain;inode/directory;x-scheme-handler/https;\n",
              kReadable);
    WriteFile(root / "config/mimeapps.list",
              "[Default Applications]\n"
              "text/plain=dubrel-recorder.desktop\n"
              "inode/directory=dubrel-recorder.desktop\n"
              "x-scheme-handler/https=dubrel-recorder.desktop\n",
              kReadable);
    // The system's MIME database names the types; none of the system's handlers is seen.
    fs::create_directories(root / "system");
    fs::create_directory_symlink("/usr/share/mime", root / "system/mime");
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "system").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("GIO_USE_VFS", "local", 1);

    const fs::path work = Work();
    WriteFile(work / "run me.sh", kRecorder, kExecutable);
    WriteFile(work / "-e.sh", kRecorder, kExecutable);
    WriteFile(work / "sub dir/run me.sh", kRecorder, kExecutable);
    WriteFile(work / "notes file.txt", "plain text\n", kReadable);
    WriteFile(work / "readme.txt", "text with execute bits, as on a disc\n", kExecutable);
    fs::create_directories(work / "a folder");
    WriteFile(work / "data.bin", std::string("\0\1\2\3\xff\xfe binary", 13), kReadable);
    WriteFile(work / "no interpreter.sh", "#!/nonexistent/sh\n", kExecutable);
    WriteFile(work / "plain interpreter.sh", "#!" + (work / "data.bin").string() + "\n",
              kExecutable);
    WriteFile(work / "broken-elf",
              std::string("\x7f"
                          "ELF\2\1\1\0garbage",
                          16),
              kExecutable);
    WriteFile(root / "bin/dubrel-on-path", kRecorder, kExecutable);
    fs::current_path(work);
  }

  void TearDown() override {
    fs::current_path("/");
    folder_.reset();
  }

 private:
  std::unique_ptr<testing::TScratchFolder> folder_;
};

const auto* const sandbox = ::testing::AddGlobalTestEnvironment(new Sandbox);

struct Record {
  std::string directory;
  std::string argv0;
  std::vector<std::string> arguments;
  pid_t session = 0;
};

// Children of this process that still exist, zombies among them, as "pid state".
std::vector<std::string> OurChildren() {
  std::vector<std::string> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    if (!std::getline(file, stat)) continue;
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    char state;
    pid_t parent;
    if (fields >> state >> parent && parent == getpid()) {
      children.push_back(entry.path().filename().string() + " " + state);
    }
  }
  return children;
}

const std::optional<std::string> kSuccess;

class DesktopShellTest : public ::testing::Test {
 protected:
  // Both our own start and GIO's have reaped their helpers when Open returns.
  void TearDown() override { EXPECT_THAT(OurChildren(), ::testing::IsEmpty()); }

  // Opens the target with a fresh record file for whatever it starts.
  std::optional<std::string> Open(const std::string& target, const std::string& verb = "open",
                                  bool silent = false) {
    record_ = Sandbox::root / ("record-" + std::to_string(++count_));
    setenv("DUBREL_RECORD", record_.c_str(), 1);
    return shell_->Open(verb, target, "", silent);
  }

  // The record of what the last Open started, once it has written it.
  Record AwaitRecord() {
    for (int i = 0; i < 1000 && !fs::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream file(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    if (lines.size() < 3 || lines.back().rfind("session ", 0) != 0) {
      ADD_FAILURE() << "nothing recorded in " << record_;
      return {};
    }
    return {lines[0],
            lines[1],
            {lines.begin() + 2, lines.end() - 1},
            std::stoi(lines.back().substr(8))};
  }

  std::unique_ptr<IShell> shell_ = CreateDesktopShell();
  fs::path record_;
  static inline int count_ = 0;
};

TEST_F(DesktopShellTest, StartsAProgramByItsExactNameDetachedInOurDirectory) {
  const std::string targets[] = {"run me.sh", "-e.sh", "./run me.sh", "sub dir/run me.sh",
                                 (Sandbox::Work() / "sub dir/run me.sh").string()};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    ASSERT_EQ(Open(target), kSuccess);
    Record record = AwaitRecord();
    EXPECT_EQ(record.directory, Sandbox::Work().string());
    // A bare name reaches a script's interpreter as a path, never as a possible option.
    EXPECT_EQ(record.argv0, target.find('/') == std::string::npos ? "./" + target : target);
    EXPECT_THAT(record.arguments, ::testing::IsEmpty());
    EXPECT_NE(record.session, getsid(0));
  }
}

TEST_F(DesktopShellTest, FindsABareNameOnPathWhenItIsNotInOurDirectory) {
  const std::string saved = std::getenv("PATH");
  setenv("PATH", ("/nonexistent::" + (Sandbox::root / "bin").string() + ":" + saved).c_str(), 1);
  EXPECT_EQ(Open("dubrel-on-path"), kSuccess);
  EXPECT_EQ(AwaitRecord().argv0, (Sandbox::root / "bin/dubrel-on-path").string());
  EXPECT_EQ(Open("dubrel-nowhere"), SystemErrorText(ENOENT));
  // The silent follow-up opens only what lies here: a caption "yes" starts no program.
  EXPECT_EQ(Open("dubrel-on-path", "open", /*silent=*/true), SystemErrorText(ENOENT));
  setenv("PATH", saved.c_str(), 1);
}

TEST_F(DesktopShellTest, HandsDocumentsFoldersAndAddressesToTheirDefaultApplication) {
  const std::string work = Sandbox::Work().string();
  // Local files reach the handler as paths, addresses as they are.
  const std::pair<std::string, std::string> cases[] = {
      {"notes file.txt", work + "/notes file.txt"},
      {work + "/notes file.txt", work + "/notes file.txt"},
      {"file://" + work + "/notes%20file.txt", work + "/notes file.txt"},
      {"a folder", work + "/a folder"},
      {"sub dir/", work + "/sub dir"},
      {"https://example.com/setup?lang=zh", "https://example.com/setup?lang=zh"},
      // Execute bits on a file that is no program, as everything on a disc without Unix
      // permissions has, make it no less a document.
      {"readme.txt", work + "/readme.txt"},
  };
  for (const auto& [target, argument] : cases) {
    SCOPED_TRACE(target);
    ASSERT_EQ(Open(target), kSuccess);
    Record record = AwaitRecord();
    EXPECT_EQ(record.argv0, Sandbox::Recorder().string());
    EXPECT_THAT(record.arguments, ::testing::ElementsAre(argument));
    EXPECT_EQ(record.directory, Sandbox::Work().string());
  }
}

TEST_F(DesktopShellTest, ASilentRequestAndAnyCaseOfOpenAreTheSameRequest) {
  ASSERT_EQ(Open("notes file.txt", "Open", /*silent=*/true), kSuccess);
  EXPECT_THAT(AwaitRecord().arguments,
              ::testing::ElementsAre((Sandbox::Work() / "notes file.txt").string()));
  ASSERT_EQ(Open("run me.sh", "", /*silent=*/true), kSuccess);
  EXPECT_EQ(AwaitRecord().argv0, "./run me.sh");
}

TEST_F(DesktopShellTest, RefusalsGiveTheirErrnosText) {
  const std::pair<std::string, int> cases[] = {
      {"", ENOENT},
      {"missing.exe", ENOENT},
      {"run me.sh ", ENOENT},  // blanks are part of the name
      {"no dir/run me.sh", ENOENT},
      {"notes file.txt/x", ENOTDIR},
      {"C:\\setup.exe", ENOENT},
      // Refused by exec after the fork.
      {"no interpreter.sh", ENOENT},
      {"plain interpreter.sh", EACCES},
  };
  for (const auto& [target, code] : cases) {
    SCOPED_TRACE(target);
    EXPECT_EQ(Open(target), SystemErrorText(code));
  }
  EXPECT_EQ(Open("notes file.txt", "edit"), SystemErrorText(EINVAL));
}

TEST_F(DesktopShellTest, TypesWithoutAHandlerGiveTheDesktopsMessage) {
  for (const char* target : {"data.bin", "broken-elf", "gopher://example.com/"}) {
    SCOPED_TRACE(target);
    std::optional<std::string> failure = Open(target);
    ASSERT_NE(failure, kSuccess);
    EXPECT_FALSE(failure->empty());
  }
}

}  // namespace
}  // namespace dubrel
