// Clicks on the real launcher's entries: programs, documents, folders, Browse, refused
// requests and Exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "label_support.h"
#include "launcher_run.h"
#include "program_run.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;

constexpr Rgb kPicture{40, 90, 160};

// A 400 by 300 window with entries one under another, 50 pixels apart from TOP=50, and Browse
// and Exit at the bottom right.
// Paths are absolute, since the launcher may start elsewhere.
std::string Menu(const LauncherRun& run,
                 const std::vector<std::pair<std::string, std::string>>& entries) {
  const std::string font = "FONT-NAME=DejaVu Sans\nFONT-SIZE=14\nFONT-COLOR=FFFFFF\n";
  std::string ini = "[MAIN]\nIMAGE=" + (run.Folder() / "plain.bmp").string() +
                    "\nWIDTH=400\nHEIGHT=300\nICON=" + (run.Folder() / "icon.ico").string() +
                    "\nTITLE=Actions\n" + "[TITLE]\nTEXT=Actions\nLEFT=10\nTOP=5\n" + font +
                    "[BROWSE]\nLEFT=250\nTOP=250\n" + font + "[EXIT]\nLEFT=330\nTOP=250\n" + font;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ini += "[SETUP" + std::to_string(i + 1) + "]\nCAPTION=" + entries[i].first +
           "\nEXE=" + entries[i].second + "\nLEFT=20\nTOP=" + std::to_string(50 + 50 * i) + "\n" +
           font;
  }
  return ini;
}

// Inside the label's rectangle whatever its text measures: its top-left part.
void ClickAt(XSession& x, Window launcher, int left, int top, int nudge = 0) {
  const Rect at = x.Geometry(launcher);
  x.Click(at.x + left + 8 + nudge, at.y + top + 10);
}
void ClickEntry(XSession& x, Window launcher, int index, int nudge = 0) {
  ClickAt(x, launcher, 20, 50 + 50 * index, nudge);
}
void ClickBrowse(XSession& x, Window launcher) { ClickAt(x, launcher, 250, 250); }
void ClickExit(XSession& x, Window launcher) { ClickAt(x, launcher, 330, 250); }

class Actions : public ::testing::Test {
 protected:
  void SetUp() override {
    run.WriteFile("plain.bmp", PlainBitmap(400, 300, kPicture, {0, 0, 0}));
    run.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
  }
  Window Start(const std::vector<std::string>& env = {},
               const std::optional<fs::path>& working_dir = {}) {
    return StartAndWaitForPaint(x, run, kPicture, 200, 150, env, working_dir);
  }

  XSession x;
  LauncherRun run;
};

TEST_F(Actions, AProgramStartsInTheLaunchersCurrentDirectoryWithNoArguments) {
  const fs::path log = run.Folder() / "script.log";
  const std::string record =
      "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$(pwd -P)\" \"$MARK\" > '" + log.string() + "'\n";
  run.WriteFile("start here/my script.sh", record, true);
  // The same name beside the executable must not be what runs.
  run.WriteFile("my script.sh", "#!/bin/sh\necho beside-the-executable > '" + log.string() + "'\n",
                true);
  run.WriteIni(Menu(run, {{"Run", "my script.sh"}}));
  Window launcher = Start({"MARK=inherited"}, run.Folder() / "start here");
  ASSERT_NE(launcher, 0u);

  ClickEntry(x, launcher, 0);
  ASSERT_TRUE(PollUntil([&] { return Slurp(log).find('\n') != std::string::npos; }));
  XSession::Settle(50);
  // A bare name is started as a path, so no interpreter can read it as an option.
  EXPECT_EQ(Slurp(log), "./my script.sh\n0\n" +
                            fs::canonical(run.Folder() / "start here").string() + "\ninherited\n");
  EXPECT_TRUE(x.FindWindows("dubrel-error").empty());
  EXPECT_TRUE(run.Running());
}

