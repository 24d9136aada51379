// The launcher window's set-up from dubrel.ini: its order, its stop at the first failing
// step, and the handlers behind the labels.
#include "app/form1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "base/system.h"
#include "gui/application.h"
#include "support/bitmap_files.h"
#include "support/fake_backend.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeBackend;

class Form1Test : public ::testing::Test {
 protected:
  Form1Test() {
    // The launcher looks for dubrel.ini beside its executable, so this path must be set before the
    // form is created. No file called dubrel is written; the path alone is enough.
    backend.SetExecutablePath((folder_ / "dubrel").string());
    // One colour: the picture step succeeds and, having no outline, the whole window stays
    // clickable.
    folder_.Write("back.bmp", testing::RgbBmpFile(2, 2, [](int, int) { return 0x302010; }));
  }

  void WriteIni(const std::string& text) { folder_.Write("dubrel.ini", text); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // The main section with a picture that loads and an icon (the built-in one is not a
  // file, so a test that needs the icon step to pass names a real icon file).
  std::string Main(const std::string& more = "") const {
    return "[MAIN]\nIMAGE=" + Path("back.bmp") +
           "\nWIDTH=620\nHEIGHT=440\nICON=" + Path("icon.ico") + "\n" + more;
  }
  void WriteIcon() {
    // One 1 by 1 32-bit image: the header counts the colour and the mask rows.
    testing::TDibLayout layout;
    layout.height = 2;
    layout.bits_per_pixel = 32;
    testing::TBytes image = testing::InfoBytes(layout);
    image.insert(image.end(), {0x30, 0x20, 0x10, 0xFF, 0, 0, 0, 0});  // the pixel, the mask row
    folder_.Write("icon.ico", testing::IconFile({{1, 1, 0, image}}));
  }
  TForm1& Create() {
    application.SetTitle("安装引导");
    application.CreateForm(form);
    return *form;
  }
  std::vector<TRzURLLabel*> SetupLabels() const {
    std::vector<TRzURLLabel*> labels;
    const auto& controls = form->Controls();
    for (std::size_t i = 4; i < controls.size(); ++i) {
      labels.push_back(dynamic_cast<TRzURLLabel*>(controls[i]));
    }
    return labels;
  }
  void ClickAt(TPoint at) {
    IWindowEvents& events = backend.LastWindow().Events();
    events.MouseMove(0, at);
    events.MouseDown(TMouseButton::Left, ssLeft, at);
    events.MouseUp(TMouseButton::Left, 0, at);
  }
  // The system's own words for a missing file, without the line break or full stop.
  std::string MissingFileText() const {
    std::string text = ReadFileBytes(Path("absent"), 1, TOversize::Refuse).error;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
      text.pop_back();
    }
    // Windows' Chinese text ends in an ideographic full stop, before its line break.
    if (text.ends_with("\xE3\x80\x82")) text.resize(text.size() - 3);
    return text;
  }
  static TPoint Inside(const TControl& control) { return {control.Left() + 1, control.Top() + 1}; }

  // The order of these members matters: the application is built on the backend, so it is declared
  // after it and destroyed before it. The form pointer stays null until Create.
  testing::TScratchFolder folder_{"dubrel-form1"};
  FakeBackend backend;
  TApplication application{backend};
  TForm1* form = nullptr;
};

TEST_F(Form1Test, WithoutAFileThePictureStepFailsAndTheDesignedWindowRemains) {
  TForm1& window = Create();
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  // With no IMAGE value the extension is empty, which leaves just the dot in the brackets. The box
  // adds a full stop to messages ending in a letter, as the tests below show, but not after this
  // bracket.
  EXPECT_EQ(backend.ErrorBoxes()[0].text, "Unknown picture file extension (.)");  // ')' < '.'
  EXPECT_EQ(backend.ErrorBoxes()[0].caption, "安装引导");
  EXPECT_EQ(window.ClientWidth(), 605);
  EXPECT_EQ(window.ClientHeight(), 474);
  EXPECT_TRUE(window.Borderless());
  EXPECT_EQ(window.Color(), clBtnFace);
  EXPECT_EQ(window.rzlblTitle->Caption(), "rzlblTitle");
  EXPECT_EQ(window.rzlblBrowse->Caption(), "浏览");
  EXPECT_EQ(window.rzlblClose->Caption(), "退出");
  EXPECT_EQ(window.Controls().size(), 4u);
  EXPECT_EQ(application.Title(), "安装引导");
  EXPECT_EQ(window.Controls()[0], window.RzFormShape1);
  EXPECT_EQ(window.Controls()[1], window.rzlblClose);
  EXPECT_EQ(window.Controls()[2], window.rzlblBrowse);
  EXPECT_EQ(window.Controls()[3], window.rzlblTitle);
}

