// The real launcher's labels read back from the screen: shadows, fly-by colours, the
// visited colour after a caption was opened, and the cursors.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "label_support.h"
#include "launcher_run.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;

// Checks how labels look and react by reading colours back from the screen. The fixture writes the
// files and a default menu; a test may replace the menu, then calls Start, which launches, waits
// for paint and records the window's origin. Read and MoveTo take window coordinates and add that
// origin, while ink boxes and MoveOnto work in screen coordinates. Expected changes are polled
// for; where nothing should change, a fixed pause comes before the check.
constexpr Rgb kPicture{40, 90, 160};
// These constants mirror the hex colours in the menu text, for example 101010 is 16, 16, 16. They
// differ from one another, so counting one colour tells which part or state of a label is visible.
constexpr Rgb kFont{255, 0, 0};
constexpr Rgb kShadow{16, 16, 16};
constexpr Rgb kFly{0, 255, 0};
// No menu here sets this colour; it is what the launcher is expected to use by itself for a
// visited caption.
constexpr Rgb kPurple{128, 0, 128};
constexpr Rgb kOtherFont{0, 0, 255};
constexpr Rgb kOtherFly{255, 255, 0};

// Every label shadowed 4 pixels deep in a large bold face, so whole pixels of both colours
// show; Browse and Exit lie outside the window.
constexpr const char* kLook =
    "STYLE=3\nSHADOW-DEPTH=4\nSHADOW-COLOR=101010\nFONT-NAME=DejaVu Sans\nFONT-SIZE=24\n"
    "FONT-STYLE=B\nFONT-COLOR=FF0000\n";

// Window areas that hold each label whole, and a point on the bare picture.
constexpr Rect kTitleArea{10, 10, 200, 60};
// The areas share no pixels: this one covers y 90 to 149 and the next 170 to 229, so a count for
// one entry cannot include its neighbour.
constexpr Rect kEntryArea{10, 90, 260, 60};
constexpr Rect kCaptionEntryArea{10, 170, 260, 60};
// Lies outside all three label areas, so it serves both as the paint check and as the place to
// park the pointer.
constexpr int kBareX = 350, kBareY = 280;

class Labels : public ::testing::Test {
 protected:
  void SetUp() override {
    run.WriteFile("plain.bmp", PlainBitmap(400, 300, kPicture, {0, 0, 0}));
    run.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
    run.WriteFile("readme.txt", "read me\n");
    run.WriteFile("other.txt", "the target\n");
    WriteMenu("[SETUP1]\nCAPTION=HIH\nEXE=other.txt\nLEFT=20\nTOP=100\nFLY-COLOR=00FF00\n" +
              std::string(kLook) +
              "[SETUP2]\nCAPTION=readme.txt\nEXE=other.txt\nLEFT=20\nTOP=180\n"
              "FLY-COLOR=00FF00\n" +
              kLook);
  }
  // Replaces the whole menu, so call it before Start. Browse and Exit go to 4000, 4000, far beyond
  // the 400 by 300 window, which keeps their ink out of the readings.
  void WriteMenu(const std::string& entries) {
    const std::string far = "LEFT=4000\nTOP=4000\nFLY-COLOR=00FF00\n";
    run.WriteIni(std::string("[MAIN]\nIMAGE=plain.bmp\nWIDTH=400\nHEIGHT=300\nICON=icon.ico\n") +
                 "TITLE=Labels\n[TITLE]\nTEXT=HIH\nLEFT=20\nTOP=20\n" + kLook + "[BROWSE]\n" + far +
                 kLook + "[EXIT]\n" + far + kLook + entries);
  }

