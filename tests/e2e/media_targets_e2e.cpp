// Setup entries on media that cannot execute them: a tmpfs standing for FAT as udisks mounts
// it (files 0644) and for ISO 9660 without Rock Ridge (0444), with and without noexec.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "label_support.h"
#include "launcher_run.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;

// Clicks menu entries whose targets lie on a tmpfs without execute bits, and compares what happens
// with a table, once on a plain mount and once on a noexec one. A row of kTargets gives the file,
// its mode and the menu entry in the first loop, and the click and its expected outcome in the
// second, so both loops must walk the table in the same order. Effects are read from two logs
// outside the medium, mark.log for programs that ran and opened.log for the desktop handler, or
// from the error box.
constexpr Rgb kPicture{60, 40, 120};

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Mount {
  const char* name;
  bool noexec;
};
// GoogleTest finds this by argument lookup and names the mount in its messages instead of dumping
// its bytes.
void PrintTo(const Mount& mount, std::ostream* os) { *os << mount.name; }

// What a click on a target does: it runs (and writes its line), goes to the desktop's
// handler, or brings the error box.
enum class Outcome { Runs, Opened, Refused };

enum class Kind { Script, Elf, Document };

struct Target {
  const char* name;
  Kind kind;
  fs::perms mode;
  Outcome on_exec_mount, on_noexec_mount;
};

constexpr auto kFat =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr auto kIso = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// noexec changes the outcome for the ELF rows alone: a script is merely read by its interpreter,
// while a program's code has to be mapped executable, which the kernel denies there. Names that
// differ in case are separate files on tmpfs.
const Target kTargets[] = {
    {"install.sh", Kind::Script, kFat, Outcome::Runs, Outcome::Runs},
    {"tool", Kind::Elf, kFat, Outcome::Runs, Outcome::Refused},
    {"notes.txt", Kind::Document, kFat, Outcome::Opened, Outcome::Opened},
    {"INSTALL.SH", Kind::Script, kIso, Outcome::Runs, Outcome::Runs},
    {"TOOL", Kind::Elf, kIso, Outcome::Runs, Outcome::Refused},
};

class MediaTargets : public ::testing::TestWithParam<Mount> {
 protected:
  void TearDown() override {
    // Runs before the members are destroyed, so the scratch folder is no longer a mount point when
    // it goes. MNT_DETACH works even while a process still uses the medium.
    if (mounted_) umount2(medium_.c_str(), MNT_DETACH);
  }

  XSession x_;
  LauncherRun run_;
  // Initialised from run_, so it has to be declared after it.
  const fs::path medium_ = run_.Folder() / "medium";
  bool mounted_ = false;
};

