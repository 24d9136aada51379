// What anyone may have written on a medium, against the real launcher: special files,
// endless devices, huge files, a metafile that fills its frame thousands of times, broken
// icons as the picture, names that read as options and sizes beyond X. Each shows the window
// or one error box at once, and Exit ends it cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "launcher_run.h"
#include "png_writer.h"
#include "support/poll.h"
#include "window_support.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;
using testing::PollUntil;

constexpr int kShowsWithinMs = 2000;
constexpr int kMenuWidth = 605, kMenuHeight = 474;  // the designed size, kept by failures
constexpr int kConfiguredExit = 20;                 // LEFT and TOP of [EXIT] below
constexpr int kDesignedExitLeft = 500, kDesignedExitTop = 376;

void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += char(value >> (8 * i) & 0xFF);
}

// An enhanced metafile of 8192 by 8192 pixels whose 2000 records each fill all of it.
std::string FrameFillingMetafile() {
  constexpr std::uint32_t kSide = 8192, kRecords = 2000;
  std::string records;
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    for (std::uint32_t v : {43u, 24u, 0u, 0u, kSide, kSide}) PutU32(records, v);  // RECTANGLE
  }
  std::string file;
  const std::uint32_t total = 88 + std::uint32_t(records.size()) + 20;
  // Header: bounds, a frame in hundredths of a millimetre on a device of 10 pixels per
  // millimetre, the signature, sizes, and the reference device.
  for (std::uint32_t v :
       {1u,         88u,        0u,          0u,       kSide, kSide,        0u, 0u,
        kSide * 10, kSide * 10, 0x464D4520u, 0x10000u, total, kRecords + 2, 1u, 0u,
        0u,         0u,         10000u,      10000u,   1000u, 1000u}) {
    PutU32(file, v);
  }
  file += records;
  for (std::uint32_t v : {14u, 20u, 0u, 0u, 20u}) PutU32(file, v);  // EOF
  return file;
}

// A small icon file whose 20 entries all point at one PNG image of 4096 by 4096 pixels.
std::string IconOfOneHugeImageListedOften(const fs::path& scratch) {
  constexpr int kSide = 4096, kEntries = 20;
  const fs::path png = scratch / "huge.png";
  EXPECT_TRUE(WritePng(png.string(),
                       std::vector<std::uint32_t>(std::size_t(kSide) * kSide, 0x336699), kSide,
                       kSide));
  std::ifstream in(png, std::ios::binary);
  const std::string image{std::istreambuf_iterator<char>(in), {}};
  fs::remove(png);
  std::string file;
  auto put16 = [&](std::uint16_t v) { file += char(v & 0xFF), file += char(v >> 8); };
  put16(0), put16(1), put16(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    file += std::string(4, '\0');  // 256 by 256 as the directory writes it, no palette
    put16(1), put16(32);
    PutU32(file, std::uint32_t(image.size()));
    PutU32(file, 6 + 16 * kEntries);
  }
  return file + image;
}

std::string PlainBitmap() {
  return shaped::BmpFile(shaped::Pixels(kMenuWidth, kMenuHeight, 0x406080));
}

// MAIN as given; an Exit entry where a click finds it once the set-up gets that far.
std::string Menu(const std::string& main_keys) {
  return "[MAIN]\n" + main_keys +
         "TITLE=Hostile\n[TITLE]\nSTYLE=3\n[EXIT]\nLEFT=" + std::to_string(kConfiguredExit) +
         "\nTOP=" + std::to_string(kConfiguredExit) + "\nFONT-NAME=DejaVu Sans\nFONT-SIZE=14\n";
}

std::string PictureMenu(const std::string& image, const std::string& icon = "icon.ico") {
  return Menu("IMAGE=" + image + "\nWIDTH=" + std::to_string(kMenuWidth) +
              "\nHEIGHT=" + std::to_string(kMenuHeight) + "\nICON=" + icon + "\n");
}

void MakeFifo(LauncherRun& run, const std::string& name) {
  ASSERT_EQ(mkfifo((run.Folder() / name).c_str(), 0600), 0);
}

void MakeSparse(LauncherRun& run, const std::string& name) {
  std::ofstream(run.Folder() / name).put('\0');
  fs::resize_file(run.Folder() / name, std::uintmax_t(1) << 30);
}

void Link(LauncherRun& run, const std::string& target, const std::string& name) {
  fs::create_symlink(target, run.Folder() / name);
}

enum class Boxes { None, One, AtMostOne };

