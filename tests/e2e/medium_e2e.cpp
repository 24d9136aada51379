// A menu written on Windows, on a medium as Linux mounts it, opened through autorun.sh: with
// an execute bit, without one, on a noexec mount, and when nothing can start it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "label_support.h"
#include "launcher_run.h"
#include "program_run.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;

// Runs autorun.sh from a folder laid out like a medium and checks on a real X screen that the
// launcher opens, which binary runs it, and what is left behind. WriteMedium fills the folder,
// StartAutorun runs the script and hands back a window once the picture is painted, and the tests
// then click labels and read the files that the started programs write outside the medium. A
// noexec mount has to be in place before WriteMedium, because mounting hides what the folder held
// before. The picture colour below ties the two helpers together: one paints it, the other waits
// for it.
constexpr Rgb kPicture{30, 110, 70};

// A missing file gives no lines, so a caller can poll a log that another process has yet to write.
std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Matches on the name's prefix alone. With the error code a missing folder counts as holding no
// copies instead of throwing.
std::vector<fs::path> PrivateCopies(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().rfind("dubrel-medium.", 0) == 0) found.push_back(entry);
  }
  return found;
}

// The medium lies in medium/ of the run's folder, which keeps the recording handler and a
// runtime folder for private copies outside it (on a noexec medium they could not run).
class Medium : public ::testing::Test {
 protected:
  // A runtime folder is expected to belong to its user alone, hence mode 0700 here.
  void SetUp() override {
    fs::create_directories(medium_);
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
  }
  // The launcher is killed and reaped first, so that it no longer uses the mounts. They are then
  // undone latest first, while run_ and the folder they lie in still exist.
  void TearDown() override {
    if (run_.Running()) {
      kill(run_.Pid(), SIGKILL);
      run_.WaitForExit();
    }
    while (!mounts_.empty()) Unmount(mounts_.back());
  }

  // Plain ISO 9660 names, lower case, and a menu that writes them as Windows does.
  void WriteMedium(bool executable) {
    const fs::path log = run_.Folder() / "install.log";
    Write("pics/back.bmp", PlainBitmap(360, 240, kPicture, {0, 0, 0}));
    fs::copy_file(DUBREL_EXAMPLES_DIR "/icon.ico", medium_ / "icon.ico");
    Write("setup/install.sh", "#!/bin/sh\npwd -P > '" + log.string() + "'\n");
    fs::permissions(medium_ / "setup/install.sh", fs::perms::owner_all);
    const std::string font = "FONT-NAME=DejaVu Sans\nFONT-SIZE=14\nFONT-COLOR=FFFFFF\n";
    Write("dubrel.ini",
          "[MAIN]\nIMAGE=PICS\\BACK.BMP\nWIDTH=360\nHEIGHT=240\nICON=Icon.ICO\n"
          "TITLE=From the medium\n"
          "[BROWSE]\nLEFT=200\nTOP=200\n" +
              font + "[EXIT]\nLEFT=280\nTOP=200\n" + font +
              "[SETUP1]\nCAPTION=Install\nEXE=.\\SETUP\\Install.sh\nLEFT=20\nTOP=40\n" + font);
    fs::copy_file(DUBREL_EXAMPLES_DIR "/autorun.sh", medium_ / "autorun.sh");
    fs::copy_file(DUBREL_EXE, medium_ / "dubrel");
    fs::permissions(medium_ / "dubrel", executable
                                            ? fs::perms::owner_all
                                            : fs::perms::owner_read | fs::perms::owner_write);
  }
  void Write(const std::string& name, const std::string& contents) {
    fs::create_directories((medium_ / name).parent_path());
    std::ofstream(medium_ / name, std::ios::binary) << contents;
  }

