// dubrel.exe under Wine on an X server with openbox: the window's shape, the error boxes,
// the drag, Exit, a menu written in code page 936, the window's accessible objects, and
// dubrel-check.exe against the Linux checker.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include "png_writer.h"
#include "window_support.h"
#include "wine_launcher.h"

namespace dubrel::e2e::shaped {
namespace {

// One X server and window manager for every test: Wine's desktop process belongs to the
// display it first met, and openbox spares Wine the seconds each unmanaged destroy costs.
class WineDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    session = std::make_unique<XSession>();
    session->StartWindowManager();
  }
  void TearDown() override { session.reset(); }
  static inline std::unique_ptr<XSession> session;
};
const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new WineDisplay);

XSession& X() { return *WineDisplay::session; }

constexpr const char* kInstance = "dubrel.exe";
constexpr int kFileNotFound = 2;  // ERROR_FILE_NOT_FOUND
constexpr int kPathNotFound = 3;  // ERROR_PATH_NOT_FOUND

// The launcher's window of the given size once it is mapped (Wine maps 1 by 1 helpers too);
// any size but those when width is 0.
Window WaitForLauncher(XSession& x, int width, int height, int timeout_ms = 20000) {
  Window found = 0;
  PollUntil(
      [&] {
        for (Window window : x.FindWindows(kInstance)) {
          const Rect geometry = x.Geometry(window);
          if (width == 0 ? geometry.width > 1
                         : geometry.width == width && geometry.height == height) {
            found = window;
          }
        }
        return found != 0;
      },
      timeout_ms);
  return found;
}
Window WaitForLauncher(int width, int height) { return WaitForLauncher(X(), width, height); }

// The menu around a picture: Exit at (10, 90) and one entry at (10, 10) when it has a target.
void WriteMenu(WineLauncher& run, const std::string& image, int width, int height,
               const std::string& title, const std::string& target = "",
               const std::string& caption = "Go") {
  std::string ini = "[MAIN]\r\nIMAGE=" + image + "\r\nWIDTH=" + std::to_string(width) +
                    "\r\nHEIGHT=" + std::to_string(height) + "\r\nICON=icon.ico\r\nTITLE=" + title +
                    "\r\n[TITLE]\r\nTEXT=T\r\nLEFT=4000\r\nTOP=4000\r\n"
                    "[BROWSE]\r\nLEFT=4000\r\nTOP=4100\r\n"
                    "[EXIT]\r\nLEFT=10\r\nTOP=90\r\nFONT-SIZE=12\r\n";
  if (!target.empty()) {
    ini += "[SETUP1]\r\nCAPTION=" + caption + "\r\nEXE=" + target +
           "\r\nLEFT=10\r\nTOP=10\r\nFONT-SIZE=12\r\n";
  }
  run.WriteIni(ini);
  std::ifstream icon(DUBREL_EXAMPLES_DIR "/icon.ico", std::ios::binary);
  run.WriteFile("icon.ico", std::string(std::istreambuf_iterator<char>(icon), {}));
}

Pixels Body(int width, int height) {
  Pixels picture(width, height, 0x2050C0);
  picture.Fill({0, height - 10, 10, 10}, kMagenta);  // the bottom-left corner is the key
  return picture;
}

// Starts dubrel.exe on the menu in run's folder, a window of 160 by 120, and waits for its
// window; 0 when it never showed.
Window StartMenu(WineLauncher& run) {
  run.Start(X().DisplayName());
  return WaitForLauncher(160, 120);
}

// The same on the body picture with the menu around it.
Window StartOnBody(WineLauncher& run, const std::string& title, const std::string& target = "") {
  run.WriteFile("back.bmp", BmpFile(Body(160, 120)));
  WriteMenu(run, "back.bmp", 160, 120, title, target);
  return StartMenu(run);
}

