// A menu's way to its user: packed into a disc image, the image's tree laid out as udisks
// mounts the disc (Rock Ridge's modes, or without Rock Ridge every file at 0400 and every
// folder at 0500), its autorun.sh run as a desktop runs it, the menu shown and a setup entry
// clicked. The tree lies on a tmpfs of its own, as a mounted disc lies apart from the system.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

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

constexpr Rgb kPicture{30, 110, 70};

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Without Rock Ridge, udisks mounts a disc with mode=0400 and dmode=0500.
void GiveModesOfAPlainDisc(const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0500) : fs::perms(0400));
  }
  fs::permissions(root, fs::perms(0500));
}

class PackedDisc : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    if (run_.Running()) {
      kill(run_.Pid(), SIGKILL);
      run_.WaitForExit();
    }
    if (mounted_) umount2(medium_.c_str(), MNT_DETACH);
  }

  // The menu as an author writes it: the script without an execute bit of its own.
  void WriteMenu() {
    Write(menu_ / "pics/back.bmp", PlainBitmap(360, 240, kPicture, {0, 0, 0}));
    fs::copy_file(DUBREL_EXAMPLES_DIR "/icon.ico", menu_ / "icon.ico");
    Write(menu_ / "setup/install.sh", "#!/bin/sh\npwd -P > '" + log_.string() + "'\n");
    fs::permissions(menu_ / "setup/install.sh", fs::perms(0644));
    const std::string font = "FONT-NAME=DejaVu Sans\nFONT-SIZE=14\nFONT-COLOR=FFFFFF\n";
    Write(menu_ / "dubrel.ini",
          "[MAIN]\nIMAGE=pics/back.bmp\nWIDTH=360\nHEIGHT=240\nICON=icon.ico\nTITLE=Packed disc\n"
          "[TITLE]\nTEXT=Packed\nLEFT=20\nTOP=10\n" +
              font + "[BROWSE]\nLEFT=200\nTOP=200\n" + font + "[EXIT]\nLEFT=280\nTOP=200\n" + font +
              "[SETUP1]\nCAPTION=Install\nEXE=setup/install.sh\nEXE-WINDOWS=\nLEFT=20\nTOP=60\n" +
              font);
  }

  XSession x_;
  LauncherRun run_;
  const fs::path menu_ = run_.Folder() / "menu";
  const fs::path medium_ = run_.Folder() / "medium";
  const fs::path runtime_ = run_.Folder() / "runtime";
  const fs::path log_ = run_.Folder() / "install.log";
  bool mounted_ = false;
};

TEST_P(PackedDisc, AutorunShowsTheMenuAndASetupClickRunsItsScript) {
  const bool rock_ridge = GetParam();
  WriteMenu();
  Write(run_.Folder() / "win/dubrel.exe", "MZ stands in for the Windows launcher");
  ProgramRun pack =
      RunProgram({DUBREL_PACK_EXE, "--iso", "disc.iso", "--linux", DUBREL_EXE, "--windows",
                  (run_.Folder() / "win/dubrel.exe").string(), menu_.string()},
                 run_.Folder());
  ASSERT_EQ(pack.status, 0) << pack.out << pack.err;

  fs::create_directories(medium_);
  if (mount("tmpfs", medium_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  }
  mounted_ = true;
  ProgramRun extract = RunProgram(
      {"osirrox", "-indev", "disc.iso", "-extract", "/", medium_.string()}, run_.Folder());
  ASSERT_EQ(extract.status, 0) << extract.err;
  // Every byte came through, the last file's too.
  EXPECT_EQ(Slurp(medium_ / "dubrel"), Slurp(DUBREL_EXE));
  EXPECT_EQ(Slurp(medium_ / "setup/install.sh"), Slurp(menu_ / "setup/install.sh"));
  EXPECT_EQ(Slurp(medium_ / "pics/back.bmp"), Slurp(menu_ / "pics/back.bmp"));
  if (!rock_ridge) GiveModesOfAPlainDisc(medium_);

  fs::create_directories(runtime_);
  fs::permissions(runtime_, fs::perms::owner_all);
  std::vector<std::string> env = run_.HandlerEnvironment();
  env.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
  run_.StartCommand(x_.DisplayName(), {"sh", "autorun.sh"}, env, medium_);
  Window launcher = x_.WaitForWindow("dubrel");
  ASSERT_NE(launcher, 0u);
  const Rect at = x_.Geometry(launcher);
  ASSERT_TRUE(PollUntil([&] { return x_.ScreenPixel(at.x + 100, at.y + 150) == kPicture; }));
  EXPECT_EQ(x_.Title(launcher), "Packed disc");
  EXPECT_TRUE(x_.FindWindows("dubrel-error").empty());

  x_.Click(at.x + 28, at.y + 70);
  ASSERT_TRUE(PollUntil([&] { return !Slurp(log_).empty(); }));
  EXPECT_EQ(Slurp(log_), medium_.string() + "\n");
  EXPECT_TRUE(x_.FindWindows("dubrel-error").empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, PackedDisc, ::testing::Values(true, false), [](const auto& info) {
  return info.param ? "WithRockRidge" : "WithoutRockRidge";
});

}  // namespace
}  // namespace dubrel::e2e