// WriteIcon is not called here, so the icon step is the one that fails. The picture and the size
// come before it and are kept; the title, the label sections and the entries come after it and are
// not applied.
TEST_F(Form1Test, AFailingIconKeepsTheStartUpTitleWithTheSizeApplied) {
  WriteIni(Main("TITLE=Menu\n") + "[TITLE]\nTEXT=Hello\n[SETUP1]\nCAPTION=One\n");
  TForm1& window = Create();
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes()[0].text,
            "Cannot open file \"" + Path("icon.ico") + "\". " + MissingFileText() + ".");
  EXPECT_EQ(backend.ErrorBoxes()[0].caption, "安装引导");
  EXPECT_EQ(window.ClientWidth(), 620);
  EXPECT_EQ(window.ClientHeight(), 440);
  EXPECT_EQ(window.RzFormShape1->Picture().Width(), 2);
  EXPECT_EQ(application.Title(), "安装引导");
  EXPECT_EQ(window.rzlblTitle->Caption(), "rzlblTitle");
  EXPECT_EQ(window.Controls().size(), 4u);
}

TEST_F(Form1Test, AppliesEverySectionInOrderWithTheFaceCarriedOver) {
  WriteIcon();
  // SETUP2 stands before SETUP1 to show that entries are built by number and not by their place in
  // the file. SETUP4 is absent, so SETUP5 is not reached. Sections without FONT-NAME take the face
  // of the section applied before them, in the order TITLE, BROWSE, EXIT, SETUP1 and onwards.
  WriteIni(Main("TITLE=Setup Menu\n") +
           "[TITLE]\nTEXT=Welcome\nLEFT=10\nTOP=-5\nSTYLE=259\nSHADOW-COLOR=102030\n"
           "FONT-NAME=Arial\nFONT-SIZE=20\nFONT-STYLE=bi\nFONT-COLOR=FF0000\n"
           "[BROWSE]\nLEFT=400\nTOP=380\nFLY-COLOR=00FF00\nSHADOW-DEPTH=0\n"
           "[EXIT]\nLEFT=500\nTOP=380\nFONT-NAME=Default\n"
           "[SETUP2]\nCAPTION=Second\nEXE=two.sh\nTOP=60\nFONT-NAME=楷体_GB2312\n"
           "[SETUP1]\nCAPTION=First\nEXE=setup one.exe\nTOP=30\nFLY-COLOR=0000FF\nFONT-SIZE=12\n"
           "[SETUP3]\nCAPTION=Third\n"
           "[SETUP5]\nCAPTION=Never\n");
  TForm1& window = Create();
  EXPECT_TRUE(backend.ErrorBoxes().empty());
  EXPECT_EQ(application.Title(), "Setup Menu");
  EXPECT_EQ(backend.LastWindow().Title(), "Setup Menu");

  TRzLabel& title = *window.rzlblTitle;
  EXPECT_EQ(title.Caption(), "Welcome");
  EXPECT_EQ(title.Left(), 10);
  EXPECT_EQ(title.Top(), -5);
  // The label keeps one byte of the style: 259 is 256 + 3, which leaves 3, the shadow style.
  EXPECT_EQ(title.TextStyle(), tsShadow);
  EXPECT_EQ(title.ShadowColor(), RgbToColor(0x10, 0x20, 0x30));
  // A section without SHADOW-DEPTH gets 1, not the label class's initial 2. The 0 given for Browse
  // below is kept as a real value.
  EXPECT_EQ(title.ShadowDepth(), 1);
  EXPECT_EQ(title.Font().Name(), "Arial");
  // Point sizes become negative pixel heights at 96 to the inch: 20 * 96 / 72 is 26.67, rounded to
  // 27. The first entry's size 12 gives exactly 16 in the same way.
  EXPECT_EQ(title.Font().Height(), -27);
  EXPECT_EQ(title.Font().Style(), TFontStyles(fsBold | fsItalic));
  EXPECT_EQ(title.Font().Color(), RgbToColor(255, 0, 0));
  EXPECT_EQ(title.Font().Charset(), TFontCharset::Default);
  EXPECT_FALSE(title.FlyByEnabled());

  TRzURLLabel& browse = *window.rzlblBrowse;
  EXPECT_EQ(browse.Caption(), "浏览");
  EXPECT_EQ(browse.Left(), 400);
  EXPECT_EQ(browse.ShadowDepth(), 0);
  EXPECT_EQ(browse.TextStyle(), tsNormal);
  EXPECT_EQ(browse.FlyByColor(), RgbToColor(0, 255, 0));
  EXPECT_EQ(browse.Font().Name(), "Arial");  // carried from TITLE
  EXPECT_EQ(browse.Font().Height(), 0);      // not carried
  EXPECT_EQ(browse.Font().Style(), 0u);
  // FONT-NAME=Default selects this face by name. It replaces the carried Arial and is itself
  // carried on to SETUP1.
  EXPECT_EQ(window.rzlblClose->Font().Name(), "MS Sans Serif");

  std::vector<TRzURLLabel*> setups = SetupLabels();
  ASSERT_EQ(setups.size(), 3u);
  EXPECT_EQ(setups[0]->Caption(), "First");
  EXPECT_EQ(setups[0]->Hint(), "setup one.exe");
  EXPECT_EQ(setups[0]->Font().Name(), "MS Sans Serif");  // EXIT's face, carried
  EXPECT_EQ(setups[0]->Font().Height(), -16);
  EXPECT_EQ(setups[0]->FlyByColor(), RgbToColor(0, 0, 255));
  EXPECT_TRUE(setups[0]->FlyByEnabled());
  EXPECT_TRUE(setups[0]->Transparent());
  EXPECT_EQ(setups[1]->Caption(), "Second");
  EXPECT_EQ(setups[1]->Font().Name(), "楷体_GB2312");
  EXPECT_EQ(setups[2]->Caption(), "Third");
  EXPECT_EQ(setups[2]->Font().Name(), "楷体_GB2312");
  EXPECT_EQ(setups[2]->Hint(), "");
  EXPECT_EQ(setups[2]->ShadowDepth(), 1);
}