  // A tmpfs mounted noexec on the medium's folder, as some desktops mount sticks.
  bool MountNoexec(const fs::path& at) {
    // Mounting needs privileges that a test run may lack, so failure is reported to the caller,
    // which skips the test. A successful mount is noted in mounts_ for TearDown.
    if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOEXEC | MS_NOSUID | MS_NODEV, "size=64m") != 0) {
      return false;
    }
    mounts_.push_back(at);
    return true;
  }
  // A lazy detach takes the mount out of the tree even while a process still uses it. The entry
  // leaves mounts_ whether or not that worked, which lets the loop in TearDown end.
  void Unmount(const fs::path& at) {
    umount2(at.c_str(), MNT_DETACH);
    std::erase(mounts_, at);
  }

  // As a desktop runs it: "sh autorun.sh" in the medium's root.
  Window StartAutorun(const std::vector<std::string>& env = {}) {
    std::vector<std::string> all = run_.HandlerEnvironment();
    all.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
    all.insert(all.end(), env.begin(), env.end());
    run_.StartCommand(x_.DisplayName(), {"sh", "autorun.sh"}, all, medium_);
    Window window = x_.WaitForWindow("dubrel");
    if (!window) return 0;
    const Rect at = x_.Geometry(window);
    return PollUntil([&] { return x_.ScreenPixel(at.x + 100, at.y + 150) == kPicture; }) ? window
                                                                                         : 0;
  }
  void ClickAt(Window launcher, int left, int top) {
    const Rect at = x_.Geometry(launcher);
    x_.Click(at.x + left + 8, at.y + top + 10);
  }
  // Browse opens the launcher's own folder: the medium's, however it was started.
  void ExpectBrowseOpensTheMedium(Window launcher) {
    ClickAt(launcher, 200, 200);
    ASSERT_TRUE(PollUntil([&] { return run_.OpenedLines().size() >= 2; }));
    EXPECT_EQ(run_.OpenedLines()[0], medium_.string());
    EXPECT_EQ(run_.OpenedLines()[1], "cwd=" + medium_.string());
  }
  void ExpectNoErrorBox() { EXPECT_TRUE(x_.FindWindows("dubrel-error").empty()); }
  std::string ExeOf(pid_t pid) {
    std::error_code ignored;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ignored).string();
  }

  XSession x_;
  LauncherRun run_;
  // Both paths are built from run_.Folder(), so they must stay declared after run_.
  const fs::path medium_ = run_.Folder() / "medium";
  const fs::path runtime_ = run_.Folder() / "runtime";
  std::vector<fs::path> mounts_;
};

TEST_F(Medium, AWindowsMenuShowsWithoutAnErrorAndItsSetupRuns) {
  WriteMedium(/*executable=*/true);
  Window launcher = StartAutorun();
  ASSERT_NE(launcher, 0u);
  ExpectNoErrorBox();
  EXPECT_EQ(x_.Title(launcher), "From the medium");
  // The process began as a shell; finding the launcher under the same pid shows that the script
  // replaced itself with it.
  EXPECT_EQ(fs::path(ExeOf(run_.Pid())), medium_ / "dubrel");  // started as itself
  ClickAt(launcher, 20, 40);
  ASSERT_TRUE(PollUntil([&] { return fs::exists(run_.Folder() / "install.log"); }));
  // The shell creates the file for the redirection before pwd writes to it, so its existence alone
  // does not mean that the line is there.
  ASSERT_TRUE(PollUntil([&] { return !Lines(run_.Folder() / "install.log").empty(); }));
  EXPECT_EQ(Lines(run_.Folder() / "install.log")[0], medium_.string());
  ExpectNoErrorBox();
}

// Here the loader is the program executed and the launcher merely a file it maps, so the exe link
// names ld-linux. Browse must still find the medium's folder, although that link no longer leads
// to it.
TEST_F(Medium, WithoutAnExecuteBitTheDynamicLoaderStartsIt) {
  WriteMedium(/*executable=*/false);
  Window launcher = StartAutorun();
  ASSERT_NE(launcher, 0u);
  ExpectNoErrorBox();
  EXPECT_EQ(x_.Title(launcher), "From the medium");
  EXPECT_NE(ExeOf(run_.Pid()).find("ld-linux"), std::string::npos) << ExeOf(run_.Pid());
  ExpectBrowseOpensTheMedium(launcher);
}

// The kernel lists the launcher's file among its mappings with a newline as "\\012": the
// folder must still be the medium's, which a link leads to here.
TEST_F(Medium, ThroughTheLoaderAMediumPathWithANewlineKeepsItsMenu) {
  WriteMedium(/*executable=*/false);
  const fs::path real = run_.Folder() / "the\nmedium";
  fs::rename(medium_, real);
  fs::create_directory_symlink(real, medium_);
  Window launcher = StartAutorun();
  ASSERT_NE(launcher, 0u);
  ExpectNoErrorBox();
  EXPECT_EQ(x_.Title(launcher), "From the medium");
  EXPECT_NE(ExeOf(run_.Pid()).find("ld-linux"), std::string::npos) << ExeOf(run_.Pid());
}