// Trailing line breaks and blanks, as the launcher's texts drop them before a full stop.
std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// The folder as Windows programs under Wine name it.
std::string WindowsPath(const std::filesystem::path& folder) {
  std::string path = "Z:" + folder.string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

TEST(WineWindow, XShapeIsThePicturesOutline) {
  const Pixels picture = HolesPicture(64, 48);
  WineLauncher run;
  run.WriteFile("back.bmp", BmpFile(picture));
  WriteMenu(run, "back.bmp", 64, 48, "Shape");
  run.Start(X().DisplayName());
  const Window window = WaitForLauncher(64, 48);
  ASSERT_NE(window, 0u) << "the launcher window never showed";
  // Wine sets the bounding shape only; its input shape stays the whole window.
  const auto reference = OutlineReference(picture, 64, 48);
  EXPECT_TRUE(PollUntil(
      [&] { return Coverage(X().ShapeRects(window, XSession::kBounding), 64, 48) == reference; },
      5000));
  EXPECT_EQ(Mismatch(Coverage(X().ShapeRects(window, XSession::kBounding), 64, 48), reference, 64),
            "");
}

// The path is the program's own text under either code page, and the system's text loses
// its full stop, the ideographic one of the Chinese texts too, before the box adds its own.
TEST(WineWindow, AMissingPictureShowsTheBoxUnderTheStartUpTitle) {
  for (const char* locale : {"zh_CN.GBK", "en_US.CP1252"}) {
    SCOPED_TRACE(locale);
    WineLauncher run;
    WriteMenu(run, "图片\\没有.bmp", 120, 100, "Menu");
    run.Start(X().DisplayName(), locale);
    const std::optional<BoxReading> box = ReadAndCloseBox(X().DisplayName(), "安装引导", 20000);
    ASSERT_TRUE(box) << "no box captioned 安装引导";
    std::string reason = WithoutLineEnd(WindowsErrorText(X().DisplayName(), kPathNotFound, locale));
    for (const std::string stop : {".", "\xE3\x80\x82"}) {
      if (reason.ends_with(stop)) reason.resize(reason.size() - stop.size());
    }
    EXPECT_EQ(box->text, "Cannot open file \"" + WindowsPath(run.Folder()) +
                             "\\图片\\没有.bmp\". " + reason + ".");
    // The designed window stays after the box.
    EXPECT_NE(WaitForLauncher(0, 0), 0u);
    EXPECT_TRUE(run.Running());
  }
}

// A window with no area would never be shown, so nothing could close the process.
TEST(WineWindow, AWindowWithNoAreaShowsTheBoxAndEnds) {
  WineLauncher run;
  run.WriteFile("back.bmp", BmpFile(Body(160, 120)));
  WriteMenu(run, "back.bmp", 160, 0, "Menu");
  run.Start(X().DisplayName());
  const std::optional<BoxReading> box = ReadAndCloseBox(X().DisplayName(), "Menu", 20000);
  ASSERT_TRUE(box) << "no box captioned Menu";
  EXPECT_EQ(box->text, "the menu's window has no size.");
  EXPECT_FALSE(box->has_owner);
  EXPECT_EQ(run.WaitForExit(15000), std::optional<int>(1));
}

TEST(WineWindow, AMissingTargetShowsTheShellsTextInTheOwnersBox) {
  WineLauncher run;
  const Window window = StartOnBody(run, "Menu", "missing.exe");
  ASSERT_NE(window, 0u);
  const Rect at = X().Geometry(window);
  X().Click(at.x + 16, at.y + 16);
  const std::optional<BoxReading> box = ReadAndCloseBox(X().DisplayName(), "Menu", 20000);
  ASSERT_TRUE(box) << "no box captioned Menu";
  const std::string reason = WindowsErrorText(X().DisplayName(), kFileNotFound);
  ASSERT_FALSE(reason.empty());
  // Windows' text ends in a line break, so the box adds no full stop after it.
  std::string expected = "ShellExecute: " + reason;
  if (static_cast<unsigned char>(expected.back()) > '.') expected += '.';
  EXPECT_EQ(box->text, expected);
  EXPECT_TRUE(box->has_owner);
  EXPECT_FALSE(box->owner_enabled) << "the launcher took input while the box was up";
  EXPECT_TRUE(run.Running());
}

// The lines of ran.txt that the recorder's copies in a folder wrote, one for each start.
std::vector<std::string> Starts(const std::filesystem::path& folder) {
  std::ifstream in(folder / "ran.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void CopyRecorder(const std::filesystem::path& to) {
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(DUBREL_RECORDER, to);
}

// A program later starts show no more: Wine starts one in well under a second.
constexpr int kStartMs = 10000, kNoFurtherStartMs = 3000;

// The click on a bare name finds the program on PATH, as the Linux build's does; the follow-up
// opening the same caption must not start it a second time.
TEST(WineShell, TheFollowUpNeverSearchesPath) {
  WineLauncher run;
  run.WriteFile("back.bmp", BmpFile(Body(160, 120)));
  WriteMenu(run, "back.bmp", 160, 120, "Path", "pathrec", "pathrec");
  const std::filesystem::path bin = run.Folder() / "bin";
  CopyRecorder(bin / "pathrec.exe");
  run.Start(X().DisplayName(), "zh_CN.GBK", "", {"WINEPATH=" + WindowsPath(bin)});
  const Window window = WaitForLauncher(160, 120);
  ASSERT_NE(window, 0u);
  const Rect at = X().Geometry(window);
  X().Click(at.x + 16, at.y + 16);
  ASSERT_TRUE(PollUntil([&] { return !Starts(bin).empty(); }, kStartMs))
      << "the click started nothing";
  XSession::Settle(kNoFurtherStartMs);
  EXPECT_EQ(Starts(bin).size(), 1u);
}

// Run from another folder, a target that lies only beside dubrel.exe is missing; one that
// lies in both folders starts from the current directory.
TEST(WineShell, RelativeTargetsCountFromTheCurrentDirectoryNotTheLaunchersFolder) {
  WineLauncher run;
  run.WriteIni(
      "[MAIN]\r\nIMAGE=back.bmp\r\nWIDTH=160\r\nHEIGHT=120\r\nICON=icon.ico\r\nTITLE=Here\r\n"
      "[TITLE]\r\nLEFT=4000\r\n[BROWSE]\r\nLEFT=4000\r\n[EXIT]\r\nLEFT=4000\r\n"
      "[SETUP1]\r\nCAPTION=Go\r\nEXE=beside.exe\r\nLEFT=10\r\nTOP=10\r\nFONT-SIZE=12\r\n"
      "[SETUP2]\r\nCAPTION=Go\r\nEXE=both.exe\r\nLEFT=80\r\nTOP=10\r\nFONT-SIZE=12\r\n");
  const std::filesystem::path work = run.Folder() / "work";
  // The pictures count from there too.
  run.WriteFile("work/back.bmp", BmpFile(Body(160, 120)));
  std::filesystem::copy_file(DUBREL_EXAMPLES_DIR "/icon.ico", work / "icon.ico");
  CopyRecorder(run.Folder() / "beside.exe");
  CopyRecorder(run.Folder() / "both.exe");
  CopyRecorder(work / "both.exe");
  run.Start(X().DisplayName(), "zh_CN.GBK", "work", {});
  const Window window = WaitForLauncher(160, 120);
  ASSERT_NE(window, 0u);
  const Rect at = X().Geometry(window);

  X().Click(at.x + 16, at.y + 16);
  const std::optional<BoxReading> box = ReadAndCloseBox(X().DisplayName(), "Here", 20000);
  ASSERT_TRUE(box) << "no box for beside.exe";
  EXPECT_EQ(WithoutLineEnd(box->text),
            "ShellExecute: " + WithoutLineEnd(WindowsErrorText(X().DisplayName(), kFileNotFound)));

  X().Click(at.x + 86, at.y + 16);
  ASSERT_TRUE(PollUntil([&] { return !Starts(work).empty(); }, kStartMs))
      << "both.exe did not start";
  EXPECT_EQ(Starts(work),
            std::vector<std::string>{WindowsPath(work / "both.exe") + "\t" + WindowsPath(work)});
  XSession::Settle(kNoFurtherStartMs);
  EXPECT_EQ(Starts(run.Folder()), std::vector<std::string>{});
}

class WineDrag : public ::testing::TestWithParam<int> {};

// A menu for both systems: a click on Windows runs the entry's EXE-WINDOWS, not its EXE.
TEST(WineWindow, WindowsTakesItsOwnTarget) {
  WineLauncher run;
  run.WriteFile("mark.cmd", "@echo windows> marker.txt\r\n");
  const Window window =
      StartOnBody(run, "Menu", "missing.exe\r\nEXE-LINUX=mark.sh\r\nEXE-WINDOWS=mark.cmd");
  ASSERT_NE(window, 0u);
  const Rect at = X().Geometry(window);
  X().Click(at.x + 16, at.y + 16);
  const std::filesystem::path marker = run.Folder() / "marker.txt";
  EXPECT_TRUE(PollUntil(
      [&] {
        std::error_code error;
        return std::filesystem::file_size(marker, error) > 0 && !error;
      },
      20000))
      << "mark.cmd never ran";
  EXPECT_FALSE(ReadAndCloseBox(X().DisplayName(), "Menu", 500)) << "the click failed";
  EXPECT_TRUE(run.Running());
}

TEST_P(WineDrag, MovesTheWindowByThePointersTravel) {
  const int button = GetParam();
  // A server of its own: Wine hands the move to openbox, which may still wait for a click
  // after the release and would take the next test's.
  XSession x;
  x.StartWindowManager();
  WineLauncher run;
  run.WriteFile("back.bmp", BmpFile(Body(160, 120)));
  WriteMenu(run, "back.bmp", 160, 120, "Drag");
  run.Start(x.DisplayName());
  const Window window = WaitForLauncher(x, 160, 120);
  ASSERT_NE(window, 0u);
  Rect before = x.Geometry(window);
  PollUntil(
      [&] {  // the window manager may still be placing it
        XSession::Settle(150);
        const Rect now = x.Geometry(window);
        const bool same = now == before;
        before = now;
        return same;
      },
      5000);
  Drag(x, button, before.x + 100, before.y + 60, 100, 50);
  const Rect expected{before.x + 100, before.y + 50, before.width, before.height};
  EXPECT_TRUE(PollUntil([&] { return x.Geometry(window) == expected; }, 5000));
  EXPECT_EQ(x.Geometry(window), expected);
  // The move ended with the release: the pointer moving on leaves the window alone.
  x.MovePointer(expected.x + 10, expected.y + 10);
  XSession::Settle(300);
  EXPECT_EQ(x.Geometry(window), expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WineDrag, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Button" + std::to_string(info.param); });

TEST(WineWindow, ExitEndsTheProgramWithCodeZero) {
  WineLauncher run;
  const Window window = StartOnBody(run, "Exit");
  ASSERT_NE(window, 0u);
  const Rect at = X().Geometry(window);
  X().Click(at.x + 18, at.y + 96);  // on 退出
  EXPECT_EQ(run.WaitForExit(15000), std::optional<int>(0));
}

TEST(WineWindow, AMenuWithoutByteOrderMarkIsReadInTheAnsiCodePage) {
  WineLauncher run;
  const Window window = StartOnBody(run, "\xBB\xB6\xD3\xAD\xCA\xB9\xD3\xC3");  // 欢迎使用 in GBK
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(PollUntil([&] { return X().Title(window) == "欢迎使用"; }, 5000))
      << X().Title(window);
}

// The user's UI language picks the menu's variant: Wine takes it from the locale, so the
// prefix's Chinese one gives zh-CN, its own file before zh's.
TEST(WineWindow, TheUsersLanguagePicksTheMenusVariant) {
  const struct {
    const char* locale;
    std::vector<std::string> variants;
    const char* title;
  } cases[] = {
      {"zh_CN.GBK", {"dubrel.zh.ini"}, "zh"},
      {"zh_CN.GBK", {"dubrel.zh.ini", "DUBREL.ZH-CN.INI"}, "zh-CN"},
  };
  int width = 150;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.title);
    // A size of its own, so that the last case's window, still closing, is never taken.
    width += 10;
    WineLauncher run;
    run.WriteFile("back.bmp", BmpFile(Body(width, 120)));
    WriteMenu(run, "back.bmp", width, 120, "base");
    for (const std::string& variant : c.variants) {
      const bool own = variant.find('-') != std::string::npos;
      run.WriteFile(variant,
                    std::string("\xEF\xBB\xBF[MAIN]\r\nTITLE=") + (own ? "zh-CN" : "zh") + "\r\n");
    }
    run.Start(X().DisplayName(), c.locale);
    const Window window = WaitForLauncher(width, 120);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(PollUntil([&] { return X().Title(window) == c.title; }, 5000)) << X().Title(window);
  }
}

// Wine hands the icons of WM_SETICON to the window manager as _NET_WM_ICON: width, height,
// pixels, for each icon. The example's file holds 16, 32 and 48 pixels; the big and the
// small icon are its 32 and 16. They follow the first paint, one message each.
TEST(WineWindow, TheMenusIconReachesTheTaskBar) {
  WineLauncher run;
  const Window window = StartOnBody(run, "Icon");
  ASSERT_NE(window, 0u);
  std::vector<unsigned long> sizes;
  bool square = true;
  PollUntil(
      [&] {
        const std::vector<unsigned long> icon = X().Cardinals(window, "_NET_WM_ICON");
        sizes.clear();
        for (std::size_t at = 0; at + 1 < icon.size(); at += 2 + icon[at] * icon[at + 1]) {
          sizes.push_back(icon[at]);
          square = square && icon[at] == icon[at + 1];
        }
        return sizes.size() >= 2;
      },
      5000);
  EXPECT_TRUE(square);
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 32}));
}

