// The launcher built for media (scripts/build-portable.sh) on the oldest and the newest Debian
// it is tried on: minimal roots (scripts/run-roots.sh) holding only a desktop's libraries and
// fonts. It starts there and draws the example menu as this system's own build draws it here;
// autorun.sh starts it from a noexec medium with Debian 11's dash, and says in a line of its
// own when the launcher on a medium is too new for the system.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "launcher_run.h"
#include "window_support.h"

namespace dubrel::e2e::shaped {
namespace {

namespace fs = std::filesystem;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The menu folder: the example menu beside the launcher to try.
void WriteExampleMenu(LauncherRun& run, const fs::path& launcher) {
  for (const auto& entry : fs::recursive_directory_iterator(DUBREL_EXAMPLES_DIR)) {
    if (entry.is_regular_file()) {
      run.CopyFile(entry.path(), fs::relative(entry.path(), DUBREL_EXAMPLES_DIR).string());
    }
  }
  run.CopyFile(launcher, "dubrel");
  fs::permissions(run.Folder() / "dubrel", fs::perms::owner_all, fs::perm_options::add);
}

// The command that runs the given one in the root, the run's folder its medium.
std::vector<std::string> InRoot(const std::string& root, const XSession& x, LauncherRun& run,
                                const std::string& mount_options,
                                const std::vector<std::string>& command) {
  std::vector<std::string> all = {"unshare",
                                  "--mount",
                                  "--net",
                                  "--propagation",
                                  "private",
                                  "sh",
                                  DUBREL_E2E_TOOLS_DIR "/in_root.sh",
                                  root,
                                  x.DisplayName(),
                                  run.Folder().string(),
                                  mount_options};
  all.insert(all.end(), command.begin(), command.end());
  return all;
}

// The window's pixels once two looks a moment apart agree.
std::vector<std::uint32_t> SettledImage(XSession& x, Window window) {
  std::vector<std::uint32_t> last;
  PollUntil(
      [&] {
        auto now = x.ScreenImage(x.Geometry(window));
        const bool settled = now == last;
        last = std::move(now);
        XSession::Settle(200);
        return settled;
      },
      10000, 0);
  return last;
}

Window WaitForLauncher(XSession& x) {
  Window window = 0;
  PollUntil(
      [&] {
        window = x.FindWindows("dubrel").empty() ? 0 : x.FindWindows("dubrel").front();
        return window != 0 || !x.FindWindows("dubrel-error").empty();
      },
      20000);
  EXPECT_TRUE(x.FindWindows("dubrel-error").empty()) << "an error box showed";
  return window;
}

struct TDifference {
  std::size_t pixels = 0;
  int largest = 0;  // the largest difference of one channel
};

TDifference Difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  TDifference difference;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    ++difference.pixels;
    for (int shift : {0, 8, 16}) {
      const int delta = std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF));
      difference.largest = std::max(difference.largest, delta);
    }
  }
  return difference;
}

class PortableLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    portable_ = Variable("DUBREL_PORTABLE_BUILD");
    if (portable_.empty() || !fs::exists(portable_ / "dubrel")) {
      GTEST_SKIP() << "DUBREL_PORTABLE_BUILD names no folder with the portable launcher: "
                      "scripts/test.sh builds it with scripts/build-portable.sh where the "
                      "Debian archive is in reach";
    }
    for (const char* name : {"DUBREL_DEBIAN11_ROOT", "DUBREL_DEBIAN13_ROOT"}) {
      if (!fs::is_directory(Variable(name))) {
        GTEST_SKIP() << name << " names no Debian root: scripts/test.sh makes them with "
                     << "scripts/run-roots.sh where the Debian archive is in reach";
      }
    }
    if (geteuid() != 0) GTEST_SKIP() << "chroot and mounts need root";
  }

  // What this system's own build shows of the example menu.
  std::vector<std::uint32_t> HostImage() {
    LauncherRun run;
    WriteExampleMenu(run, DUBREL_EXE);
    run.Start(x_.DisplayName());
    const Window window = WaitForLauncher(x_);
    EXPECT_NE(window, 0u) << "this system's own build showed no window";
    auto image = window ? SettledImage(x_, window) : std::vector<std::uint32_t>{};
    kill(run.Pid(), SIGKILL);
    run.WaitForExit();
    x_.WaitForNoWindow("dubrel");
    return image;
  }

  fs::path portable_;
  XSession x_;
};