// A SETUP1 heading with no keys counts as no entry, and the search stops there, so the complete
// SETUP2 after it yields no label.
TEST_F(Form1Test, AGapOrABareHeadingEndsTheEntries) {
  WriteIcon();
  WriteIni(Main() + "[SETUP1]\n[SETUP2]\nCAPTION=Unreached\n");
  Create();
  EXPECT_TRUE(SetupLabels().empty());
}

TEST_F(Form1Test, EachSystemTakesItsOwnTargetAndAnEmptyOneLeavesTheEntryOut) {
  WriteIcon();
  WriteIni(Main() +
           "[SETUP1]\nEXE=both.txt\n"
           "[SETUP2]\nEXE=setup.exe\nEXE-LINUX=setup/install.sh\n"
           "EXE-WINDOWS=setup\\install.exe\n"
           "[SETUP3]\nEXE=windows.exe\nEXE-LINUX=\n"
           "[SETUP4]\nEXE-WINDOWS=\nEXE=linux.sh\n"
           "[SETUP5]\nEXE=\nexe-linux=own.sh\nExe-Windows=own.exe\n"
           "[SETUP6]\nEXE=last.txt\n");
  TForm1& window = Create();
  const bool on_linux = ThisSystem() == TSystem::Linux;
  std::vector<std::pair<std::string, std::string>> expected = {{"SETUP1", "both.txt"}};
  expected.push_back({"SETUP2", on_linux ? "setup/install.sh" : "setup\\install.exe"});
  expected.push_back(on_linux ? std::pair<std::string, std::string>{"SETUP4", "linux.sh"}
                              : std::pair<std::string, std::string>{"SETUP3", "windows.exe"});
  expected.push_back({"SETUP5", on_linux ? "own.sh" : "own.exe"});
  expected.push_back({"SETUP6", "last.txt"});
  std::vector<std::pair<std::string, std::string>> shown;
  for (const TForm1::TSetupEntry& entry : window.SetupEntries()) {
    shown.push_back({entry.section, entry.label->Hint()});
    // The keyboard walks the entries shown, with no gap for the one left out.
    EXPECT_EQ(entry.label->TabOrder(), int(shown.size()) - 1) << entry.section;
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(SetupLabels().size(), expected.size());
}

TEST_F(Form1Test, HandlersOpenTargetsAndTheExecutableFolder) {
  WriteIcon();
  WriteIni(Main() +
           "[SETUP1]\nCAPTION=Go\nEXE= ./run me \nLEFT=20\nTOP=20\n"
           "[BROWSE]\nLEFT=300\nTOP=300\n");
  TForm1& window = Create();
  ASSERT_TRUE(backend.ErrorBoxes().empty());
  ClickAt(Inside(*SetupLabels()[0]));
  ClickAt(Inside(*window.rzlblBrowse));
  std::vector<TShellRequest> expected = {
      {"open", "./run me", "", false},  // the reader trims the value; the handler nothing
      {"Open", "Go", "", true},
      {"open", Path("dubrel").substr(0, Path("dubrel").size() - 6), "", false},
      {"Open", "浏览", "", true},
  };
  EXPECT_EQ(backend.RecordingShell().Requests(), expected);
}

// Written on Windows, opened where a plain ISO 9660 mount lowercased every name.
class WindowsMenuTest : public Form1Test {
 protected:
  // The old working folder is saved before it is changed, and the destructor restores it. That
  // happens before the base fixture's scratch folder is destroyed, so the process is not left
  // standing in it.
  WindowsMenuTest() : saved_(fs::current_path()) {
    WriteIcon();
    fs::create_directories(folder_ / "pics");
    // With the picture moved here, IMAGE=PICS\BACK.BMP can load only if both its separator and its
    // letter case are resolved.
    fs::rename(folder_ / "back.bmp", folder_ / "pics/back.bmp");
    fs::create_directories(folder_ / "setup");
    std::ofstream(folder_ / "setup/install.sh") << "#!/bin/sh\n";
    std::ofstream(folder_ / "readme.txt") << "read me\n";
    fs::current_path(folder_.Path());
  }
  ~WindowsMenuTest() override { fs::current_path(saved_); }
  // Only where "/" alone separates does the launcher resolve such paths itself.
  bool ResolvesItself() const { return !IsPathSeparator('\\'); }

  fs::path saved_;
};

TEST_F(WindowsMenuTest, PicturesTargetsAndCaptionsResolveInAnyLetterCase) {
  WriteIni(
      "[MAIN]\nIMAGE=PICS\\BACK.BMP\nWIDTH=620\nHEIGHT=440\nICON=Icon.ICO\nTITLE=Menu\n"
      "[SETUP1]\nCAPTION=README.TXT\nEXE=.\\SETUP\\Install.sh\nLEFT=20\nTOP=20\n"
      "[SETUP2]\nCAPTION=Nothing here\nEXE=http://Example.COM/A\\B\nLEFT=20\nTOP=60\n");
  Create();
  ASSERT_TRUE(backend.ErrorBoxes().empty()) << backend.ErrorBoxes()[0].text;
  EXPECT_EQ(form->RzFormShape1->Picture().Width(), 2);
  EXPECT_EQ(application.Title(), "Menu");  // the icon step passed too
  ClickAt(Inside(*SetupLabels()[0]));
  ClickAt(Inside(*SetupLabels()[1]));
  std::vector<TShellRequest> expected = {
      {"open", ResolvesItself() ? "./setup/install.sh" : ".\\SETUP\\Install.sh", "", false},
      {"Open", ResolvesItself() ? "readme.txt" : "README.TXT", "", true},
      {"open", "http://Example.COM/A\\B", "", false},
      {"Open", "Nothing here", "", true},
  };
  EXPECT_EQ(backend.RecordingShell().Requests(), expected);
}

// The picture resolves, but the icon lies in the folder above pics and is not found. The message
// must name the path from the ini file, not a form changed by the resolving.
TEST_F(WindowsMenuTest, ErrorsShowThePathAsWritten) {
  WriteIni("[MAIN]\nIMAGE=PICS\\BACK.BMP\nICON=PICS\\Icon.ICO\n");
  Create();
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes()[0].text,
            "Cannot open file \"" + Path("PICS\\Icon.ICO") + "\". " + MissingFileText() + ".");
}