// Active Accessibility's numbers, as clients get them.
constexpr long kRoleClient = 10, kRoleStaticText = 41, kRolePushButton = 43;
constexpr long kStateUnavailable = 0x1, kStateFocused = 0x4, kStateFocusable = 0x100000;

// A title and three entries, all inside the window; the setup entry's caption has a mnemonic.
void WriteAccessibleMenu(WineLauncher& run) {
  WriteMenu(run, "back.bmp", 160, 120, "Reader");  // for its icon; the menu is this one
  run.WriteFile("back.bmp", BmpFile(Body(160, 120)));
  run.WriteIni(
      "[MAIN]\r\nIMAGE=back.bmp\r\nWIDTH=160\r\nHEIGHT=120\r\nICON=icon.ico\r\n"
      "TITLE=Reader\r\n[TITLE]\r\nTEXT=Welcome\r\nLEFT=60\r\nTOP=60\r\n"
      "[BROWSE]\r\nLEFT=60\r\nTOP=36\r\nFONT-SIZE=12\r\n"
      "[EXIT]\r\nLEFT=10\r\nTOP=90\r\nFONT-SIZE=12\r\n"
      "[SETUP1]\r\nCAPTION=&Go\r\nEXE=missing.exe\r\nLEFT=10\r\nTOP=10\r\nFONT-SIZE=12\r\n");
}