// Anti-aliasing may differ between releases of cairo, Pango and FreeType: a few edge pixels
// (22, by 1, on Debian 11), fewer than a missing or misplaced label of the menu would make.
constexpr std::size_t kAllowedPixels = 200;  // of the example's 620 x 440

TEST_F(PortableLauncher, DrawsTheExampleMenuOnDebian11ThisSystemAndDebian13AsTheHostBuild) {
  const auto host = HostImage();
  ASSERT_FALSE(host.empty());
  struct TPlace {
    const char* name;
    std::string root;  // empty: this system
  };
  for (const TPlace& place :
       {TPlace{"Debian 11", Variable("DUBREL_DEBIAN11_ROOT")}, TPlace{"this system", ""},
        TPlace{"Debian 13", Variable("DUBREL_DEBIAN13_ROOT")}}) {
    SCOPED_TRACE(place.name);
    LauncherRun run;
    WriteExampleMenu(run, portable_ / "dubrel");
    if (place.root.empty()) {
      run.Start(x_.DisplayName());
    } else {
      // Every function bound at start, so that one missing from the root's libraries shows.
      run.StartCommand(x_.DisplayName(), InRoot(place.root, x_, run, "size=64m",
                                                {"env", "LD_BIND_NOW=1", "./dubrel"}));
    }
    const Window window = WaitForLauncher(x_);
    ASSERT_NE(window, 0u) << "the portable launcher showed no window";
    const auto image = SettledImage(x_, window);
    ASSERT_EQ(image.size(), host.size());
    const TDifference difference = Difference(image, host);
    std::cout << place.name << ": " << difference.pixels << " pixels differ from the host build's,"
              << " by at most " << difference.largest << " in a channel\n";
    EXPECT_LE(difference.pixels, kAllowedPixels);
    kill(run.Pid(), SIGKILL);
    run.WaitForExit();
    ASSERT_TRUE(x_.WaitForNoWindow("dubrel"));
  }
}

TEST_F(PortableLauncher, AutorunStartsItFromANoexecMediumWithDebian11sDash) {
  LauncherRun run;
  WriteExampleMenu(run, portable_ / "dubrel");
  run.StartCommand(x_.DisplayName(), InRoot(Variable("DUBREL_DEBIAN11_ROOT"), x_, run,
                                            "noexec,nosuid,nodev,size=64m", {"sh", "autorun.sh"}));
  const Window window = WaitForLauncher(x_);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(run.Pid()) + "/exe").filename(), "dash");
  const Rect at = x_.Geometry(window);
  x_.Click(at.x + 530, at.y + 392);  // the example's Exit
  EXPECT_EQ(run.WaitForExit(10000), 0);
}

TEST_F(PortableLauncher, AutorunSaysWhenTheSystemIsOlderThanTheLauncher) {
  // This system's own build asks for a newer C library than Debian 11's.
  LauncherRun run;
  WriteExampleMenu(run, DUBREL_EXE);
  const fs::path errors = run.Folder() / "errors.txt";
  std::vector<std::string> command = {"sh", "-c", "exec \"$@\" 2>'" + errors.string() + "'", "sh"};
  for (std::string& part :
       InRoot(Variable("DUBREL_DEBIAN11_ROOT"), x_, run, "size=64m", {"sh", "autorun.sh"})) {
    command.push_back(std::move(part));
  }
  run.StartCommand(x_.DisplayName(), command);
  EXPECT_EQ(run.WaitForExit(10000), 1);
  std::ifstream in(errors);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("version `GLIBC_2.3"), std::string::npos) << text;
  EXPECT_NE(text.find("\nautorun.sh: this system is older than the oldest this medium supports: "
                      "its libraries lack the versions named above\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(x_.FindWindows("dubrel").empty());
}

}  // namespace
}  // namespace dubrel::e2e::shaped
