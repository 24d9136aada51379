// The real launcher driven by the keyboard under a window manager: the focus walks the
// entries in the fly-by colour, Return opens the focused one's target, Escape leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "label_support.h"
#include "launcher_run.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the launcher with simulated key presses and judges the focus by what reaches the screen.
// The fixture writes a menu of three script entries plus Browse and Exit, starts a window manager
// and then the launcher, and waits for the picture to be painted. The test sends keys and polls
// until the expected row, and no other, shows the fly-by colour. The scripts append their number
// to one shared log, so its text tells which entry was opened and how often.
constexpr Rgb kPicture{40, 90, 160};
constexpr Rgb kFlyBy{255, 0, 0};

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    run.WriteFile("plain.bmp", PlainBitmap(400, 300, kPicture, {0, 0, 0}));
    run.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
    const std::string font =
        "FONT-NAME=DejaVu Sans\nFONT-SIZE=14\nFONT-COLOR=FFFFFF\nFLY-COLOR=FF0000\n";
    std::string ini = "[MAIN]\nIMAGE=" + (run.Folder() / "plain.bmp").string() +
                      "\nWIDTH=400\nHEIGHT=300\nICON=" + (run.Folder() / "icon.ico").string() +
                      "\nTITLE=Keys\n[BROWSE]\nLEFT=250\nTOP=250\n" + font +
                      "[EXIT]\nLEFT=330\nTOP=250\n" + font;
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      run.WriteFile("entry" + n + ".sh", "#!/bin/sh\necho " + n + " >> '" + Log().string() + "'\n",
                    true);
      // Tops come out as 50, 100 and 150 for i = 0, 1, 2. Lit() repeats these positions in its
      // table, so a change here must be made there too.
      ini += "[SETUP" + n + "]\nCAPTION=Entry " + n +
             "\nEXE=" + (run.Folder() / ("entry" + n + ".sh")).string() +
             "\nLEFT=20\nTOP=" + std::to_string(50 + 50 * i) + "\n" + font;
    }
    run.WriteIni(ini);
    x.StartWindowManager();
    launcher = StartAndWaitForPaint(x, run, kPicture, 200, 150);
    // A fatal failure in SetUp makes googletest skip the test body, so no keys are sent without a
    // window.
    ASSERT_NE(launcher, 0u);
  }

  fs::path Log() const { return run.Folder() / "opened.txt"; }
  // Before the first open the log does not exist; the stream then yields nothing and the result is
  // an empty string, which lets callers poll from the start.
  std::string LogText() const {
    std::ifstream in(Log());
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Which of the rows (the three entries, then Browse and Exit) shows the fly-by colour.
  std::vector<bool> Lit() {
    const Rect at = x.Geometry(launcher);
    const Rect rows[] = {{20, 50, 150, 30},
                         {20, 100, 150, 30},
                         {20, 150, 150, 30},
                         {250, 250, 70, 30},
                         {330, 250, 70, 30}};
    std::vector<bool> lit;
    for (const Rect& row : rows) {
      lit.push_back(ScreenArea::Read(x, Shifted(row, at.x, at.y)).Count(kFlyBy) > 0);
    }
    return lit;
  }
  // Pass -1 for no lit row. The whole vector is compared, so a second row left in the fly-by
  // colour fails as well.
  bool LitOnly(int row) {
    return PollUntil([&] {
      std::vector<bool> expected(5, false);
      if (row >= 0) expected[std::size_t(row)] = true;
      return Lit() == expected;
    });
  }

  XSession x;
  LauncherRun run;
  Window launcher = 0;
};

TEST_F(Keyboard, TheFocusWalksTheEntriesAndReturnOpensTheFocusedOne) {
  EXPECT_TRUE(LitOnly(-1));
  // The walk covers both wraps: Tab from row 4 (Exit) goes to 0, and Up from 0 goes to 4. It ends
  // with Home and Down on row 1, the script that writes 2.
  const struct {
    const char* key;
    int lit;
  } steps[] = {{"Tab", 0}, {"Down", 1}, {"Tab", 2}, {"Tab", 3},  {"Tab", 4},
               {"Tab", 0}, {"Up", 4},   {"Up", 3},  {"Home", 0}, {"Down", 1}};
  for (const auto& step : steps) {
    x.Key(step.key);
    EXPECT_TRUE(LitOnly(step.lit)) << "after " << step.key;
  }
  x.Key("Return");
  ASSERT_TRUE(PollUntil([&] { return LogText() == "2\n"; })) << LogText();
  x.Key("KP_Enter");
  ASSERT_TRUE(PollUntil([&] { return LogText() == "2\n2\n"; })) << LogText();
  EXPECT_TRUE(run.Running());
  x.Key("Escape");
  EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
}  // namespace dubrel::e2e