// The children's names that have the focused state.
std::vector<std::string> Focused(const std::vector<AccessibleReading>& readings) {
  std::vector<std::string> names;
  for (const AccessibleReading& reading : readings) {
    if (reading.id != 0 && reading.state & kStateFocused) names.push_back(reading.name);
  }
  return names;
}

// The tree once it has all of its objects: the reader may first meet the window of the
// previous launcher, still going away, or this one before it answers.
std::vector<AccessibleReading> ReadTreeOf(std::size_t objects) {
  std::vector<AccessibleReading> tree;
  PollUntil([&] { return (tree = ReadAccessible(X().DisplayName())).size() == objects; }, 5000);
  return tree;
}

bool FocusedIs(const std::string& name) {
  return PollUntil([&] { return Focused(ReadAccessible(X().DisplayName())) == std::vector{name}; },
                   5000);
}

TEST(WineAccessibility, AClientReadsTheWindowsTextsAndEntries) {
  WineLauncher run;
  WriteAccessibleMenu(run);
  const Window window = StartMenu(run);
  ASSERT_NE(window, 0u);
  const Rect at = X().Geometry(window);
  const std::vector<AccessibleReading> tree = ReadTreeOf(5);
  ASSERT_EQ(tree.size(), 5u) << "the client and its title and three entries";
  EXPECT_EQ(tree[0].role, kRoleClient);
  EXPECT_EQ(tree[0].name, "Reader");
  EXPECT_EQ((Rect{tree[0].x, tree[0].y, tree[0].width, tree[0].height}), at);

  EXPECT_EQ(tree[1].role, kRoleStaticText);
  EXPECT_EQ(tree[1].name, "Welcome");
  EXPECT_EQ(tree[1].state & kStateFocusable, 0);
  EXPECT_EQ(tree[1].action, "");
  // The entries in keyboard order, the mnemonic's mark gone, none focused before a key.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"Go", "missing.exe"}, {"浏览", ""}, {"退出", ""}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const AccessibleReading& entry = tree[i + 2];
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.id, long(i + 2));
    EXPECT_EQ(entry.role, kRolePushButton);
    EXPECT_EQ(entry.name, entries[i].first);
    EXPECT_EQ(entry.description, entries[i].second);
    EXPECT_EQ(entry.state & (kStateFocusable | kStateFocused | kStateUnavailable), kStateFocusable);
    EXPECT_EQ(entry.action, "Press");
    EXPECT_GT(entry.width, 0);
    EXPECT_GT(entry.height, 0);
  }
  // Screen pixels: where the menu places them on the window.
  EXPECT_EQ(tree[2].x, at.x + 10);
  EXPECT_EQ(tree[2].y, at.y + 10);
  EXPECT_EQ(tree[3].x, at.x + 60);
  EXPECT_EQ(tree[3].y, at.y + 36);
  EXPECT_EQ(tree[4].x, at.x + 10);
  EXPECT_EQ(tree[4].y, at.y + 90);
}