TEST_F(Form1Test, ARefusedTargetShowsTheActionErrorAndSkipsTheFollowUp) {
  WriteIcon();
  WriteIni(Main("TITLE=Menu\n") + "[SETUP1]\nCAPTION=Go\nEXE=missing\nLEFT=20\nTOP=20\n");
  Create();
  // The refusal stays in force for later requests, so both clicks below fail. The second click
  // also shows that the loop goes on after an error box.
  backend.RecordingShell().Fail(std::generic_category().message(ENOENT));
  // Through the message loop, which is where errors leaving a click are caught.
  backend.Post([&] { ClickAt(Inside(*SetupLabels()[0])); });
  backend.Post([&] { ClickAt(Inside(*SetupLabels()[0])); });
  application.Run();
  ASSERT_EQ(backend.ErrorBoxes().size(), 2u);
  EXPECT_EQ(backend.ErrorBoxes()[0].text, "ShellExecute: No such file or directory.");
  EXPECT_EQ(backend.ErrorBoxes()[0].caption, "Menu");
  // The handler's exception leaves the label's Click before FollowLink is reached, so each click
  // makes one request where a successful one makes two.
  EXPECT_EQ(backend.RecordingShell().Requests().size(), 2u);  // no follow-up after either
}

// A LANGUAGE entry sets the menu up again from that language's variant, opening nothing;
// the window stays where it is and the keyboard stays on the entry of the same section.
TEST_F(Form1Test, ALanguageEntrySetsTheMenuUpAgainInThatLanguage) {
  WriteIcon();
  WriteIni(Main("TITLE=Menu\n") +
           "[TITLE]\nTEXT=Setup\n"
           "[SETUP1]\nCAPTION=English\nLANGUAGE=en\nLEFT=20\nTOP=20\n"
           "[SETUP2]\nCAPTION=中文\nLANGUAGE=zz-CN\nLEFT=20\nTOP=60\n"
           "[SETUP3]\nCAPTION=Install\nEXE=install.sh\nLEFT=20\nTOP=100\n");
  // zz is no language: no test system picks the variant at start; zz-CN falls back to it.
  folder_.Write("dubrel.zz.ini",
                "[MAIN]\nTITLE=菜单\nWIDTH=500\n[TITLE]\nTEXT=安装\n[SETUP3]\nCAPTION=安装程序\n");
  TForm1& window = Create();
  window.Show();
  window.SetBounds(30, 40, window.Width(), window.Height());
  auto captions = [&] {
    std::vector<std::string> shown = {window.rzlblTitle->Caption()};
    for (const TForm1::TSetupEntry& entry : window.SetupEntries()) {
      shown.push_back(entry.label->Caption());
    }
    return shown;
  };
  ASSERT_EQ(captions(), (std::vector<std::string>{"Setup", "English", "中文", "Install"}));
  window.SetFocusedControl(window.SetupEntries()[1].label);

  std::vector<std::string> in_chinese;
  int width_in_chinese = 0;
  std::string title_in_chinese;
  bool focused_in_chinese = false;
  backend.Post([&] { ClickAt(Inside(*SetupLabels()[1])); });
  backend.Post([&] {
    in_chinese = captions();
    width_in_chinese = window.Width();
    title_in_chinese = application.Title();
    focused_in_chinese = window.FocusedControl() == window.SetupEntries()[1].label;
  });
  // A language with no file of its own is the base file alone.
  backend.Post([&] { ClickAt(Inside(*SetupLabels()[0])); });
  backend.Post([&] { application.Terminate(); });
  application.Run();
  EXPECT_EQ(in_chinese, (std::vector<std::string>{"安装", "English", "中文", "安装程序"}));
  EXPECT_EQ(title_in_chinese, "菜单");
  EXPECT_EQ(width_in_chinese, 500);
  EXPECT_TRUE(focused_in_chinese);
  EXPECT_EQ(captions(), (std::vector<std::string>{"Setup", "English", "中文", "Install"}));
  EXPECT_EQ(window.Width(), 620);
  EXPECT_EQ(window.Height(), 440);
  EXPECT_EQ(window.Left(), 30);
  EXPECT_EQ(window.Top(), 40);
  EXPECT_EQ(SetupLabels().size(), 3u);
  EXPECT_TRUE(backend.RecordingShell().Requests().empty());  // no target, no follow-up
  EXPECT_TRUE(backend.ErrorBoxes().empty());
  // The keyboard walks the new entries, then Browse and Exit, as at the start.
  std::vector<TControl*> keyboard;
  for (const TForm1::TSetupEntry& entry : window.SetupEntries()) keyboard.push_back(entry.label);
  keyboard.insert(keyboard.end(), {window.rzlblBrowse, window.rzlblClose});
  EXPECT_EQ(window.KeyboardOrder(), keyboard);
}