TEST_P(MediaTargets, AClickRunsScriptsAndProgramsOrSaysWhyNot) {
  const Mount& kind = GetParam();
  fs::create_directories(medium_);
  const unsigned long flags = MS_NOSUID | MS_NODEV | (kind.noexec ? MS_NOEXEC : 0);
  // Mounting needs privileges that a test run may lack, hence a skip. The files are written after
  // this, since a mount hides what the folder held before.
  if (mount("tmpfs", medium_.c_str(), "tmpfs", flags, "size=16m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  }
  mounted_ = true;
  const fs::path mark = run_.Folder() / "mark.log";
  const std::string font = "FONT-NAME=DejaVu Sans\nFONT-SIZE=14\nFONT-COLOR=FFFFFF\n";
  run_.WriteFile("plain.bmp", PlainBitmap(400, 300, kPicture, {0, 0, 0}));
  run_.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
  std::string ini =
      "[MAIN]\nIMAGE=plain.bmp\nWIDTH=400\nHEIGHT=300\nICON=icon.ico\nTITLE=Media\n"
      "[BROWSE]\nLEFT=250\nTOP=270\n" +
      font + "[EXIT]\nLEFT=330\nTOP=270\n" + font;
  for (std::size_t i = 0; i < std::size(kTargets); ++i) {
    const Target& target = kTargets[i];
    const fs::path path = medium_ / target.name;
    switch (target.kind) {
      case Kind::Script:
        // The single statement closes the file at its end. The shell that runs the script expands
        // $# and $DUBREL_MARK, not this code.
        std::ofstream(path) << "#!/bin/sh\necho \"script $#\" >> \"$DUBREL_MARK\"\n";
        break;
      case Kind::Elf: fs::copy_file(DUBREL_MARKER_EXE, path); break;
      case Kind::Document: std::ofstream(path) << "notes\n"; break;
    }
    // Set last, as 0444 would keep an ordinary user from writing the file. It replaces the mode,
    // so the execute bits that copy_file brought along are dropped too.
    fs::permissions(path, target.mode);
    ini += "[SETUP" + std::to_string(i + 1) + "]\nCAPTION=Entry " + std::to_string(i + 1) +
           "\nEXE=" + path.string() + "\nLEFT=20\nTOP=" + std::to_string(20 + 45 * i) + "\n" + font;
  }
  run_.WriteIni(ini);
  std::vector<std::string> env = run_.HandlerEnvironment();
  env.push_back("DUBREL_MARK=" + mark.string());
  for (const std::string& e : TextProbeEnvironment(run_)) env.push_back(e);
  Window launcher = StartAndWaitForPaint(x_, run_, kPicture, 200, 150, env);
  ASSERT_NE(launcher, 0u);

  // Log lines accounted for so far; each click waits for the logs to grow beyond them.
  std::size_t runs = 0, opened = 0;
  for (std::size_t i = 0; i < std::size(kTargets); ++i) {
    const Target& target = kTargets[i];
    SCOPED_TRACE(target.name);
    const Rect at = x_.Geometry(launcher);
    // 10 pixels below the entry's TOP: for i = 2, TOP is 110 and the click lands at 120.
    x_.Click(at.x + 28, at.y + 30 + 45 * int(i));
    switch (kind.noexec ? target.on_noexec_mount : target.on_exec_mount) {
      case Outcome::Runs:
        ASSERT_TRUE(PollUntil([&] { return Lines(mark).size() > runs; })) << "it never ran";
        // Neither the interpreter nor the loader passes the program anything more.
        EXPECT_EQ(Lines(mark)[runs++], target.kind == Kind::Elf ? "elf 0" : "script 0");
        break;
      case Outcome::Opened:
        // The handler writes two lines for one file, its path and then its cwd.
        ASSERT_TRUE(PollUntil([&] { return run_.OpenedLines().size() >= opened + 2; }));
        EXPECT_EQ(run_.OpenedLines()[opened], (medium_ / target.name).string());
        opened += 2;
        break;
      case Outcome::Refused: {
        Window box = x_.WaitForWindow("dubrel-error", 3000);
        ASSERT_NE(box, 0u);
        bool said = false;
        for (const std::string& text : LaidOutTexts(run_)) {
          said |= text ==
                  "ShellExecute: programs cannot run from this medium: it is mounted "
                  "noexec.";
        }
        EXPECT_TRUE(said) << "the box gives no reason";
        // The box must be gone before the next click, and the check after the switch expects none.
        x_.Key("Return", box);
        ASSERT_TRUE(x_.WaitForNoWindow("dubrel-error", 3000));
        break;
      }
    }
    XSession::Settle(100);
    EXPECT_TRUE(x_.FindWindows("dubrel-error").empty());
  }
  // Leaves time for a late second start to show. The totals are 4 runs on the plain mount and 2 on
  // the noexec one, with 2 handler lines on both.
  XSession::Settle(200);
  EXPECT_EQ(Lines(mark).size(), runs) << "something ran twice or unasked";
  EXPECT_EQ(run_.OpenedLines().size(), opened) << "a program went to the desktop as a document";
}

INSTANTIATE_TEST_SUITE_P(Mounts, MediaTargets,
                         ::testing::Values(Mount{"Exec", false}, Mount{"Noexec", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dubrel::e2e