// Tab through the X server as a user presses it, Tab through Windows' input while the client
// listens for the focus event, and the client's own focus move.
TEST(WineAccessibility, TheFocusedStateAndItsEventFollowTheKeyboardFocus) {
  WineLauncher run;
  WriteAccessibleMenu(run);
  const Window window = StartMenu(run);
  ASSERT_NE(window, 0u);
  ASSERT_EQ(ReadTreeOf(5).size(), 5u);
  X().Key("Tab", window);
  EXPECT_TRUE(FocusedIs("Go"));

  const ProbeResult tab = RunMsaaProbe(X().DisplayName(), {"tab"});
  ASSERT_EQ(tab.exit_code, 0) << "no focus event came: " << tab.output;
  EXPECT_TRUE(tab.output.starts_with("event=3\n")) << tab.output;
  std::string line = tab.output.substr(tab.output.find('\n') + 1);
  if (line.ends_with('\n')) line.pop_back();
  const std::optional<AccessibleReading> told = ParseAccessible(line);
  ASSERT_TRUE(told) << tab.output;
  EXPECT_EQ(told->name, "浏览");
  EXPECT_NE(told->state & kStateFocused, 0) << "the event came before the state changed";

  const ProbeResult select = RunMsaaProbe(X().DisplayName(), {"focus", "退出"});
  EXPECT_EQ(select.exit_code, 0) << select.output;
  EXPECT_TRUE(FocusedIs("退出"));
  // The title takes no focus.
  EXPECT_NE(RunMsaaProbe(X().DisplayName(), {"focus", "Welcome"}).exit_code, 0);
  EXPECT_TRUE(FocusedIs("退出"));
}

// The default action is the click: a missing target's box, then no action while the box holds
// the window, and Exit ending the program once it is closed.
TEST(WineAccessibility, TheDefaultActionDoesWhatAClickDoes) {
  WineLauncher run;
  WriteAccessibleMenu(run);
  const Window window = StartMenu(run);
  ASSERT_NE(window, 0u);
  ASSERT_EQ(ReadTreeOf(5).size(), 5u);
  X().Key("Tab", window);
  ASSERT_TRUE(FocusedIs("Go"));
  const ProbeResult go = RunMsaaProbe(X().DisplayName(), {"press", "Go"});
  ASSERT_EQ(go.exit_code, 0) << go.output;
  std::vector<AccessibleReading> held;
  ASSERT_TRUE(PollUntil(
      [&] {
        held = ReadAccessible(X().DisplayName());
        return !held.empty() && held[0].state & kStateUnavailable;
      },
      10000))
      << "the box never held the window";
  // The box's button has the focus, not the entry beneath it too.
  EXPECT_EQ(Focused(held), std::vector<std::string>{});
  EXPECT_NE(RunMsaaProbe(X().DisplayName(), {"press", "退出"}).exit_code, 0);
  const std::optional<BoxReading> box = ReadAndCloseBox(X().DisplayName(), "Reader", 20000);
  ASSERT_TRUE(box) << "no box captioned Reader";
  EXPECT_TRUE(box->text.starts_with("ShellExecute: ")) << box->text;
  EXPECT_TRUE(box->has_owner);
  EXPECT_TRUE(run.Running()) << "Exit was pressed while the box was up";
  ASSERT_TRUE(PollUntil(
      [&] {
        const auto tree = ReadAccessible(X().DisplayName());
        return !tree.empty() && !(tree[0].state & kStateUnavailable);
      },
      10000));
  EXPECT_TRUE(FocusedIs("Go"));
  const ProbeResult exit = RunMsaaProbe(X().DisplayName(), {"press", "退出"});
  EXPECT_EQ(exit.exit_code, 0) << exit.output;
  EXPECT_EQ(run.WaitForExit(15000), std::optional<int>(0));
}

// The prefix's screen dpi (Wine's LogPixels) for the programs started while it lives; 96
// again after.
class PrefixDpi {
 public:
  explicit PrefixDpi(int dpi) { Set("add", {"/t", "REG_DWORD", "/d", std::to_string(dpi)}); }
  ~PrefixDpi() { Set("delete", {}); }
  PrefixDpi(const PrefixDpi&) = delete;
  PrefixDpi& operator=(const PrefixDpi&) = delete;

 private:
  static void Set(const std::string& verb, const std::vector<std::string>& value) {
    std::vector<std::string> command = {"reg", verb, "HKCU\\Control Panel\\Desktop", "/v",
                                        "LogPixels"};
    command.insert(command.end(), value.begin(), value.end());
    command.push_back("/f");
    RunWindowsProgram(X().DisplayName(), command, "");
  }
};