TEST_F(Form1Test, ExitEndsTheLoopAtOnce) {
  WriteIcon();
  WriteIni(Main() + "[EXIT]\nLEFT=40\nTOP=40\n");
  TForm1& window = Create();
  backend.Post([&] { ClickAt(Inside(*window.rzlblClose)); });
  backend.Post([] { FAIL() << "a message after the quit message ran"; });
  application.Run();
  EXPECT_TRUE(backend.QuitPosted());
  // The quit ends the loop before the second posted function runs, and that function is still
  // waiting in the queue.
  EXPECT_TRUE(backend.PendingMessages() == 1u);
}

// The keyboard, with the menu's three entries kinds: set-up entries, Browse and Exit.
class Form1KeyboardTest : public Form1Test {
 protected:
  TForm1& CreateMenu() {
    WriteIcon();
    WriteIni(Main() +
             "[BROWSE]\nLEFT=300\nTOP=300\nFLY-COLOR=00FF00\n[EXIT]\nLEFT=400\nTOP=300\n"
             "[SETUP1]\nCAPTION=One\nEXE=one.sh\nTOP=20\nFONT-COLOR=0000FF\nFLY-COLOR=FF0000\n"
             "[SETUP2]\nCAPTION=&Two\nEXE=two.sh\nTOP=60\n"
             "[SETUP3]\nCAPTION=安装(&I)\nEXE=three.sh\nTOP=100\n");
    return Create();
  }
  void Press(TKey key, TShiftState shift = 0, char32_t character = 0) {
    backend.LastWindow().Events().KeyDown({key, shift, character});
  }
  std::vector<TControl*> Expected() {
    std::vector<TRzURLLabel*> setups = SetupLabels();
    return {setups[0], setups[1], setups[2], form->rzlblBrowse, form->rzlblClose};
  }
};

