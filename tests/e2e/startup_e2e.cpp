// Start-up of the real launcher: the error box of a failing set-up comes before the window.
#include <gtest/gtest.h>

#include "launcher_run.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

// Starts the launcher on an X display of its own and follows its windows from outside. A set-up
// error must bring up its box first, and Return on that box decides what comes next: with a usable
// size the launcher window follows, centred and under the start-up title, and without one the
// process ends. The tests wait for the launcher window only after dismissing the box, since it is
// not due before.
TEST(Startup, WithoutAMenuFileTheErrorBoxComesFirstThenTheDesignedWindow) {
  XSession x;
  LauncherRun run;
  run.Start(x.DisplayName());

  Window box = x.WaitForWindow("dubrel-error");
  ASSERT_NE(box, 0u) << "no error box";
  EXPECT_TRUE(x.FindWindows("dubrel").empty()) << "the launcher window showed before the box";
  EXPECT_EQ(x.Title(box), "安装引导");
  EXPECT_EQ(x.AtomList(box, "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});

  x.Key("Return", box);
  Window launcher = x.WaitForWindow("dubrel");
  ASSERT_NE(launcher, 0u) << "the launcher window never showed";
  EXPECT_TRUE(x.WaitForNoWindow("dubrel-error"));
  Rect geometry = x.Geometry(launcher);
  // (1024 - 605) / 2 is 209 after truncation, and (768 - 474) / 2 is 147.
  EXPECT_EQ(geometry, (Rect{(1024 - 605) / 2, (768 - 474) / 2, 605, 474}));
  EXPECT_FALSE(x.IsShaped(launcher));
  EXPECT_EQ(x.Title(launcher), "安装引导");
  EXPECT_TRUE(run.Running());
}

TEST(Startup, AFailingIconKeepsTheStartUpTitleWhileTheSizeIsApplied) {
  XSession x;
  LauncherRun run;
  run.CopyFile(DUBREL_EXAMPLES_DIR "/background.bmp", "background.bmp");
  run.WriteIni(
      "[MAIN]\nIMAGE=background.bmp\nWIDTH=300\nHEIGHT=200\nICON=missing.ico\n"
      "TITLE=Configured\n");
  run.Start(x.DisplayName());

  Window box = x.WaitForWindow("dubrel-error");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(x.Title(box), "安装引导");
  x.Key("Return", box);
  Window launcher = x.WaitForWindow("dubrel");
  ASSERT_NE(launcher, 0u);
  // The configured size counts although the icon failed, which puts the window at (362, 284).
  EXPECT_EQ(x.Geometry(launcher), (Rect{(1024 - 300) / 2, (768 - 200) / 2, 300, 200}));
  EXPECT_EQ(x.Title(launcher), "安装引导");
  EXPECT_TRUE(x.IsShaped(launcher));
}

// Such a window would never be mapped, leaving a process that nothing shows or closes: the
// error box says why, and the launcher ends with it.
TEST(Startup, AWindowWithNoAreaShowsTheErrorBoxAndExits) {
  XSession x;
  // Neither a number with letters after it nor a zero height may give a window: 400px must not
  // pass as 400.
  for (const char* size : {"", "WIDTH=400px\nHEIGHT=300\n", "WIDTH=300\nHEIGHT=0\n"}) {
    SCOPED_TRACE(size);
    LauncherRun run;
    run.CopyFile(DUBREL_EXAMPLES_DIR "/background.bmp", "background.bmp");
    run.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
    run.WriteIni("[MAIN]\nIMAGE=background.bmp\nICON=icon.ico\n" + std::string(size));
    run.Start(x.DisplayName());
    Window box = x.WaitForWindow("dubrel-error");
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(x.FindWindows("dubrel").empty());
    x.Key("Return", box);
    // Waiting for the exit also keeps this run's windows out of the next pass, which uses the same
    // X session.
    EXPECT_EQ(run.WaitForExit(), 1);
  }
}

}  // namespace
}  // namespace dubrel::e2e