  void Start() {
    launcher =
        StartAndWaitForPaint(x, run, kPicture, kBareX, kBareY, OrderedHandlerEnvironment(run));
    ASSERT_NE(launcher, 0u) << "the launcher did not paint";
    // Kept for the rest of the test: Read and MoveTo depend on the window staying here.
    origin = x.Geometry(launcher);
    // The labels come with the same paint as the picture, but give them a moment.
    ASSERT_TRUE(PollUntil([&] { return Read(kEntryArea).Count(kFont) > 0; }));
  }
  ScreenArea Read(Rect window_area) {
    return ScreenArea::Read(x, Shifted(window_area, origin.x, origin.y));
  }
  void MoveTo(int x_in_window, int y_in_window) {
    x.MovePointer(origin.x + x_in_window, origin.y + y_in_window);
  }
  // Takes a box in screen coordinates, as InkBox returns it, so the origin must not be added
  // again.
  void MoveOnto(Rect screen_box) {
    x.MovePointer(screen_box.x + screen_box.width / 2, screen_box.y + screen_box.height / 2);
  }

  XSession x;
  LauncherRun run;
  Window launcher = 0;
  Rect origin;
};

TEST_F(Labels, TheShadowLiesDepthPixelsRightOfAndBelowTheText) {
  Start();
  for (Rect area : {kTitleArea, kEntryArea}) {
    SCOPED_TRACE("label at " + std::to_string(area.x) + "," + std::to_string(area.y));
    ScreenArea screen = Read(area);
    std::optional<Rect> text = screen.InkBox(kFont), shadow = screen.InkBox(kShadow);
    ASSERT_TRUE(text && shadow);
    // The shadow repeats the same glyphs, so its box has the text's size and is moved by
    // SHADOW-DEPTH: text at 32, 105 puts the shadow at 36, 109.
    EXPECT_EQ(*shadow, Shifted(*text, 4, 4));
    // The text's line cell starts at LEFT and TOP: its ink a little right of and below them.
    EXPECT_GE(text->x, origin.x + 20);
    EXPECT_LT(text->x, origin.x + 20 + 8);
    // Both areas begin 10 pixels above their label's TOP, so area.y + 10 is TOP: 20 for the title,
    // 100 for the entry.
    EXPECT_GE(text->y, origin.y + area.y + 10);
  }
}

TEST_F(Labels, HoveringAnEntryChangesOnlyItsTextAndNeverTheTitle) {
  Start();
  ScreenArea before = Read(kEntryArea);
  const Rect text = *before.InkBox(kFont), shadow = *before.InkBox(kShadow);

  MoveOnto(text);
  // Waiting until the last FONT-COLOR pixel is gone avoids reading a half-finished repaint.
  ASSERT_TRUE(PollUntil([&] { return Read(kEntryArea).Count(kFont) == 0; }))
      << "the text kept FONT-COLOR under the pointer";
  ScreenArea hovered = Read(kEntryArea);
  // Equal boxes show that the text changed colour in place, without moving or growing.
  EXPECT_EQ(hovered.InkBox(kFly), text);
  EXPECT_EQ(hovered.InkBox(kShadow), shadow);

  MoveTo(kBareX, kBareY);
  ASSERT_TRUE(PollUntil([&] { return Read(kEntryArea).Count(kFly) == 0; }))
      << "the fly-by colour stayed after the pointer left";
  // Compares all pixels, not just boxes, so leftover fly-by pixels or a damaged background would
  // show.
  EXPECT_EQ(Read(kEntryArea).pixels, before.pixels);

  ScreenArea title = Read(kTitleArea);
  MoveOnto(*title.InkBox(kFont));
  // No change is expected, so there is nothing to poll for; the pause gives a wrong repaint time
  // to appear.
  XSession::Settle(200);
  EXPECT_EQ(Read(kTitleArea).pixels, title.pixels) << "the title changed under the pointer";
}

TEST_F(Labels, ACaptionNamingAFileOpensAfterTheTargetAndShowsVisitedUntilLeft) {
  Start();
  ScreenArea before = Read(kCaptionEntryArea);
  const Rect text = *before.InkBox(kFont);

  const Rect box = text;
  x.Click(box.x + box.width / 2, box.y + box.height / 2);
  ASSERT_TRUE(PollUntil([&] { return OrderedOpens(run).size() >= 2; }));
  // The list is ordered by process id, so this checks that the EXE target was requested before the
  // file named by the caption.
  EXPECT_EQ(OrderedOpens(run), (std::vector<std::string>{(run.Folder() / "other.txt").string(),
                                                         (run.Folder() / "readme.txt").string()}));
  ASSERT_TRUE(PollUntil([&] { return Read(kCaptionEntryArea).InkBox(kPurple) == text; }))
      << "the caption did not turn purple";
  // The pointer still rests on the caption after the click, so this shows that the visited colour
  // wins over the fly-by colour there.
  EXPECT_EQ(Read(kCaptionEntryArea).Count(kFly), 0);

  MoveTo(kBareX, kBareY);
  ASSERT_TRUE(PollUntil([&] { return Read(kCaptionEntryArea).Count(kPurple) == 0; }))
      << "the visited colour stayed after the pointer left";
  EXPECT_EQ(Read(kCaptionEntryArea).pixels, before.pixels);
}