TEST_F(Form1KeyboardTest, KeysWalkSetupEntriesThenBrowseThenExitAndWrap) {
  TForm1& window = CreateMenu();
  ASSERT_TRUE(backend.ErrorBoxes().empty());
  const std::vector<TControl*> entries = Expected();
  EXPECT_EQ(window.KeyboardOrder(), entries);
  EXPECT_EQ(window.FocusedControl(), nullptr);

  struct Step {
    TKey key;
    TShiftState shift;
    int focused;  // index into the entries
  };
  // From nothing focused: forward starts at the first, backward at the last.
  const std::vector<std::vector<Step>> walks = {
      {{TKey::Tab, 0, 0},
       {TKey::Tab, 0, 1},
       {TKey::Down, 0, 2},
       {TKey::Tab, 0, 3},
       {TKey::Tab, 0, 4},
       {TKey::Tab, 0, 0},
       {TKey::Up, 0, 4},
       {TKey::Tab, ssShift, 3}},
      {{TKey::Tab, ssShift, 4}},
      {{TKey::Up, 0, 4}, {TKey::Home, 0, 0}, {TKey::End, 0, 4}, {TKey::Down, 0, 0}},
      {{TKey::End, 0, 4}, {TKey::Tab, ssCtrl, 4}, {TKey::Left, 0, 4}},
  };
  for (const auto& walk : walks) {
    window.SetFocusedControl(nullptr);
    for (const Step& step : walk) {
      Press(step.key, step.shift);
      EXPECT_EQ(window.FocusedControl(), entries[std::size_t(step.focused)])
          << "walk of " << walk.size() << ", at key " << int(step.key);
    }
  }
}

TEST_F(Form1KeyboardTest, TheFocusedEntryShowsItsFlyByColourAndTellsOfEachChange) {
  TForm1& window = CreateMenu();
  TRzURLLabel& first = *SetupLabels()[0];
  int changes = 0;
  window.OnFocusChange = [&](TObject&) { ++changes; };
  Press(TKey::Tab);
  EXPECT_EQ(first.Font().Color(), RgbToColor(255, 0, 0));
  Press(TKey::Tab);
  // Losing the focus brings back the entry's FONT-COLOR. The fly-by colour had replaced it in the
  // font itself, so the label has to remember it in the meantime.
  EXPECT_EQ(first.Font().Color(), RgbToColor(0, 0, 255));
  EXPECT_EQ(SetupLabels()[1]->Font().Color(), SetupLabels()[1]->FlyByColor());
  Press(TKey::Home);
  Press(TKey::Home);  // no change, no notice
  // The two Tabs and the first Home each move the focus, which makes three. The second Home finds
  // the first entry already focused.
  EXPECT_EQ(changes, 3);
}

