// Language variants of the menu on the real launcher: the user's language picks its file at
// start, and a language entry sets the menu up again in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_support.h"
#include "launcher_run.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

constexpr Rgb kPicture{40, 90, 160};
constexpr Rgb kGerman{160, 60, 40};

// A 400 by 300 menu with a switch to German at the top left and an entry below it.
std::string BaseMenu() {
  const std::string font = "FONT-NAME=DejaVu Sans\nFONT-SIZE=14\nFONT-COLOR=FFFFFF\n";
  return "[MAIN]\nIMAGE=plain.bmp\nWIDTH=400\nHEIGHT=300\nICON=icon.ico\nTITLE=Menu\n"
         "[TITLE]\nTEXT=Menu\nLEFT=10\nTOP=5\n" +
         font + "[SETUP1]\nCAPTION=Deutsch\nLANGUAGE=de\nLEFT=20\nTOP=50\n" + font +
         "[SETUP2]\nCAPTION=English\nLANGUAGE=en\nLEFT=20\nTOP=100\n" + font;
}

// German: its own picture and size, its own title.
constexpr const char* kGermanMenu =
    "[MAIN]\nIMAGE=deutsch.bmp\nWIDTH=300\nHEIGHT=200\nTITLE=Menü\n[TITLE]\nTEXT=Menü\n";

class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    run.WriteFile("plain.bmp", PlainBitmap(400, 300, kPicture, {0, 0, 0}));
    run.WriteFile("deutsch.bmp", PlainBitmap(300, 200, kGerman, {0, 0, 0}));
    run.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
    run.WriteIni(BaseMenu());
    run.WriteFile("Dubrel.DE.ini", kGermanMenu);  // any letter case, as on a FAT stick
  }

  XSession x;
  LauncherRun run;
};

TEST_F(Languages, TheUsersLanguagePicksItsVariantAtStart) {
  const struct {
    std::vector<std::string> env;
    const char* title;
    Rgb picture;
  } cases[] = {
      {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"}, "Menü", kGerman},
      {{"LANGUAGE=fr:de", "LC_ALL=C"}, "Menü", kGerman},
      {{"LANGUAGE=", "LC_ALL=C", "LC_MESSAGES=", "LANG=C"}, "Menu", kPicture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    LauncherRun one;
    one.WriteFile("plain.bmp", PlainBitmap(400, 300, kPicture, {0, 0, 0}));
    one.WriteFile("deutsch.bmp", PlainBitmap(300, 200, kGerman, {0, 0, 0}));
    one.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
    one.WriteIni(BaseMenu());
    one.WriteFile("dubrel.de.ini", kGermanMenu);
    const Window window = StartAndWaitForPaint(x, one, c.picture, 150, 150, c.env);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(x.Title(window), c.title);
  }
}

TEST_F(Languages, ASwitchEntrySetsTheMenuUpAgainWhereTheWindowIs) {
  const Window window = StartAndWaitForPaint(x, run, kPicture, 200, 150, {"LANGUAGE=", "LC_ALL=C"});
  ASSERT_NE(window, 0u);
  const Rect before = x.Geometry(window);
  x.Click(before.x + 28, before.y + 60);  // Deutsch
  Rect after{};
  for (int i = 0; i < 50; ++i) {
    XSession::Settle(100);
    after = x.Geometry(window);
    if (after.width == 300 && x.ScreenPixel(after.x + 150, after.y + 150) == kGerman) break;
  }
  EXPECT_EQ(after.width, 300);
  EXPECT_EQ(after.height, 200);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(x.ScreenPixel(after.x + 150, after.y + 150), kGerman);
  EXPECT_EQ(x.Title(window), "Menü");
  // The entries stay where the base menu put them; English goes back to it.
  x.Click(after.x + 28, after.y + 110);
  for (int i = 0; i < 50 && x.Geometry(window).width != 400; ++i) XSession::Settle(100);
  EXPECT_EQ(x.Geometry(window).width, 400);
  EXPECT_EQ(x.Title(window), "Menu");
  EXPECT_TRUE(run.Running());
}

}  // namespace
}  // namespace dubrel::e2e