// The menu with holes in its outline, its title inside and Exit over the picture, as shown.
struct ShownAt {
  Rect geometry;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> shape;
  std::vector<AccessibleReading> tree;
  std::vector<std::uint32_t> rendered;  // dubrel-check.exe --render at the same scale
  bool Visible(int x, int y) const { return shape[std::size_t(y * geometry.width + x)] != 0; }
  std::uint32_t Pixel(int x, int y) const { return pixels[std::size_t(y * geometry.width + x)]; }
};

constexpr int kDpiWidth = 160, kDpiHeight = 120;
constexpr Rect kDpiTitle = {30, 20, 100, 40};  // where the title's text lies on the grid

ShownAt ShowAtDpi(int dpi) {
  const PrefixDpi prefix(dpi);
  WineLauncher run;
  run.WriteFile("back.bmp", BmpFile(HolesPicture(kDpiWidth, kDpiHeight)));
  WriteMenu(run, "back.bmp", kDpiWidth, kDpiHeight, "Dpi");
  std::ifstream menu(run.Folder() / "dubrel.ini", std::ios::binary);
  std::string ini(std::istreambuf_iterator<char>(menu), {});
  const std::string far_title = "TEXT=T\r\nLEFT=4000\r\nTOP=4000";
  ini.replace(ini.find(far_title), far_title.size(),
              "TEXT=Title\r\nLEFT=40\r\nTOP=24\r\nFONT-SIZE=14\r\nFONT-COLOR=FFFFFF");
  run.WriteIni(ini);
  const double s = dpi / 96.0;
  run.Start(X().DisplayName(), "");
  ShownAt shown;
  const Window window =
      WaitForLauncher(int(std::lround(kDpiWidth * s)), int(std::lround(kDpiHeight * s)));
  if (!window) return shown;
  XSession::Settle(500);
  shown.geometry = X().Geometry(window);
  shown.pixels = X().ScreenImage(shown.geometry);
  shown.shape = Coverage(X().ShapeRects(window, XSession::kBounding), shown.geometry.width,
                         shown.geometry.height);
  PollUntil([&] { return (shown.tree = ReadAccessible(X().DisplayName())).size() == 4; }, 5000);
  std::string scale = std::to_string(s);
  const ProbeResult check = RunWindowsProgram(
      X().DisplayName(), {DUBREL_WINDOWS_CHECK_EXE, "--render", "out.png", "--scale", scale, "."},
      "", run.Folder());
  if (check.exit_code == 0) shown.rendered = ReadPng((run.Folder() / "out.png").string()).argb;
  return shown;
}

// The title's and Exit's texts, generously: drawn at the screen's size, not magnified.
bool InDpiText(int x, int y) {
  for (const Rect& area : {kDpiTitle, Rect{5, 85, 60, 30}}) {
    if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height)
      return true;
  }
  return false;
}

// The grid pixel a screen pixel at the factor belongs to, as the outline and picture scale.
int GridPixel(int device, double s) { return int(std::ceil((device + 0.5) / s)) - 1; }