struct HostileCase {
  std::string name;
  std::function<void(LauncherRun&)> prepare;  // the menu and what it names, beside the icon
  Boxes boxes;
  Rect window{};  // the window's size when it matters
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::vector<HostileCase> Cases() {
  std::vector<HostileCase> cases = {
      {"PlainMenuAsTheFloor",
       [](LauncherRun& run) {
         run.WriteFile("back.bmp", PlainBitmap());
         run.WriteIni(PictureMenu("back.bmp"));
       },
       Boxes::None},
      {"FifoAsPicture",
       [](LauncherRun& run) {
         MakeFifo(run, "back.bmp");
         run.WriteIni(PictureMenu("back.bmp"));
       },
       Boxes::One},
      {"FifoAsIcon",
       [](LauncherRun& run) {
         run.WriteFile("back.bmp", PlainBitmap());
         MakeFifo(run, "fifo.ico");
         run.WriteIni(PictureMenu("back.bmp", "fifo.ico"));
       },
       Boxes::One},
      {"FifoAsMenu", [](LauncherRun& run) { MakeFifo(run, "dubrel.ini"); }, Boxes::One},
      {"StdinAsIcon",
       [](LauncherRun& run) {
         run.WriteFile("back.bmp", PlainBitmap());
         run.WriteIni(PictureMenu("back.bmp", "/dev/stdin"));
       },
       Boxes::One},
      {"ZeroDeviceAsPicture",
       [](LauncherRun& run) {
         Link(run, "/dev/zero", "zero.bmp");
         run.WriteIni(PictureMenu("zero.bmp"));
       },
       Boxes::One},
      {"ZeroDeviceAsIcon",
       [](LauncherRun& run) {
         run.WriteFile("back.bmp", PlainBitmap());
         run.WriteIni(PictureMenu("back.bmp", "/dev/zero"));
       },
       Boxes::One},
      {"ZeroDeviceAsMenu", [](LauncherRun& run) { Link(run, "/dev/zero", "dubrel.ini"); },
       Boxes::One},
      {"RandomDeviceAsPicture",
       [](LauncherRun& run) {
         Link(run, "/dev/urandom", "noise.jpg");
         run.WriteIni(PictureMenu("noise.jpg"));
       },
       Boxes::One},
      {"RandomDeviceAsIcon",
       [](LauncherRun& run) {
         run.WriteFile("back.bmp", PlainBitmap());
         run.WriteIni(PictureMenu("back.bmp", "/dev/urandom"));
       },
       Boxes::One},
      {"RandomDeviceAsMenu", [](LauncherRun& run) { Link(run, "/dev/urandom", "dubrel.ini"); },
       Boxes::One},
      // Past 16 MiB of bytes that are not text, as a damaged medium might give.
      {"RandomBytesAsMenu",
       [](LauncherRun& run) {
         std::mt19937 noise(17);
         std::string bytes((std::size_t(17) << 20), '\0');
         for (char& c : bytes) c = char(noise());
         run.WriteIni(bytes);
       },
       Boxes::One},
      {"FolderAsPicture",
       [](LauncherRun& run) {
         fs::create_directories(run.Folder() / "folder.bmp");
         run.WriteIni(PictureMenu("folder.bmp"));
       },
       Boxes::One},
      {"SparseGigabyteAsPicture",
       [](LauncherRun& run) {
         MakeSparse(run, "huge.bmp");
         run.WriteIni(PictureMenu("huge.bmp"));
       },
       Boxes::One},
      {"SparseGigabyteAsIcon",
       [](LauncherRun& run) {
         run.WriteFile("back.bmp", PlainBitmap());
         MakeSparse(run, "huge.ico");
         run.WriteIni(PictureMenu("back.bmp", "huge.ico"));
       },
       Boxes::One},
      // Read as far as 16 MiB of NUL bytes: no keys, so the picture's path is empty.
      {"SparseGigabyteAsMenu", [](LauncherRun& run) { MakeSparse(run, "dubrel.ini"); }, Boxes::One},
      {"IconListingOneHugeImageOften",
       [](LauncherRun& run) {
         run.WriteFile("back.bmp", PlainBitmap());
         run.WriteFile("many.ico", IconOfOneHugeImageListedOften(run.Folder()));
         run.WriteIni(PictureMenu("back.bmp", "many.ico"));
       },
       Boxes::None},
      {"FrameFillingMetafile",
       [](LauncherRun& run) {
         run.WriteFile("bomb.emf", FrameFillingMetafile());
         run.WriteIni(PictureMenu("bomb.emf"));
       },
       Boxes::None},
      {"OptionLikeNames",
       [](LauncherRun& run) {
         run.WriteFile("-e.bmp", PlainBitmap());
         run.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "--help.ico");
         run.WriteIni(PictureMenu("-e.bmp", "--help.ico"));
       },
       Boxes::None},
      {"SizesBeyondX",
       [](LauncherRun& run) {
         run.WriteFile("back.bmp", PlainBitmap());
         run.WriteIni(Menu("IMAGE=back.bmp\nWIDTH=40000\nHEIGHT=70000\nICON=icon.ico\n"));
       },
       Boxes::None, Rect{0, 0, 32767, 32767}},
      {"LargestIntegerSizesAndShadow",
       [](LauncherRun& run) {
         run.WriteFile("back.bmp", PlainBitmap());
         run.WriteIni(Menu("IMAGE=back.bmp\nWIDTH=2147483647\nHEIGHT=2147483647\nICON=icon.ico\n") +
                      // Kept clear of Exit: the shadow makes the title reach the window's end.
                      "[TITLE]\nTEXT=deep\nLEFT=300\nTOP=300\nSHADOW-DEPTH=2147483647\n");
       },
       Boxes::None, Rect{0, 0, 32767, 32767}},
  };
  // Icons that load but whose image does not decode fail once, at the first showing. Without
  // the corpus they are one case reported as skipped, not a failure to list the tests.
  std::error_code missing;
  fs::directory_iterator icons(DUBREL_CORPUS_DIR "/broken/ico", missing);
  if (missing) {
    cases.push_back(
        {"BrokenIcons",
         [](LauncherRun&) { GTEST_SKIP() << "picture corpus not found at " DUBREL_CORPUS_DIR; },
         Boxes::AtMostOne});
  }
  for (const auto& entry : icons) {
    std::string stem = entry.path().stem().string();
    std::string name = "BrokenIcon_";
    for (char c : stem) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    const fs::path path = entry.path();
    cases.push_back({name,
                     [path](LauncherRun& run) {
                       run.CopyFile(path, "broken.ico");
                       run.WriteIni(PictureMenu("broken.ico"));
                     },
                     Boxes::AtMostOne});
  }
  return cases;
}