TEST_F(Actions, DocumentsFoldersAndBrowseReachTheDesktopHandler) {
  run.WriteFile("start here/my notes.txt", "notes\n");
  fs::create_directories(run.Folder() / "start here/docs");
  run.WriteIni(Menu(run, {{"Notes", "my notes.txt"}, {"Docs", "docs"}}));
  Window launcher = Start(run.HandlerEnvironment(), run.Folder() / "start here");
  ASSERT_NE(launcher, 0u);
  const std::string start = run.Folder().string() + "/start here";
  const std::string cwd = "cwd=" + fs::canonical(run.Folder() / "start here").string();

  ClickEntry(x, launcher, 0);
  ASSERT_TRUE(PollUntil([&] { return run.OpenedLines().size() >= 2; }));
  // The caption "Docs" names the folder as well, letter case aside: its follow-up opens it
  // a second time.
  ClickEntry(x, launcher, 1);
  ASSERT_TRUE(PollUntil([&] { return run.OpenedLines().size() >= 6; }));
  ClickBrowse(x, launcher);
  ASSERT_TRUE(PollUntil([&] { return run.OpenedLines().size() >= 8; }));
  XSession::Settle(100);

  // GIO hands the handler local paths, a folder's without the "/" that Browse asked with.
  EXPECT_EQ(run.OpenedLines(),
            (std::vector<std::string>{start + "/my notes.txt", cwd, start + "/docs", cwd,
                                      start + "/docs", cwd, run.Folder().string(), cwd}));
  EXPECT_TRUE(x.FindWindows("dubrel-error").empty());
  EXPECT_TRUE(run.Running());
}

// A menu for both systems: a click on Linux runs the entry's EXE-LINUX, and an entry with an
// empty EXE-LINUX is not there to click.
TEST_F(Actions, LinuxTakesItsOwnTargetAndLeavesOutAnEntryWithAnEmptyOne) {
  const fs::path log = run.Folder() / "linux.log";
  run.WriteFile("setup.exe", "MZ");
  run.WriteFile("install.sh", "#!/bin/sh\necho linux >> '" + log.string() + "'\n", true);
  run.WriteFile("windows.sh", "#!/bin/sh\necho windows-only >> '" + log.string() + "'\n", true);
  run.WriteIni(
      Menu(run, {{"Install", "setup.exe\nEXE-LINUX=" + (run.Folder() / "install.sh").string()},
                 {"Hidden", (run.Folder() / "windows.sh").string() + "\nEXE-LINUX="}}));
  Window launcher = Start(run.HandlerEnvironment());
  ASSERT_NE(launcher, 0u);

  ClickEntry(x, launcher, 1);
  ClickEntry(x, launcher, 0);
  ASSERT_TRUE(PollUntil([&] { return !Slurp(log).empty(); }));
  XSession::Settle(200);
  EXPECT_EQ(Slurp(log), "linux\n");
  // setup.exe never goes to the desktop as a document (the caption names no file).
  EXPECT_TRUE(run.OpenedLines().empty());
  EXPECT_TRUE(x.FindWindows("dubrel-error").empty());
}

// TERMINAL=1: the program starts in the terminal emulator's window, handed to it as an
// argument vector; with no terminal the click says so.
TEST_F(Actions, ATerminalEntryRunsInTheTerminalOrSaysThereIsNone) {
  const fs::path record = run.Folder() / "terminal.log";
  run.WriteFile(
      "bin/xterm",
      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() + "'\n",
      true);
  run.WriteFile("my setup.sh", "#!/bin/sh\n", true);
  run.WriteIni(Menu(run, {{"Install", "my setup.sh\nTERMINAL=1"}}));
  std::vector<std::string> env = {"PATH=" + (run.Folder() / "bin").string()};
  for (auto& e : TextProbeEnvironment(run)) env.push_back(e);
  Window launcher = Start(env);
  ASSERT_NE(launcher, 0u);

  ClickEntry(x, launcher, 0);
  ASSERT_TRUE(PollUntil([&] { return !Slurp(record).empty(); })) << "no terminal started";
  EXPECT_EQ(Slurp(record), "-e\n" + (fs::canonical(run.Folder()) / "my setup.sh").string() + "\n");
  EXPECT_TRUE(x.FindWindows("dubrel-error").empty());

  fs::remove(run.Folder() / "bin/xterm");
  ClickEntry(x, launcher, 0, 10);
  Window box = x.WaitForWindow("dubrel-error", 3000);
  ASSERT_NE(box, 0u);
  bool said = false;
  for (const std::string& text : LaidOutTexts(run)) {
    said |= text.starts_with("ShellExecute: no terminal emulator to run it in");
  }
  EXPECT_TRUE(said);
  x.Key("Return", box);
  EXPECT_TRUE(x.WaitForNoWindow("dubrel-error", 3000));
}