// Each screen's dpi draws the whole menu at its share of 96: at 192 the outline and picture
// are the 96-dpi ones with every pixel doubled, at 144 the outline follows the same rule, and
// the accessible objects and the checker's rendering are in the screen's pixels.
TEST(WineDpi, TheWholeMenuIsDrawnAtTheScreensScale) {
  const ShownAt normal = ShowAtDpi(96);
  ASSERT_FALSE(normal.pixels.empty()) << "the window never showed at 96 dpi";
  for (int dpi : {144, 192}) {
    SCOPED_TRACE(dpi);
    const double s = dpi / 96.0;
    const ShownAt scaled = ShowAtDpi(dpi);
    ASSERT_FALSE(scaled.pixels.empty()) << "no window of the scaled size";
    EXPECT_EQ(scaled.geometry.width, std::lround(kDpiWidth * s));
    EXPECT_EQ(scaled.geometry.height, std::lround(kDpiHeight * s));
    int compared = 0;
    for (int y = 0; y < scaled.geometry.height; ++y) {
      for (int x = 0; x < scaled.geometry.width; ++x) {
        const int gx = GridPixel(x, s), gy = GridPixel(y, s);
        ASSERT_EQ(scaled.Visible(x, y), normal.Visible(gx, gy)) << x << "," << y;
        if (dpi != 192 || !scaled.Visible(x, y) || InDpiText(gx, gy)) continue;
        ASSERT_EQ(scaled.Pixel(x, y), normal.Pixel(gx, gy)) << x << "," << y;
        ++compared;
      }
    }
    if (dpi == 192) {
      EXPECT_GT(compared, kDpiWidth * kDpiHeight * 2);
    }
    // The title's text is drawn at the screen's size, not magnified: as large, and as crisp.
    auto ink = [](const ShownAt& shown, double factor) {
      int left = INT32_MAX, right = -1;
      for (int y = int(kDpiTitle.y * factor); y < int((kDpiTitle.y + kDpiTitle.height) * factor);
           ++y) {
        for (int x = int(kDpiTitle.x * factor); x < int((kDpiTitle.x + kDpiTitle.width) * factor);
             ++x) {
          if (shown.Pixel(x, y) == 0xFFFFFF) left = std::min(left, x), right = std::max(right, x);
        }
      }
      return right - left + 1;
    };
    EXPECT_NEAR(ink(scaled, s), ink(normal, 1) * s, 2 * s);
    // Exit, the last object, in the screen's pixels; measured at the screen's size, it may
    // be a few pixels larger than s times its 96-dpi size, never smaller.
    ASSERT_EQ(scaled.tree.size(), 4u);
    ASSERT_EQ(normal.tree.size(), 4u);
    const AccessibleReading& exit = scaled.tree[3];
    EXPECT_EQ(exit.x - scaled.geometry.x, std::lround(10 * s));
    EXPECT_EQ(exit.y - scaled.geometry.y, std::lround(90 * s));
    EXPECT_NEAR(exit.width, normal.tree[3].width * s + 1.5 * s, 2 * s);
    EXPECT_NEAR(exit.height, normal.tree[3].height * s + 1.5 * s, 2 * s);
    // The checker draws what the launcher shows, pixel for pixel.
    ASSERT_EQ(scaled.rendered.size(), scaled.pixels.size()) << "no rendering at the scale";
    int differing = 0;
    for (int y = 0; y < scaled.geometry.height; ++y) {
      for (int x = 0; x < scaled.geometry.width; ++x) {
        const std::uint32_t drawn = scaled.rendered[std::size_t(y * scaled.geometry.width + x)];
        if (drawn >> 24 == 0xFF) differing += (drawn & 0xFFFFFF) != scaled.Pixel(x, y);
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// A 200 by 100 menu keyed at its bottom-left corner. The faulty one has an entry with no
// target and another on the title label: findings whose texts hold no font's measures.
std::string CheckMenu(bool faulty) {
  std::string ini =
      "[MAIN]\r\nIMAGE=back.bmp\r\nWIDTH=200\r\nHEIGHT=100\r\nICON=icon.ico\r\nTITLE=Menu\r\n"
      "[TITLE]\r\nTEXT=Title\r\nLEFT=10\r\nTOP=5\r\nFONT-COLOR=FFFFFF\r\n"
      "[BROWSE]\r\nLEFT=100\r\nTOP=70\r\n[EXIT]\r\nLEFT=150\r\nTOP=70\r\n";
  if (faulty) {
    ini +=
        "[SETUP1]\r\nCAPTION=One\r\nEXE=\r\nLEFT=10\r\nTOP=30\r\n"
        "[SETUP2]\r\nCAPTION=Two\r\nEXE=readme.txt\r\nLEFT=10\r\nTOP=5\r\n";
  }
  return ini;
}

void WriteCheckFiles(WineLauncher& run, bool faulty) {
  Pixels picture(200, 100, 0x204080);
  picture.Fill({0, 95, 5, 5}, kMagenta);
  run.WriteFile("back.bmp", BmpFile(picture));
  std::ifstream icon(DUBREL_EXAMPLES_DIR "/icon.ico", std::ios::binary);
  run.WriteFile("icon.ico", std::string(std::istreambuf_iterator<char>(icon), {}));
  run.WriteFile("readme.txt", "Read me\r\n");
  run.WriteIni(CheckMenu(faulty));
}

// The Linux checker in the folder: its exit status and its output.
ProbeResult RunLinuxCheck(const std::filesystem::path& folder) {
  const std::filesystem::path out = folder / ".linux-out";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout)) _exit(127);
    execl(DUBREL_CHECK_EXE, DUBREL_CHECK_EXE, ".", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(out, std::ios::binary);
  return {std::string(std::istreambuf_iterator<char>(in), {}),
          WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Lines without their ends: the Windows checker ends them as Windows text files do.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(WineCheck, FindsWhatTheLinuxCheckerFinds) {
  for (bool faulty : {false, true}) {
    SCOPED_TRACE(faulty ? "faulty menu" : "clean menu");
    WineLauncher run;
    WriteCheckFiles(run, faulty);
    // A folder written the Windows way names the same file.
    const std::string folder = faulty ? "." : ".\\";
    const ProbeResult windows =
        RunWindowsProgram(X().DisplayName(), {DUBREL_WINDOWS_CHECK_EXE, folder}, "", run.Folder());
    const ProbeResult linux_check = RunLinuxCheck(run.Folder());
    EXPECT_EQ(windows.exit_code, faulty ? 1 : 0) << windows.output;
    EXPECT_EQ(WithoutCarriageReturns(windows.output),
              faulty ? "dubrel.ini:20: error: EXE is empty: a click on the entry fails\n"
                       "dubrel.ini:26: warning: SETUP2 overlaps the title label (line 9): SETUP2 "
                       "is drawn on top and takes the clicks\n"
                       "dubrel.ini: 1 error, 1 warning\n"
                     : "dubrel.ini: 0 errors, 0 warnings\n");
    EXPECT_EQ(WithoutCarriageReturns(windows.output), linux_check.output);
    EXPECT_EQ(windows.exit_code, linux_check.exit_code);
  }
}

// The medium maker and the medium check in the Windows build make and find what the Linux
// ones do for a stick; the Windows build makes no disc images.
TEST(WineMedium, APackedStickChecksAsOnLinux) {
  WineLauncher run;
  std::filesystem::copy(DUBREL_EXAMPLES_DIR, run.Folder() / "menu",
                        std::filesystem::copy_options::recursive);
  const ProbeResult pack = RunWindowsProgram(
      X().DisplayName(),
      {DUBREL_WINDOWS_PACK_EXE, "--folder", "stick", "--linux", DUBREL_LINUX_EXE, "menu"}, "",
      run.Folder());
  ASSERT_EQ(pack.exit_code, 0) << pack.output;
  const std::filesystem::path stick = run.Folder() / "stick";
  EXPECT_TRUE(std::filesystem::exists(stick / "dubrel"));
  EXPECT_TRUE(std::filesystem::exists(stick / "dubrel.exe"));  // the one beside the packer

  const ProbeResult windows = RunWindowsProgram(
      X().DisplayName(), {DUBREL_WINDOWS_CHECK_EXE, "--medium", "stick"}, "", run.Folder());
  const pid_t pid = fork();
  const std::filesystem::path out = run.Folder() / ".linux-out";
  if (pid == 0) {
    if (chdir(run.Folder().c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout)) _exit(127);
    execl(DUBREL_CHECK_EXE, DUBREL_CHECK_EXE, "--medium", "stick", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream linux_out(out, std::ios::binary);
  EXPECT_EQ(WithoutCarriageReturns(windows.output),
            std::string(std::istreambuf_iterator<char>(linux_out), {}));
  EXPECT_EQ(windows.exit_code, 0);

  const ProbeResult image = RunWindowsProgram(
      X().DisplayName(),
      {DUBREL_WINDOWS_PACK_EXE, "--iso", "disc.iso", "--linux", DUBREL_LINUX_EXE, "menu"}, "",
      run.Folder());
  EXPECT_EQ(image.exit_code, 1);
  EXPECT_FALSE(std::filesystem::exists(run.Folder() / "disc.iso"));
}

// Pixels inside the rendering's outline that the launcher's window shows otherwise, and how
// many of them are the title's white.
struct Comparison {
  int inside = 0, differing = 0, white = 0;
};

Comparison CompareWithWindow(const PngImage& image, Window window) {
  XSession::Settle(300);
  const std::vector<std::uint32_t> screen = X().ScreenImage(X().Geometry(window));
  Comparison result;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) >> 24 != 0xFF) continue;  // outside the outline
      ++result.inside;
      const std::uint32_t drawn = image.At(x, y) & 0xFFFFFF;
      result.differing +=
          drawn != screen[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
      result.white += drawn == 0xFFFFFF;
    }
  }
  return result;
}

// GDI draws the text in both, so the rendering is dubrel.exe's window pixel for pixel.
TEST(WineCheck, RenderingIsTheLaunchersWindow) {
  WineLauncher run;
  WriteCheckFiles(run, false);
  const ProbeResult check = RunWindowsProgram(
      X().DisplayName(), {DUBREL_WINDOWS_CHECK_EXE, "--render", "out.png", "."}, "", run.Folder());
  ASSERT_EQ(check.exit_code, 0) << check.output;
  const PngImage image = ReadPng((run.Folder() / "out.png").string());
  ASSERT_EQ(image.width, 200);
  ASSERT_EQ(image.height, 100);
  EXPECT_EQ(image.At(0, 99), 0u);  // the key colour's corner
  EXPECT_EQ(image.At(100, 50), 0xFF204080u);

  run.Start(X().DisplayName(), "");
  const Window window = WaitForLauncher(200, 100);
  ASSERT_NE(window, 0u);
  const Comparison compared = CompareWithWindow(image, window);
  EXPECT_EQ(compared.inside, 200 * 100 - 25);
  EXPECT_GT(compared.white, 10) << "no glyph of the title";
  EXPECT_EQ(compared.differing, 0);
}

// Under code page 936 a menu saved as "ANSI" is GBK: the checker reads it in that code page as
// dubrel.exe does, takes a GBK-named argument from the wide command line and prints UTF-8.
// (Wine reads its Unix command line and file names in the locale's GBK.)
TEST(WineCheck, AnAnsiMenuReadsAsTheLauncherReadsIt) {
  WineLauncher run;
  WriteCheckFiles(run, false);
  run.WriteIni(CheckMenu(false) +
               "[SETUP1]\r\nCAPTION=\xB0\xB2\xD7\xB0\r\nEXE=\xB0\xB2\xD7\xB0.exe\r\n"
               "LEFT=10\r\nTOP=40\r\nFONT-SIZE=16\r\nFONT-COLOR=FFFFFF\r\n");
  const std::string rendering = "\xCD\xBC.png";  // 图.png
  const ProbeResult check =
      RunWindowsProgram(X().DisplayName(), {DUBREL_WINDOWS_CHECK_EXE, "--render", rendering, "."},
                        "zh_CN.GBK", run.Folder());
  EXPECT_EQ(WithoutCarriageReturns(check.output),
            "dubrel.ini:20: error: the target \"安装.exe\" does not exist: a click on SETUP1 "
            "fails\n"
            "dubrel.ini: 1 error, 0 warnings\n");
  ASSERT_TRUE(std::filesystem::exists(run.Folder() / rendering)) << check.output;
  const PngImage image = ReadPng((run.Folder() / rendering).string());

  run.Start(X().DisplayName(), "zh_CN.GBK");
  const Window window = WaitForLauncher(200, 100);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(CompareWithWindow(image, window).differing, 0);
}

}  // namespace
}  // namespace dubrel::e2e::shaped