class HostileMedium : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileMedium, ShowsTheWindowOrOneErrorBoxAtOnceAndExitEndsIt) {
  const HostileCase& c = GetParam();
  XSession x;
  LauncherRun run;
  run.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
  c.prepare(run);
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;

  const auto start = std::chrono::steady_clock::now();
  run.Start(x.DisplayName());
  Window box = 0, launcher = 0;
  auto first_window = [&] {
    auto boxes = x.FindWindows("dubrel-error");
    auto windows = x.FindWindows("dubrel");
    if (!boxes.empty()) box = boxes.front();
    if (!windows.empty()) launcher = windows.front();
    return box != 0 || launcher != 0;
  };
  ASSERT_TRUE(PollUntil(first_window, kShowsWithinMs, 5)) << "nothing showed within 2 s";
  const long shown_ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());

  int boxes_seen = 0;
  // A box at the first showing comes a moment after the window; give it that moment.
  if (!box && c.boxes != Boxes::None) {
    PollUntil([&] { return first_window() && box != 0; }, 500, 10);
  }
  if (box) {
    ++boxes_seen;
    x.Key("Return", box);
    ASSERT_TRUE(x.WaitForNoWindow("dubrel-error", kShowsWithinMs));
    launcher = x.WaitForWindow("dubrel", kShowsWithinMs);
    ASSERT_NE(launcher, 0u) << "no window after the box";
  }
  // Closing the box made the window paint again: no second box may follow.
  EXPECT_FALSE(PollUntil([&] { return !x.FindWindows("dubrel-error").empty(); }, 700))
      << "a second error box";
  switch (c.boxes) {
    case Boxes::None: EXPECT_EQ(boxes_seen, 0); break;
    case Boxes::One: EXPECT_EQ(boxes_seen, 1); break;
    case Boxes::AtMostOne: EXPECT_LE(boxes_seen, 1); break;
  }

  ASSERT_NE(launcher, 0u);
  const Rect geometry = x.Geometry(launcher);
  if (c.window.width) {
    EXPECT_EQ(geometry.width, c.window.width);
    EXPECT_EQ(geometry.height, c.window.height);
  }
  const std::optional<long> peak_kilobytes = run.PeakKilobytes();
  // Exit lies where [EXIT] puts it once the set-up got that far, else where it was designed.
  x.Click(geometry.x + kConfiguredExit + 8, geometry.y + kConfiguredExit + 8);
  std::optional<int> code = run.WaitForExit(800);
  if (!code) {
    x.Click(geometry.x + kDesignedExitLeft + 10, geometry.y + kDesignedExitTop + 10);
    code = run.WaitForExit(3000);
  }
  ASSERT_TRUE(code.has_value()) << "Exit did not end the launcher";
  EXPECT_EQ(*code, 0);
  std::printf("[ figure   ] %-44s window after %4ld ms, peak %6ld KB\n", c.name.c_str(), shown_ms,
              peak_kilobytes.value_or(-1));
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileMedium, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(HostileMedium, AWindowDestroyedFromOutsideEndsTheLauncherAsACloseWould) {
  XSession x;
  LauncherRun run;
  run.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
  run.WriteFile("back.bmp", PlainBitmap());
  run.WriteIni(PictureMenu("back.bmp"));
  Window launcher = shaped::StartLauncher(x, run);
  ASSERT_NE(launcher, 0u);
  XSession::Settle(200);
  ASSERT_EQ(std::system(
                ("DISPLAY=" + x.DisplayName() + " xdotool windowclose " + std::to_string(launcher))
                    .c_str()),
            0);
  const std::optional<int> code = run.WaitForExit(3000);
  ASSERT_TRUE(code.has_value()) << "the launcher kept running without its window";
  EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace dubrel::e2e