TEST_F(Form1KeyboardTest, PointingMovesAFocusButNeverStartsOne) {
  TForm1& window = CreateMenu();
  IWindowEvents& events = backend.LastWindow().Events();
  TRzURLLabel& first = *SetupLabels()[0];
  TRzURLLabel& browse = *window.rzlblBrowse;
  const TColor browse_own = browse.Font().Color();

  // Mouse alone: fly-by while over the entry, its own colour after, and no focus.
  events.MouseMove(0, Inside(browse));
  // No message loop runs in this test, so it asks the window itself to look again at what lies
  // under the pointer after each move.
  window.CheckMouseControl();
  events.MouseMove(0, {590, 5});
  window.CheckMouseControl();
  EXPECT_EQ(window.FocusedControl(), nullptr);
  EXPECT_EQ(browse.Font().Color(), browse_own);

  // From here an entry has the focus, so the same pointer move that changed nothing above now
  // takes the focus to Browse, and the first entry returns to its own blue.
  Press(TKey::Tab);
  events.MouseMove(0, Inside(browse));
  window.CheckMouseControl();
  EXPECT_EQ(window.FocusedControl(), &browse);
  EXPECT_EQ(first.Font().Color(), RgbToColor(0, 0, 255));
  // The focus stays when the pointer leaves, and so does its colour.
  events.MouseMove(0, {590, 5});
  window.CheckMouseControl();
  EXPECT_EQ(window.FocusedControl(), &browse);
  EXPECT_EQ(browse.Font().Color(), RgbToColor(0, 255, 0));
  // The title is no entry.
  events.MouseMove(0, Inside(*window.rzlblTitle));
  window.CheckMouseControl();
  EXPECT_EQ(window.FocusedControl(), &browse);
}

TEST_F(Form1KeyboardTest, EnterSpaceAndMnemonicsActivateAsAClickDoes) {
  TForm1& window = CreateMenu();
  ClickAt(Inside(*SetupLabels()[0]));
  const std::vector<TShellRequest> clicked = backend.RecordingShell().Requests();
  ASSERT_EQ(clicked.size(), 2u);  // the handler and the follow-up

  const struct {
    TKey key;
    TShiftState shift;
    char32_t character;
  } activations[] = {{TKey::Enter, 0, 0}, {TKey::Space, 0, U' '}};
  for (const auto& activation : activations) {
    window.SetFocusedControl(nullptr);
    Press(activation.key, activation.shift, activation.character);  // nothing focused
    Press(TKey::Tab);
    Press(activation.key, activation.shift, activation.character);
  }
  std::vector<TShellRequest> expected = clicked;
  expected.insert(expected.end(), clicked.begin(), clicked.end());
  expected.insert(expected.end(), clicked.begin(), clicked.end());
  EXPECT_EQ(backend.RecordingShell().Requests(), expected);

  const std::size_t before = backend.RecordingShell().Requests().size();
  Press(TKey::Other, 0, U't');      // a letter alone does nothing
  Press(TKey::Other, ssAlt, U'x');  // nor a letter no entry has
  EXPECT_EQ(backend.RecordingShell().Requests().size(), before);
  Press(TKey::Other, ssAlt, U't');
  Press(TKey::Other, ssAlt, U'i');
  ASSERT_EQ(backend.RecordingShell().Requests().size(), before + 4);
  EXPECT_EQ(backend.RecordingShell().Requests()[before].file, "two.sh");
  EXPECT_EQ(backend.RecordingShell().Requests()[before + 2].file, "three.sh");
  EXPECT_EQ(window.FocusedControl(), SetupLabels()[2]);
}