TEST_F(Labels, ADoubleClickOpensTheTargetAndTheCaptionOnce) {
  Start();
  const Rect text = *Read(kCaptionEntryArea).InkBox(kFont);
  MoveOnto(text);
  // Lets the launcher handle the pointer's arrival before the first press.
  XSession::Settle(60);
  // Two full clicks about 60 milliseconds apart, close enough to count as a double click.
  for (int i = 0; i < 2; ++i) {
    x.Press(1);
    XSession::Settle(30);
    x.Release(1);
    XSession::Settle(30);
  }
  ASSERT_TRUE(PollUntil([&] { return OrderedOpens(run).size() >= 2; }));
  // Two opens are already logged here; the extra wait lets a third or fourth, caused by the second
  // click, show up.
  XSession::Settle(300);
  EXPECT_EQ(OrderedOpens(run).size(), 2u);
}

TEST_F(Labels, APressOnALabelNeverDragsAndAReleaseOffItIsNoClick) {
  Start();
  for (Rect area : {kTitleArea, kCaptionEntryArea}) {
    SCOPED_TRACE("label at " + std::to_string(area.x) + "," + std::to_string(area.y));
    MoveOnto(*Read(area).InkBox(kFont));
    XSession::Settle(60);
    x.Press(1);
    for (int step = 1; step <= 4; ++step) {
      // Drags across the bare picture at x 340, 330, 320 and 310, off the label, so the release
      // lands away from where the press began.
      MoveTo(kBareX - 10 * step, kBareY);
      XSession::Settle(30);
    }
    x.Release(1);
    XSession::Settle(200);
    // The full geometry is compared, so a change of size would fail too.
    EXPECT_EQ(x.Geometry(launcher), origin) << "the window moved";
  }
  EXPECT_TRUE(OrderedOpens(run).empty()) << "a release off the entry opened something";
}

TEST_F(Labels, AButtonHeldFromOneEntryNeitherClicksNorHighlightsAnother) {
  Start();
  const Rect first = *Read(kEntryArea).InkBox(kFont);
  const Rect second = *Read(kCaptionEntryArea).InkBox(kFont);
  MoveOnto(first);
  // The first entry has to be lit before the press, or its later loss of the colour would prove
  // nothing.
  ASSERT_TRUE(PollUntil([&] { return Read(kEntryArea).Count(kFly) > 0; }));

  x.Press(1);
  for (int step = 1; step <= 4; ++step) {
    // Moves down in quarters of the distance between the two texts. The last stop is second.y +
    // 10, inside the second entry, with the button still held.
    x.MovePointer(first.x + first.width / 2, first.y + (second.y - first.y) * step / 4 + 10);
    XSession::Settle(40);
  }
  EXPECT_TRUE(PollUntil([&] { return Read(kEntryArea).Count(kFly) == 0; }))
      << "the pressed entry kept its fly-by colour after the pointer left it";
  XSession::Settle(150);
  EXPECT_EQ(Read(kCaptionEntryArea).Count(kFly), 0) << "entered while the button was held";
  x.Release(1);
  XSession::Settle(200);
  EXPECT_EQ(Read(kCaptionEntryArea).Count(kFly), 0) << "entered when the button was released";
  EXPECT_TRUE(OrderedOpens(run).empty());

  // Parks the pointer outside both entries, so that the next move is a fresh entry with no button
  // held.
  MoveTo(kBareX, kBareY);
  XSession::Settle(100);
  MoveOnto(second);
  EXPECT_TRUE(PollUntil([&] { return Read(kCaptionEntryArea).Count(kFly) > 0; }))
      << "not entered after leaving and coming back";
}