// A document with execute bits, as every file of a stick mounted without showexec has, is no
// program: with TERMINAL=1 it still goes to the desktop, never to a terminal, whose failed
// exec would hand it to a shell as commands.
TEST_F(Actions, ATerminalEntryOpensADocumentWithExecuteBitsAsADocument) {
  const fs::path record = run.Folder() / "terminal.log";
  run.WriteFile("bin/xterm", "#!/bin/sh\necho started > '" + record.string() + "'\n", true);
  run.WriteFile("notes.txt", "touch ran\n", true);
  run.WriteIni(Menu(run, {{"Notes", "notes.txt\nTERMINAL=1"}}));
  std::vector<std::string> env = run.HandlerEnvironment();
  env.push_back("PATH=" + (run.Folder() / "bin").string() + ":/usr/bin:/bin");
  Window launcher = Start(env);
  ASSERT_NE(launcher, 0u);

  ClickEntry(x, launcher, 0);
  ASSERT_TRUE(PollUntil([&] { return !run.OpenedLines().empty(); })) << "not opened";
  XSession::Settle(200);
  EXPECT_EQ(run.OpenedLines().front(), run.Folder().string() + "/notes.txt");
  EXPECT_FALSE(fs::exists(record));
  EXPECT_FALSE(fs::exists(run.Folder() / "ran"));
  EXPECT_TRUE(x.FindWindows("dubrel-error").empty());
}

TEST_F(Actions, AMissingTargetBringsOneErrorBoxPerClickAndTheLauncherRunsOn) {
  // The caption names a file that exists: a failed click must not go on to open it.
  run.WriteFile("notes.txt", "notes\n");
  run.WriteIni(Menu(run, {{"notes.txt", "missing.sh"}, {"Empty", ""}}));
  std::vector<std::string> env = run.HandlerEnvironment();
  for (auto& e : TextProbeEnvironment(run)) env.push_back(e);
  Window launcher = Start(env);
  ASSERT_NE(launcher, 0u);
  const std::string message = "ShellExecute: No such file or directory.";

  // The missing target twice, then the empty one, which the shell finds no file for either.
  const int entries[] = {0, 0, 1};
  for (int click = 1; click <= 3; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    // Apart from the last click, or a quick second one would be a double click.
    ClickEntry(x, launcher, entries[click - 1], 10 * click);
    Window box = x.WaitForWindow("dubrel-error", 3000);
    ASSERT_NE(box, 0u);
    XSession::Settle(150);
    EXPECT_EQ(x.FindWindows("dubrel-error").size(), 1u);
    EXPECT_EQ(x.Title(box), "Actions");
    std::vector<std::string> shown;
    for (const std::string& text : LaidOutTexts(run)) {
      if (text.rfind("ShellExecute", 0) == 0) shown.push_back(text);
    }
    EXPECT_EQ(shown, std::vector<std::string>(std::size_t(click), message));

    x.Key("Return", box);
    EXPECT_TRUE(x.WaitForNoWindow("dubrel-error", 3000));
    XSession::Settle(200);
    EXPECT_TRUE(x.FindWindows("dubrel-error").empty()) << "a second box followed";
    EXPECT_TRUE(run.Running());
  }
  EXPECT_TRUE(run.OpenedLines().empty()) << "the caption was opened after a failed click";
}

TEST_F(Actions, ExitEndsWithCodeZeroWhileAStartedProgramRunsOn) {
  const fs::path started = run.Folder() / "started", finished = run.Folder() / "finished";
  run.WriteFile(
      "slow.sh",
      "#!/bin/sh\ntouch '" + started.string() + "'\nsleep 1\ntouch '" + finished.string() + "'\n",
      true);
  run.WriteIni(Menu(run, {{"Slow", "slow.sh"}}));
  Window launcher = Start();
  ASSERT_NE(launcher, 0u);

  ClickEntry(x, launcher, 0);
  ASSERT_TRUE(PollUntil([&] { return fs::exists(started); }));
  ClickExit(x, launcher);
  EXPECT_EQ(run.WaitForExit(800), 0);
  EXPECT_FALSE(fs::exists(finished)) << "Exit waited for the program";
  EXPECT_TRUE(x.WaitForNoWindow("dubrel", 1000));
  EXPECT_TRUE(PollUntil([&] { return fs::exists(finished); }, 3000))
      << "the program did not outlive the launcher";
}

}  // namespace
}  // namespace dubrel::e2e