TEST_F(Form1KeyboardTest, ARefusedTargetByKeyShowsTheSameErrorAsByClick) {
  CreateMenu();
  backend.RecordingShell().Fail(std::generic_category().message(ENOENT));
  // The steps are posted one by one, so the error raised by the click ends that message alone and
  // the two key presses still run.
  backend.Post([&] { ClickAt(Inside(*SetupLabels()[0])); });
  backend.Post([&] { Press(TKey::Tab); });
  backend.Post([&] { Press(TKey::Enter); });
  application.Run();
  ASSERT_EQ(backend.ErrorBoxes().size(), 2u);
  EXPECT_EQ(backend.ErrorBoxes()[1].text, backend.ErrorBoxes()[0].text);
  EXPECT_EQ(backend.RecordingShell().Requests().size(), 2u);
}

TEST_F(Form1KeyboardTest, EscapeEndsTheLoopAsExitDoes) {
  CreateMenu();
  backend.Post([&] { Press(TKey::Escape, ssCtrl); });
  backend.Post([&] { Press(TKey::Escape); });
  // Posted last, so it would run, and fail the test, if Escape left the loop going.
  backend.Post([] { FAIL() << "a message after the quit message ran"; });
  application.Run();
  EXPECT_TRUE(backend.QuitPosted());
  EXPECT_TRUE(backend.RecordingShell().Requests().empty());
}

// What assistive tools are given: the title, then the entries as the keyboard walks them.
TEST_F(Form1KeyboardTest, AccessibleItemsAreTheTitleThenTheEntriesInKeyboardOrder) {
  TForm1& window = CreateMenu();
  IAccessibleContent* content = backend.LastWindow().AccessibleContent();
  ASSERT_NE(content, nullptr);
  const std::vector<TControl*> entries = Expected();
  using R = TAccessibleRole;
  // The menu has no TITLE section, so a completed set-up leaves the title empty. Names are the
  // captions as drawn, without the & of the mnemonic, and descriptions are the hints, which hold
  // the EXE values. Browse and Exit have no hint.
  const std::vector<std::tuple<R, std::string, std::string, TControl*>> expected = {
      {R::Label, "", "", window.rzlblTitle},
      {R::PushButton, "One", "one.sh", entries[0]},
      {R::PushButton, "Two", "two.sh", entries[1]},
      {R::PushButton, "安装(I)", "three.sh", entries[2]},
      {R::PushButton, "浏览", "", entries[3]},
      {R::PushButton, "退出", "", entries[4]}};
  std::vector<TAccessibleItem> items = content->AccessibleItems();
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& [role, name, description, control] = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].role, role);
    EXPECT_EQ(items[i].name, name);
    EXPECT_EQ(items[i].description, description);
    EXPECT_EQ(items[i].bounds, control->BoundsRect());
    EXPECT_EQ(items[i].clickable, role == R::PushButton);
    // The window has not been shown yet, so neither the visible nor the showing state is expected
    // until Show is called below.
    EXPECT_EQ(items[i].states, asEnabled | (role == R::PushButton ? asFocusable : 0u));
  }
  window.Show();
  EXPECT_EQ(content->AccessibleItems()[1].states & (asVisible | asShowing), asVisible | asShowing);

  // A tool moves the focus to entries only, and hears of it as of the keyboard's moves.
  content->AccessibleFocus(0);
  EXPECT_EQ(window.FocusedControl(), nullptr);
  content->AccessibleFocus(3);
  EXPECT_EQ(window.FocusedControl(), entries[2]);
  Press(TKey::Tab);
  // One notice comes from the tool's own move to item 3 and one from the Tab, which goes on to
  // Browse, item 4.
  EXPECT_EQ(backend.LastWindow().AccessibleChanges(),
            std::vector<TAccessibleChange>(2, TAccessibleChange::Focus));
  items = content->AccessibleItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ((items[i].states & asFocused) != 0, i == 4) << i;
  }

  // A click by index is the entry's click; an index the list no longer has does nothing.
  content->AccessibleClick(2);
  const std::size_t requests = backend.RecordingShell().Requests().size();
  ASSERT_GE(requests, 1u);  // the link label's follow-up may come after it, as after a click
  EXPECT_EQ(backend.RecordingShell().Requests()[0].file, "two.sh");
  // The size is the first index past the end, so this also checks the bound itself. Item 5,
  // clicked next, is Exit.
  content->AccessibleClick(items.size());
  EXPECT_EQ(backend.RecordingShell().Requests().size(), requests);
  content->AccessibleClick(5);
  EXPECT_TRUE(backend.QuitPosted());
}

}  // namespace
}  // namespace dubrel