// The copy runs from runtime_, yet Browse must open the medium and not the folder of the copy.
TEST_F(Medium, OnANoexecMountAPrivateCopyRunsAndIsRemovedAfterwards) {
  if (!MountNoexec(medium_)) {
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  }
  WriteMedium(/*executable=*/true);
  Window launcher = StartAutorun();
  ASSERT_NE(launcher, 0u);
  ExpectNoErrorBox();
  EXPECT_EQ(x_.Title(launcher), "From the medium");
  ASSERT_EQ(PrivateCopies(runtime_).size(), 1u);
  ExpectBrowseOpensTheMedium(launcher);

  ClickAt(launcher, 280, 200);  // Exit
  EXPECT_EQ(run_.WaitForExit(), 0);
  // Checked without polling: the copy must be gone by the time the started process has ended.
  EXPECT_TRUE(PrivateCopies(runtime_).empty());
}

// With runtime_ itself mounted noexec, a private copy cannot run there either. The two cases
// differ in what stops the launcher first, and each expects its own message.
TEST_F(Medium, SaysWhyInOneLineWhenNothingCanStartIt) {
  if (!MountNoexec(runtime_)) {
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  }
  struct Case {
    const char* name;
    bool noexec_medium;
    std::string expected;
  } cases[] = {
      {"no loader", false, "autorun.sh: dubrel has no execute bit and its dynamic loader"},
      {"no folder that runs programs", true, "autorun.sh: the medium is mounted noexec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second case starts from an empty folder and mounts over it before the medium is written.
    fs::remove_all(medium_);
    fs::create_directories(medium_);
    if (c.noexec_medium) {
      ASSERT_TRUE(MountNoexec(medium_));
    }
    WriteMedium(/*executable=*/false);
    if (!c.noexec_medium) {
      // The same launcher asking for a loader that this system lacks.
      std::string bytes = Slurp(medium_ / "dubrel");
      const std::string wanted = "/lib64/ld-linux-x86-64.so.2";
      const auto at = bytes.find(wanted);
      ASSERT_NE(at, std::string::npos);
      // Both paths are 27 bytes long, so the replacement shifts nothing else in the executable.
      bytes.replace(at, wanted.size(), "/nonexistent/ld-x86-64.so.2");
      std::ofstream(medium_ / "dubrel", std::ios::binary | std::ios::trunc) << bytes;
    }
    // Every private folder it may try lies on the noexec runtime mount.
    const std::string noexec = runtime_.string();
    fs::create_directories(runtime_ / "tmp");
    fs::create_directories(runtime_ / "cache");
    const fs::path errors = run_.Folder() / "errors.txt";
    // The outer shell sends the script's error output to a file outside the medium, where it can
    // be counted line by line.
    run_.StartCommand(x_.DisplayName(), {"sh", "-c", "sh autorun.sh 2>'" + errors.string() + "'"},
                      {"XDG_RUNTIME_DIR=" + noexec, "TMPDIR=" + noexec + "/tmp",
                       "XDG_CACHE_HOME=" + noexec + "/cache"},
                      medium_);
    const std::optional<int> code = run_.WaitForExit(10000);
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
    const std::vector<std::string> lines = Lines(errors);
    // Exactly one line: messages from the shell or from failed attempts must not reach the user
    // beside the script's own.
    ASSERT_EQ(lines.size(), 1u) << Slurp(errors);
    EXPECT_EQ(lines[0].rfind(c.expected, 0), 0u) << lines[0];
    EXPECT_TRUE(PrivateCopies(runtime_).empty());
    EXPECT_TRUE(PrivateCopies(runtime_ / "tmp").empty());
    EXPECT_TRUE(PrivateCopies(runtime_ / "cache").empty());
    EXPECT_TRUE(x_.FindWindows("dubrel").empty());
    if (c.noexec_medium) Unmount(medium_);
  }
}

}  // namespace
}  // namespace dubrel::e2e