TEST_F(Labels, TheLaterOfTwoOverlappingEntriesStaysOnTopAndTakesThePointer) {
  // The second starts 40 pixels into the first, on the same line.
  WriteMenu("[SETUP1]\nCAPTION=HHHHHH\nEXE=other.txt\nLEFT=20\nTOP=100\nFLY-COLOR=00FF00\n" +
            std::string(kLook) +
            "[SETUP2]\nCAPTION=IIIIII\nEXE=other.txt\nLEFT=60\nTOP=100\nFLY-COLOR=FFFF00\n" +
            std::regex_replace(kLook, std::regex("FONT-COLOR=FF0000"), "FONT-COLOR=0000FF"));
  Start();
  const ScreenArea before = Read(kEntryArea);
  ASSERT_TRUE(before.InkBox(kFont) && before.InkBox(kOtherFont));
  const Rect first = *before.InkBox(kFont), second = *before.InkBox(kOtherFont);
  // The first text's right edge must pass the second's left edge, otherwise the stacking checks
  // below would hold trivially.
  ASSERT_GT(first.x + first.width, second.x) << "no overlap";

  // Over the first alone: it changes colour and the second is still drawn over it.
  MoveTo(25, 115);
  // x = 25 lies between the first entry's LEFT of 20 and the second's of 60.
  ASSERT_TRUE(PollUntil([&] { return Read(kEntryArea).Count(kFont) == 0; }));
  ScreenArea hovered = Read(kEntryArea);
  EXPECT_EQ(hovered.InkBox(kOtherFont), second);
  // The box alone could match with pixels missing inside it; an equal count shows that the
  // repainted first entry covered none of the second's text.
  EXPECT_EQ(hovered.Count(kOtherFont), before.Count(kOtherFont));

  // In the overlap only the second is under the pointer.
  MoveTo(62, 115);
  // x = 62 is 2 pixels inside the second entry and still within the first one's text.
  ASSERT_TRUE(PollUntil([&] { return Read(kEntryArea).Count(kOtherFly) > 0; }));
  XSession::Settle(100);
  ScreenArea overlap = Read(kEntryArea);
  EXPECT_EQ(overlap.Count(kFly), 0) << "the first stayed entered";
  // The first is back in its font colour with as many visible pixels as at the start, so the
  // second covers it just as before.
  EXPECT_EQ(overlap.Count(kFont), before.Count(kFont));
  EXPECT_EQ(overlap.InkBox(kOtherFly), second);
}

TEST_F(Labels, EntriesShowTheHandCursorAndTheTitleTheArrow) {
  Start();
  MoveTo(kBareX, kBareY);
  XSession::Settle(100);
  // The cursor over the bare picture is the reference for the arrow; without XFixes there is
  // nothing to compare, so the test is skipped.
  std::optional<ShownCursor> bare = CursorShown(x);
  if (!bare) GTEST_SKIP() << "XFixes cannot tell the cursor here";

  MoveOnto(*Read(kEntryArea).InkBox(kShadow));
  ASSERT_TRUE(PollUntil([&] { return CursorShown(x) != bare; })) << "no other cursor over an entry";
  const ShownCursor hand = *CursorShown(x);
  // The theme's hand is named; the core font's fallback hand has no name.
  if (!hand.name.empty()) {
    EXPECT_EQ(hand.name, "pointer");
  }
  // The whole rectangle, not only the ink: just inside the next entry's top-left corner.
  MoveTo(21, 181);
  XSession::Settle(100);
  // Equality covers serial and name, so this must be the very cursor seen over the first entry.
  // The point is 1 pixel in from LEFT=20 and TOP=180.
  EXPECT_EQ(CursorShown(x), hand);

  MoveOnto(*Read(kTitleArea).InkBox(kFont));
  XSession::Settle(150);
  // The title has to show the same cursor as the bare picture, which also proves that the hand is
  // dropped on leaving an entry.
  EXPECT_EQ(CursorShown(x), bare);
}

}  // namespace
}  // namespace dubrel::e2e
