// dubrel-check as a menu author runs it: the findings for faulty menus, the exit status,
// JSON, the rendering against the real launcher's window, and no window system needed.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "png_writer.h"
#include "window_support.h"
#include "x_session.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using shaped::Pixels;

// What one run of the checker left behind. RunCheck fills it once the process has ended, so both
// texts are complete when a test looks at them.
struct CheckRun {
  // The checker's exit status, or -1 when it did not exit by itself, for instance when a signal
  // ended it. The tests expect 0, 1 or 2, so a crash cannot pass for a result.
  int status = -1;
  std::string out;
  std::string err;
};

// Reads the whole file in binary, so that no byte is changed on the way. A file that cannot be
// opened gives an empty string and no error, so a test that needs the file to exist has to check
// that on its own.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the checker in the folder with no display at all: it must need none.
CheckRun RunCheck(const fs::path& folder, const std::vector<std::string>& args,
                  const char* locale = nullptr, const char* search_path = nullptr) {
  // The child opens these two after its chdir, so the folder has to be an absolute path: a
  // relative "a" would then be looked up as "a/a". The files lie beside the menu under the same
  // names for each run, so a later run in the folder replaces them.
  const fs::path out = folder / ".check-out", err = folder / ".check-err";
  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves with _exit and not exit, so that it neither flushes output buffers copied
    // from the test process nor runs that process's exit handlers. Status 127 is none of the
    // values the tests expect, so a failed preparation shows up as a wrong status.
    if (chdir(folder.c_str()) != 0) _exit(127);
    unsetenv("DISPLAY");
    // LC_ALL overrides LANG and the other LC_ variables, so one setting fixes the whole locale.
    // With a null pointer the child keeps what the test process has.
    if (locale) setenv("LC_ALL", locale, 1);
    // Replacing PATH does not change which checker is started, because execv takes a path and
    // searches nothing. It changes only what the checker itself finds there.
    if (search_path) setenv("PATH", search_path, 1);
    // Mode "w" empties the file first, so the output of an earlier run in the same folder cannot
    // mix with this one. The redirection outlives execv, since the new program inherits
    // descriptors 1 and 2.
    std::FILE* out_file = std::freopen(out.c_str(), "w", stdout);
    std::FILE* err_file = std::freopen(err.c_str(), "w", stderr);
    if (!out_file || !err_file) _exit(127);
    // The first element is the program's own name, as argv[0] should be, and a null pointer has to
    // end the list. execv wants non-const pointers but does not write to the strings, hence the
    // casts. They point into args, which stays alive until the process image is replaced.
    std::vector<char*> argv{const_cast<char*>(DUBREL_CHECK_EXE)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(DUBREL_CHECK_EXE, argv.data());
    // Reached only when execv fails, since on success it does not return. Without this line the
    // child would run on as a second copy of the test program.
    _exit(127);
  }
  int status = 0;
  // The wait has to come before the two files are read below, or the texts could be cut short. It
  // also collects the ended child.
  waitpid(pid, &status, 0);
  // WEXITSTATUS means something only when WIFEXITED holds, so it is asked for only then and an end
  // by signal becomes -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

// Splits at newlines and drops them. A newline at the very end adds no empty element, so "a\nb\n"
// gives two lines and an empty text gives none; an empty line in the middle is kept. Callers that
// use front() or an index have to check the size first.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// '*' stands for any run of characters, for the parts that depend on the fonts installed.
bool Matches(const std::string& pattern, const std::string& text) {
  // Works on the first star and leaves the later ones to the recursion. Without a star the two
  // texts must be equal, so a pattern is matched against the whole line and not searched for in
  // it.
  std::size_t star = pattern.find('*');
  if (star == std::string::npos) return pattern == text;
  // The part before the star has to stand at the start of the text. A text shorter than that part
  // compares as different and is refused here, so the loop below can start at star without passing
  // the end.
  if (text.compare(0, star, pattern, 0, star) != 0) return false;
  // Tries each length the star could cover, from nothing up to the whole rest; at == text.size()
  // is included so that a star at the end of a pattern can match. For "(300,30 to *): it" the loop
  // moves on until the remainder begins with "): it" and fits to its end.
  for (std::size_t at = star; at <= text.size(); ++at) {
    if (Matches(pattern.substr(star + 1), text.substr(at))) return true;
  }
  return false;
}

// A menu with no fault: a 200 by 100 picture keyed magenta (its bottom-left pixel) with a
// keyed block at the top right, an icon, the three designed labels and one entry.
const char kCleanMenu[] =
    "[MAIN]\n"                 // 1
    "IMAGE=back.bmp\n"         // 2
    "WIDTH=200\n"              // 3
    "HEIGHT=100\n"             // 4
    "ICON=icon.ico\n"          // 5
    "TITLE=Menu\n"             // 6
    "[TITLE]\n"                // 7
    "TEXT=Title\n"             // 8
    "LEFT=10\n"                // 9
    "TOP=5\n"                  // 10
    "FONT-NAME=DejaVu Sans\n"  // 11
    "FONT-SIZE=8\n"            // 12
    "FONT-COLOR=FFFFFF\n"      // 13
    "[BROWSE]\n"               // 14
    "LEFT=100\n"               // 15
    "TOP=70\n"                 // 16
    "[EXIT]\n"                 // 17
    "LEFT=150\n"               // 18
    "TOP=70\n"                 // 19
    "[SETUP1]\n"               // 20
    "CAPTION=One\n"            // 21
    "EXE=one.txt\n"            // 22
    "LEFT=10\n"                // 23
    "TOP=30\n";                // 24

// Draws back.bmp for the clean menu. Fill takes x, y, width and height, so the first block covers
// columns 0 to 4 of rows 95 to 99 and with them the bottom-left pixel, which sets the key colour.
// The second covers columns 150 to 199 of rows 0 to 39. Tests for the outline, the fringe and the
// rendering rely on these positions.
Pixels Background(bool stray_key_pixels) {
  Pixels picture(200, 100, 0x204080);
  picture.Fill({0, 95, 5, 5}, shaped::kMagenta);
  picture.Fill({150, 0, 50, 40}, shaped::kMagenta);
  // The spots are kept apart so that they count separately. The expected finding speaks of 3 spots
  // of at most 4 pixels, the first at 50,50, which are those of 1, 2 and 4 pixels; the spot of six
  // has to stay out of that count.
  if (stray_key_pixels) {
    // A single pixel, a pair and a spot of four; the keyed corner and block are meant.
    picture.At(50, 50) = shaped::kMagenta;
    picture.Fill({60, 50, 2, 1}, shaped::kMagenta);
    picture.Fill({70, 60, 2, 2}, shaped::kMagenta);
    picture.Fill({100, 20, 3, 2}, shaped::kMagenta);  // six pixels: a cut-out on purpose
  }
  return picture;
}

// Lays out the files the menus refer to, both good targets and the near misses that the fault
// cases need. It writes no dubrel.ini, so each test adds its own menu afterwards. Adding a file
// here can change findings elsewhere, because a missing target may be answered with "did you mean"
// and the name of a similar file.
void WriteCleanFiles(LauncherRun& run, bool stray_key_pixels = false) {
  run.WriteFile("back.bmp", shaped::BmpFile(Background(stray_key_pixels)));
  run.WriteFile("icon.ico",
                shaped::IcoFile(Pixels(16, 16, 0x00C000), std::vector<std::uint8_t>(256, 1)));
  // The last argument sets this file apart from sub/run below, which has the same content but is
  // written without it. Both are expected to be taken for Linux programs.
  run.WriteFile("one.sh", "#!/bin/sh\n", true);
  run.WriteFile("one.txt", "read me\n");
  run.WriteFile("setup.exe", "MZ");
  run.WriteFile("sub/run", "#!/bin/sh\n");
  // The literal is split because a hex escape takes in all hex digits that follow it. Written as
  // one piece, the E would become part of the number and the first byte would no longer be 0x7f.
  run.WriteFile("sub/elf",
                "\x7f"
                "ELF");
  run.WriteFile("sub/two.txt", "read me too\n");
}

// The clean menu with lines replaced (by their numbers) and lines added at the end.
std::string Edited(const std::map<int, std::string>& replaced, const std::string& appended = "") {
  // Keys are the line numbers in the margin of kCleanMenu, from 1 to 24; a key outside that range
  // is ignored without a word. The result has a newline after each line, even when a replacement
  // is only ";".
  std::vector<std::string> lines = Lines(kCleanMenu);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto found = replaced.find(int(i) + 1);
    text += (found != replaced.end() ? found->second : lines[i]) + "\n";
  }
  return text + appended;
}

// One faulty menu and the whole output it must give. The test compares line by line and in order,
// so a finding too many fails a case just as a missing one does.
struct FaultCase {
  // Becomes the last part of the test's name, so it has to be unique within its suite and made of
  // letters and digits, as GoogleTest requires.
  const char* name;
  std::string menu;
  std::vector<std::string> expected;  // every line of the output, "{dir}" the menu's folder
  // 1 as soon as the output holds an error, 0 when there are only warnings and notes.
  int status;
  // Handed to WriteCleanFiles, since this fault lies in the picture and not in the menu's text. It
  // comes last and has a default so that the other cases can leave it out.
  bool stray_key_pixels = false;
};

// GoogleTest finds this by its name and argument type and uses it when it prints a parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own: each case builds a new LauncherRun in the test body. Two suites below
// feed it, one with separate faults and one with a menu that joins many.
class FaultyMenuTest : public ::testing::TestWithParam<FaultCase> {};

// The baseline for the other tests: nearly all of them start from this menu and these files. When
// this one fails, look here first, as the findings it shows will also turn up in the exact outputs
// expected elsewhere.
TEST(CheckTest, CleanMenuHasNoFinding) {
  LauncherRun run;
  WriteCleanFiles(run);
  run.WriteIni(kCleanMenu);
  // Every way of naming the current folder names the file the same.
  for (const char* folder : {".", "./", ""}) {
    CheckRun result = RunCheck(run.Folder(), {folder});
    EXPECT_EQ(result.out, "dubrel.ini: 0 errors, 0 warnings\n") << '"' << folder << '"';
    EXPECT_EQ(result.status, 0);
  }
}

TEST_P(FaultyMenuTest, ReportsTheFaultOnItsLine) {
  const FaultCase& c = GetParam();
  LauncherRun run;
  WriteCleanFiles(run, c.stray_key_pixels);
  run.WriteIni(c.menu);
  CheckRun result = RunCheck(run.Folder(), {"."});
  std::vector<std::string> lines = Lines(result.out);
  // Has to stop the test on a mismatch, because the loop indexes c.expected with positions from
  // the output. The message prints the full output, which shows which finding is missing or new.
  ASSERT_EQ(lines.size(), c.expected.size()) << result.out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string pattern = c.expected[i];
    // Fills in the folder, which differs from run to run. The path is made canonical because the
    // checker's message carries it with links resolved, and 5 is the length of "{dir}". Only the
    // first occurrence in a line is replaced.
    if (auto at = pattern.find("{dir}"); at != std::string::npos) {
      pattern.replace(at, 5, fs::canonical(run.Folder()).string());
    }
    EXPECT_TRUE(Matches(pattern, lines[i]))
        << "line " << i + 1 << ": " << lines[i] << "\n expected: " << pattern;
  }
  EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    OneFaultEach, FaultyMenuTest,
    ::testing::Values(
        FaultCase{"PictureFails",
                  Edited({{2, "IMAGE=none.bmp"}}),
                  {"dubrel.ini:2: error: the picture does not load (Cannot open file "
                   "\"{dir}/none.bmp\". No such file or directory): the set-up stops here, so "
                   "the window size, the icon, the title, the title label, Browse, Exit and 1 "
                   "setup entry are never applied",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        FaultCase{"NoPicture",
                  Edited({{2, "IMAGE="}}),
                  {"dubrel.ini:2: error: the picture does not load (*): the set-up stops here, so "
                   "the window size, the icon, the title, the title label, Browse, Exit and 1 "
                   "setup entry are never applied",
                   "dubrel.ini:2: note: MAIN names no IMAGE, and the set-up cannot go on "
                   "without a picture",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        // The misspelt heading is why the picture fails, so it comes first; the icon the set-up
        // never reaches is no error of its own.
        FaultCase{"MisspeltMainHeading",
                  Edited({{1, "[Mian]"}, {5, "ICON=none.ico"}}),
                  {"dubrel.ini:1: warning: unknown section [Mian]: did you mean [MAIN]?",
                   "dubrel.ini: warning: MAIN has no TITLE: the task bar shows the program with "
                   "no title",
                   "dubrel.ini: error: the picture does not load (*): the set-up stops here, so "
                   "the window size, the icon, the title, the title label, Browse, Exit and 1 "
                   "setup entry are never applied",
                   "dubrel.ini: note: MAIN names no IMAGE, and the set-up cannot go on without a "
                   "picture",
                   "dubrel.ini: 1 error, 2 warnings"},
                  1},
        FaultCase{"PictureAndIconFail",
                  Edited({{2, "IMAGE=none.bmp"}, {5, "ICON=none.ico"}}),
                  {"dubrel.ini:2: error: the picture does not load (*): the set-up stops here, so "
                   "the window size, the icon, the title, the title label, Browse, Exit and 1 "
                   "setup entry are never applied",
                   "dubrel.ini:2: note: the icon on line 5 would not load either (Cannot open "
                   "file \"{dir}/none.ico\". No such file or directory)",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        FaultCase{"IconFails",
                  Edited({{5, "ICON=one.sh"}}),
                  {"dubrel.ini:5: error: the icon does not load (*): the set-up stops here, so "
                   "the title, the title label, Browse, Exit and 1 setup entry are never applied",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        FaultCase{"TargetMissing",
                  Edited({{22, "EXE=two.txt"}}),
                  {"dubrel.ini:22: error: the target \"two.txt\" does not exist: a click on SETUP1 "
                   "fails",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        FaultCase{"TargetMisspelt",
                  Edited({{22, "EXE=sub/tow.txt"}}),
                  {"dubrel.ini:22: error: the target \"sub/tow.txt\" does not exist: a click on "
                   "SETUP1 fails",
                   "dubrel.ini:22: note: did you mean \"sub/two.txt\"?",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        FaultCase{"TargetEmpty",
                  Edited({{22, "EXE="}}),
                  {"dubrel.ini:22: error: EXE is empty: a click on the entry fails",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        // The launcher never reads EXE beside both systems' keys, an empty one among them;
        // beside one of them it still does on the other system.
        FaultCase{"TargetEmptyBesideSystemTargets",
                  Edited({{22, "EXE="}}, "EXE-LINUX=one.sh\nexe-windows=setup.exe\n") +
                      "[SETUP2]\nEXE=\nEXE-LINUX=\nEXE-WINDOWS=setup.exe\nTOP=60\n"
                      "[SETUP3]\nEXE=\nEXE-LINUX=one.sh\nTOP=90\n",
                  {"dubrel.ini:22: warning: EXE is empty: the launcher opens EXE-LINUX and "
                   "EXE-WINDOWS in its place, but readers that know only EXE show an entry whose "
                   "click fails",
                   "dubrel.ini:28: warning: EXE is empty: the launcher opens EXE-LINUX and "
                   "EXE-WINDOWS in its place, but readers that know only EXE show an entry whose "
                   "click fails",
                   "dubrel.ini:33: error: EXE is empty: a click on the entry fails on Windows",
                   "dubrel.ini: 1 error, 2 warnings"},
                  1},
        FaultCase{"TargetOnlyCaseBlindWithBackslash",
                  Edited({{22, "EXE=SUB\\Two.TXT"}}),
                  {"dubrel.ini:22: note: EXE \"SUB\\Two.TXT\" names \"sub/two.txt\" only when "
                   "letter case is ignored or \"\\\" read as \"/\": the launcher finds it, tools "
                   "that match case exactly do not",
                   "dubrel.ini: 0 errors, 0 warnings"},
                  0},
        FaultCase{"WindowsProgramOnly",
                  Edited({{22, "EXE=setup.exe"}}),
                  {"dubrel.ini:22: warning: \"setup.exe\" is a Windows program: on Linux a "
                   "click on SETUP1 does not run it",
                   "dubrel.ini:22: note: give SETUP1 an EXE-LINUX, or an empty EXE-LINUX to "
                   "leave the entry out on Linux",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"LinuxProgramOnly",
                  Edited({{22, "EXE=one.sh"}}),
                  {"dubrel.ini:22: warning: \"one.sh\" is a Linux program: on Windows a click "
                   "on SETUP1 does not run it",
                   "dubrel.ini:22: note: give SETUP1 an EXE-WINDOWS, or an empty EXE-WINDOWS "
                   "to leave the entry out on Windows",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        // Known by its first bytes, with no extension to tell; EXE still serves Linux alone.
        FaultCase{
            "LinuxProgramForWindows",
            Edited({{22, "EXE=sub/run"}}, "EXE-LINUX=one.sh\n") + "[SETUP2]\nEXE=sub/elf\nTOP=60\n",
            {"dubrel.ini:22: warning: \"sub/run\" is a Linux program: on Windows a click "
             "on SETUP1 does not run it",
             "dubrel.ini:22: note: give SETUP1 an EXE-WINDOWS, or an empty EXE-WINDOWS "
             "to leave the entry out on Windows",
             "dubrel.ini:27: warning: \"sub/elf\" is a Linux program: on Windows a click "
             "on SETUP2 does not run it",
             "dubrel.ini:27: note: give SETUP2 an EXE-WINDOWS, or an empty EXE-WINDOWS "
             "to leave the entry out on Windows",
             "dubrel.ini: 0 errors, 2 warnings"},
            0},
        // Each system's own target, one left out on Linux, and the other system's names that
        // only its own PATH or disks hold.
        FaultCase{"TargetPerSystem",
                  Edited({{22, "EXE=setup.exe"}}, "EXE-LINUX=one.sh\n") +
                      "[SETUP2]\nEXE=C:\\Tools\\setup.exe\nEXE-LINUX=\nTOP=60\n"
                      "[SETUP3]\nEXE-WINDOWS=notepad.exe\nEXE=sub/two.txt\nTOP=90\n",
                  {"dubrel.ini: 0 errors, 0 warnings"},
                  0},
        // What a Linux click opens rather than starts gets no terminal; programs, a name on
        // PATH and an entry left out on Linux are as they should be.
        FaultCase{"TerminalForNoProgram",
                  Edited({{22, "EXE=one.txt\nTERMINAL=1"}}) +
                      "[SETUP2]\nEXE=sub\nTERMINAL=1\nLEFT=10\nTOP=50\n"
                      "[SETUP3]\nEXE=https://example.org/\nTERMINAL=1\nLEFT=10\nTOP=70\n"
                      "[SETUP4]\nEXE=setup.exe\nEXE-LINUX=sub/run\nTERMINAL=1\nLEFT=60\nTOP=50\n"
                      "[SETUP5]\nEXE=sh\nEXE-WINDOWS=setup.exe\nTERMINAL=1\nLEFT=60\nTOP=70\n"
                      "[SETUP6]\nEXE=setup.exe\nEXE-LINUX=\nTERMINAL=1\n"
                      "[SETUP7]\nEXE-LINUX=setup.exe\nTERMINAL=2\nEXE-WINDOWS=setup.exe\n"
                      "LEFT=110\nTOP=50\n",
                  {"dubrel.ini:23: warning: TERMINAL=1 does nothing: on Linux a click on SETUP1 "
                   "opens \"one.txt\", a document, as it would without the key",
                   "dubrel.ini:28: warning: TERMINAL=1 does nothing: on Linux a click on SETUP2 "
                   "opens \"sub\", a folder, as it would without the key",
                   "dubrel.ini:33: warning: TERMINAL=1 does nothing: on Linux a click on SETUP3 "
                   "opens \"https://example.org/\", an address, as it would without the key",
                   "dubrel.ini:54: warning: TERMINAL=2 does nothing: on Linux a click on SETUP7 "
                   "opens \"setup.exe\", a Windows program, as it would without the key",
                   "dubrel.ini: 0 errors, 4 warnings"},
                  0},
        FaultCase{"SystemTargetsMissing",
                  Edited({{22, "EXE-LINUX=lost.sh"}}, "EXE-WINDOWS=SUB\\gone.exe\n"),
                  {"dubrel.ini:22: error: the target \"lost.sh\" does not exist: a click on "
                   "SETUP1 fails on Linux",
                   "dubrel.ini:25: error: the target \"SUB\\gone.exe\" does not exist: a "
                   "click on SETUP1 fails on Windows",
                   "dubrel.ini: 2 errors, 0 warnings"},
                  1},
        FaultCase{"PictureOnlyCaseBlind",
                  Edited({{2, "IMAGE=Back.BMP"}}),
                  {"dubrel.ini:2: note: IMAGE \"Back.BMP\" names \"back.bmp\" only when letter "
                   "case is ignored or \"\\\" read as \"/\": the launcher finds it, tools that "
                   "match case exactly do not",
                   "dubrel.ini: 0 errors, 0 warnings"},
                  0},
        FaultCase{"MisspeltKey",
                  Edited({{13, "FONT-COLOUR=FFFFFF"}}),
                  {"dubrel.ini:13: warning: unknown key FONT-COLOUR in [TITLE]: did you mean "
                   "FONT-COLOR?",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"KeyOfAnotherSection",
                  Edited({{13, "FLY-COLOR=FFFFFF"}}),
                  {"dubrel.ini:13: warning: FLY-COLOR is not read in [TITLE], only in BROWSE, "
                   "EXIT and SETUPn",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"MisspeltSection",
                  kCleanMenu + std::string("[SETUP 2]\nCAPTION=x\n"),
                  {"dubrel.ini:25: warning: unknown section [SETUP 2]: did you mean [SETUP2]?",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"GapInTheNumbering",
                  kCleanMenu + std::string("[SETUP3]\nCAPTION=Three\nEXE=one.sh\nTOP=50\n"),
                  {"dubrel.ini:25: warning: SETUP3 and after are never read: SETUP2 is missing",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"BareHeadingEndsTheList",
                  kCleanMenu + std::string("[SETUP2]\n[SETUP3]\nCAPTION=Three\n"),
                  {"dubrel.ini:26: warning: SETUP3 and after are never read: SETUP2 has no key",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"IntegerWithUnit",
                  Edited({{24, "TOP=30px"}}),
                  {"dubrel.ini:23: warning: SETUP1 overlaps the title label (line 9): SETUP1 is "
                   "drawn on top and takes the clicks",
                   "dubrel.ini:24: warning: TOP=30px is not an integer: it becomes the default 0",
                   "dubrel.ini: 0 errors, 2 warnings"},
                  0},
        FaultCase{"ColourWithHash",
                  Edited({{13, "FONT-COLOR=#FF8000"}}),
                  {"dubrel.ini:13: warning: FONT-COLOR=#FF8000 is not a colour RRGGBB: it "
                   "becomes 000000",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"StyleWord",
                  Edited({{13, "FONT-STYLE=bold"}}),
                  {"dubrel.ini:13: warning: FONT-STYLE=bold: only the letters B, I and U count, "
                   "so it becomes B",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"TextStyleOutOfRange",
                  kCleanMenu + std::string("STYLE=259\nSHADOW-DEPTH=4\n"
                                           "STYLE=4\n"),
                  {"dubrel.ini:25: warning: STYLE=259: only its low 8 bits count, so it acts as 3",
                   "dubrel.ini:27: warning: STYLE is repeated in [SETUP1]: the first, on line 25, "
                   "wins",
                   "dubrel.ini: 0 errors, 2 warnings"},
                  0},
        FaultCase{
            "NoExitSection",
            Edited({{17, ";"}, {18, ";"}, {19, ";"}}),
            {"dubrel.ini: warning: there is no [EXIT] with a key: Exit stands at 0,0 in black",
             "dubrel.ini:9: warning: the title label overlaps Exit: the title label is drawn "
             "on top and takes the clicks",
             "dubrel.ini: 0 errors, 2 warnings"},
            0},
        FaultCase{"ZeroWidth",
                  Edited({{3, "WIDTH=0"}}),
                  {"dubrel.ini:3: error: WIDTH=0: the window is 0 pixels wide, so the launcher "
                   "shows only the error box \"the menu's window has no size\"",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        FaultCase{"WidthWithUnit",
                  Edited({{3, "WIDTH=400px"}}),
                  {"dubrel.ini:3: error: WIDTH=400px is not an integer: the window is 0 pixels "
                   "wide, so the launcher shows only the error box \"the menu's window has no "
                   "size\"",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        FaultCase{"NoHeight",
                  Edited({{4, ";"}}),
                  {"dubrel.ini:1: error: MAIN has no HEIGHT: the window is 0 pixels tall, so the "
                   "launcher shows only the error box \"the menu's window has no size\"",
                   "dubrel.ini: 1 error, 0 warnings"},
                  1},
        FaultCase{"LabelOutsideTheWindow",
                  Edited({{23, "LEFT=300"}}),
                  {"dubrel.ini:23: warning: SETUP1 lies outside the 200 by 100 window (300,30 to "
                   "*): it cannot be seen or clicked",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"LabelOutsideTheOutline",
                  Edited({{23, "LEFT=160"}, {24, "TOP=10"}}),
                  {"dubrel.ini:23: warning: SETUP1 lies wholly outside the picture's outline "
                   "(160,10 to *): it cannot be seen or clicked",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"CaptionClipped",
                  Edited({{23, "LEFT=190"}}),
                  {"dubrel.ini:23: warning: SETUP1's caption is clipped by the window's edge "
                   "(190,30 to *)",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"FaceNotInstalled",
                  Edited({{11, "FONT-NAME=No Such Face"}}),
                  {"dubrel.ini:11: warning: the face \"No Such Face\" is not installed: it is "
                   "drawn as \"*\"",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0},
        FaultCase{"StrayKeyPixels",
                  kCleanMenu,
                  {"dubrel.ini:2: warning: the key colour (the bottom-left pixel's) also stands "
                   "inside the picture in 3 spots of at most 4 pixels, the first at 50,50: each "
                   "is a hole in the window",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0,
                  true},
        FaultCase{"StrayLine",
                  kCleanMenu + std::string("LEFT 20\n"),
                  {"dubrel.ini:25: warning: neither a heading nor NAME=VALUE: the line is ignored",
                   "dubrel.ini: 0 errors, 1 warning"},
                  0}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Entries at one spot: each is reported once, with the first few it covers, and beyond ten
// such findings the rest are counted in one.
TEST(CheckTest, OverlapsAreReportedOncePerLabelAndSummarised) {
  LauncherRun run;
  WriteCleanFiles(run);
  std::string entries;
  for (int n = 2; n <= 40; ++n) {
    entries += "[SETUP" + std::to_string(n) + "]\nCAPTION=One\nEXE=one.txt\nLEFT=10\nTOP=30\n";
  }
  run.WriteIni(kCleanMenu + entries);
  CheckRun result = RunCheck(run.Folder(), {"."});
  std::vector<std::string> lines = Lines(result.out);
  // SETUP2 to SETUP40 make 39 overlapping labels. Ten are reported singly, one line stands for the
  // other 29, and the count line makes twelve. The assertion also guards the fixed indexes below.
  ASSERT_EQ(lines.size(), 12u) << result.out;
  EXPECT_EQ(lines[0],
            "dubrel.ini:28: warning: SETUP2 overlaps SETUP1 (line 23): SETUP2 is drawn "
            "on top and takes the clicks");
  // Three covered labels are still named in full, so "and" stands before the last of them.
  EXPECT_EQ(lines[2],
            "dubrel.ini:38: warning: SETUP4 overlaps SETUP1 (line 23), SETUP2 (line 28) "
            "and SETUP3 (line 33): SETUP4 is drawn on top and takes the clicks");
  // SETUP11 covers the ten entries before it: three are named and the other 7 counted, which keeps
  // the line short however many labels lie at one spot.
  EXPECT_EQ(lines[9],
            "dubrel.ini:73: warning: SETUP11 overlaps SETUP1 (line 23), SETUP2 (line "
            "28), SETUP3 (line 33) and 7 more: SETUP11 is drawn on top and takes the "
            "clicks");
  EXPECT_EQ(lines[10],
            "dubrel.ini:78: warning: and 29 more labels from SETUP12 on overlap labels "
            "drawn before them");
  // The collecting line counts as one warning, so the total is 10 + 1 and not 39.
  EXPECT_EQ(lines[11], "dubrel.ini: 0 errors, 11 warnings");
}

// The numbers in the margin are the ones the case below expects, so a line put in here shifts them
// all. The faults also act on each other: TOP=30px reads as 0, which is why SETUP1 is reported at
// 300,0, and SETUP3 gets no finding about a missing target because the list ends at the absent
// SETUP2.
const char kEveryFaultMenu[] =
    "[MAIN]\n"                  // 1  no TITLE
    "IMAGE=back.bmp\n"          // 2  stray key pixels
    "WIDTH=200\n"               // 3
    "HEIGHT=100\n"              // 4
    "ICON=Icon.ICO\n"           // 5  only case-blind
    "[TITLE]\n"                 // 6
    "TEXT=Title\n"              // 7
    "LEFT=10\n"                 // 8
    "TOP=5\n"                   // 9
    "FONT-NAME=No Such Face\n"  // 10
    "FONT-COLOUR=FFFFFF\n"      // 11
    "FONT-STYLE=bold\n"         // 12
    "[BROWSE]\n"                // 13
    "LEFT=100\n"                // 14
    "TOP=70\n"                  // 15
    "FLY-COLOR=#FFD24A\n"       // 16
    "[EXIT]\n"                  // 17
    "LEFT=150\n"                // 18
    "TOP=70\n"                  // 19
    "LEFT=5\n"                  // 20
    "[SETUP1]\n"                // 21
    "CAPTION=One\n"             // 22
    "EXE=missing.sh\n"          // 23
    "LEFT=300\n"                // 24
    "TOP=30px\n"                // 25
    "STYLE=4\n"                 // 26
    "[SETUP 2]\n"               // 27
    "CAPTION=x\n"               // 28
    "[SETUP3]\n"                // 29
    "CAPTION=Three\n"           // 30
    "garbage\n";                // 31

INSTANTIATE_TEST_SUITE_P(
    All, FaultyMenuTest,
    ::testing::Values(FaultCase{
        "EveryFaultAtOnce",
        kEveryFaultMenu,
        {"dubrel.ini:1: warning: MAIN has no TITLE: the task bar shows the program with no title",
         "dubrel.ini:2: warning: the key colour (the bottom-left pixel's) also stands inside the "
         "picture in 3 spots of at most 4 pixels, the first at 50,50: each is a hole in the "
         "window",
         "dubrel.ini:5: note: ICON \"Icon.ICO\" names \"icon.ico\" only when letter case is "
         "ignored or \"\\\" read as \"/\": the launcher finds it, tools that match case exactly "
         "do not",
         "dubrel.ini:10: warning: the face \"No Such Face\" is not installed: it is drawn as \"*\"",
         "dubrel.ini:11: warning: unknown key FONT-COLOUR in [TITLE]: did you mean FONT-COLOR?",
         "dubrel.ini:12: warning: FONT-STYLE=bold: only the letters B, I and U count, so it "
         "becomes B",
         "dubrel.ini:16: warning: FLY-COLOR=#FFD24A is not a colour RRGGBB: it becomes 000000",
         "dubrel.ini:20: warning: LEFT is repeated in [EXIT]: the first, on line 18, wins",
         "dubrel.ini:23: error: the target \"missing.sh\" does not exist: a click on SETUP1 fails",
         "dubrel.ini:24: warning: SETUP1 lies outside the 200 by 100 window (300,0 to *): it "
         "cannot be seen or clicked",
         "dubrel.ini:25: warning: TOP=30px is not an integer: it becomes the default 0",
         "dubrel.ini:26: warning: STYLE=4 is no text style (0 to 3): it draws as plain text",
         "dubrel.ini:27: warning: unknown section [SETUP 2]: did you mean [SETUP2]?",
         "dubrel.ini:29: warning: SETUP3 and after are never read: SETUP2 is missing",
         "dubrel.ini:31: warning: neither a heading nor NAME=VALUE: the line is ignored",
         "dubrel.ini: 1 error, 13 warnings"},
        1,
        true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Names that match only when case is ignored work in the launcher: notes, not warnings, and
// all of them on one line unless asked for each, so that the faults stand out.
TEST(CheckTest, CaseBlindNamesAreOneNoteUnlessVerbose) {
  LauncherRun run;
  WriteCleanFiles(run);
  run.WriteIni(Edited({{2, "IMAGE=Back.BMP"}, {5, "ICON=ICON.ico"}, {22, "EXE=gone.sh"}}));
  // The whole text is compared, which also fixes the place of the collected note: after the
  // findings that have a line and before the totals.
  EXPECT_EQ(RunCheck(run.Folder(), {"."}).out,
            "dubrel.ini:22: error: the target \"gone.sh\" does not exist: a click on SETUP1 fails\n"
            "dubrel.ini:22: note: did you mean \"one.sh\"?\n"
            "dubrel.ini: note: 2 names match files only when letter case is ignored or \"\\\" "
            "read as \"/\" (lines 2 and 5): the launcher finds them; --verbose shows each\n"
            "dubrel.ini: 1 error, 0 warnings\n");
  std::vector<std::string> verbose = Lines(RunCheck(run.Folder(), {"--verbose", "."}).out);
  ASSERT_EQ(verbose.size(), 5u);
  // rfind with position 0 can match only at the start, so a result of 0 means that the line begins
  // with this text. The rest of the message is covered by the PictureOnlyCaseBlind case.
  EXPECT_EQ(verbose[0].rfind("dubrel.ini:2: note: IMAGE \"Back.BMP\" names \"back.bmp\"", 0), 0u);
  EXPECT_EQ(verbose[1].rfind("dubrel.ini:5: note: ICON \"ICON.ico\" names \"icon.ico\"", 0), 0u);
  // JSON lists each note even without --verbose, since a program that reads it can filter on the
  // severity itself.
  EXPECT_NE(RunCheck(run.Folder(), {"--json", "."}).out.find("\"line\": 5, \"severity\": \"note\""),
            std::string::npos);
}

// Saved as UTF-16 without its byte-order mark, the menu reads as a NUL after every letter:
// the likely cause comes first, before what it leads to.
TEST(CheckTest, Utf16WithoutAByteOrderMarkIsNamedFirst) {
  LauncherRun run;
  WriteCleanFiles(run);
  std::string utf16;
  // Braces make a string of exactly two characters, the letter and a NUL; parentheses would take
  // the letter's code as a count. The menu is plain ASCII, so this is its correct little-endian
  // UTF-16 form.
  for (char c : std::string(kCleanMenu)) utf16 += std::string{c, '\0'};
  run.WriteIni(utf16);
  std::vector<std::string> lines = Lines(RunCheck(run.Folder(), {"."}).out);
  // Only the first line is pinned down. The keys that cannot be read lead to more findings after
  // it, whose number does not matter here as long as there are some.
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines.front(),
            "dubrel.ini: warning: the file has a NUL every other byte, so it is likely UTF-16 "
            "without a byte-order mark: the launcher ends each line at the first NUL and reads no "
            "keys; save it as UTF-8, or as UTF-16 with a byte-order mark");
  // With its mark the same text is a clean menu.
  run.WriteIni("\xFF\xFE" + utf16);
  // The two bytes FF FE are the mark of little-endian UTF-16, which fits the letter-then-NUL order
  // built above.
  EXPECT_EQ(RunCheck(run.Folder(), {"."}).out, "dubrel.ini: 0 errors, 0 warnings\n");
}

// Drawn anti-aliased, the picture's outline has a rim of blends with the key colour, which
// shows round the window on any desktop; a few such pixels are the drawing's own.
TEST(CheckTest, AnAntiAliasedEdgeIsAFringe) {
  LauncherRun run;
  WriteCleanFiles(run);
  run.WriteIni(kCleanMenu);
  // Starts from the same picture that WriteCleanFiles wrote and then overwrites the file, so the
  // rim is the only difference from the clean menu.
  Pixels picture = Background(false);
  // The strips cover column 149 for rows 0 to 40 and row 40 for columns 149 to 199. Beside the
  // block lie 40 pixels of the first and 50 of the second, which makes the 90 in the finding. The
  // pixel at 149,40 belongs to both strips, touches the block only at a corner and is not in that
  // number.
  picture.Fill({149, 0, 1, 41}, 0xE020E0);   // left of the keyed block
  picture.Fill({149, 40, 51, 1}, 0xE020E0);  // below it
  run.WriteFile("back.bmp", shaped::BmpFile(picture));
  EXPECT_EQ(RunCheck(run.Folder(), {"."}).out,
            "dubrel.ini:2: warning: the picture's edge has 90 pixels close to the key colour; draw "
            "it without anti-aliasing against the key colour\n"
            "dubrel.ini:2: note: smoothed edges blend into the key colour, and the blend shows "
            "round the window on every desktop\n"
            "dubrel.ini: 0 errors, 1 warning\n");
  // The picture is built anew so that the first rim is gone. Ten pixels of the same colour in the
  // same place must then give no finding, which sets a lower bound for what counts as a fringe.
  picture = Background(false);
  picture.Fill({149, 0, 1, 10}, 0xE020E0);
  run.WriteFile("back.bmp", shaped::BmpFile(picture));
  EXPECT_EQ(RunCheck(run.Folder(), {"."}).out, "dubrel.ini: 0 errors, 0 warnings\n");
}

// Each language variant is checked as its readers see it: its own faults and those its values
// cause, on its lines; what the menu file causes for everyone is told once, for the menu file.
TEST(CheckTest, LanguageVariantsAreCheckedOnTheirOwnLines) {
  LauncherRun run;
  WriteCleanFiles(run);
  run.WriteIni(Edited({},
                      "[SETUP2]\nCAPTION=Deutsch\nLANGUAGE=de\nLEFT=10\nTOP=50\n"
                      "[SETUP3]\nCAPTION=Français\nLANGUAGE=fr-CA\nLEFT=60\nTOP=50\n"));
  run.WriteFile("dubrel.de.ini",
                "[MAIN]\n"                                                   // 1
                "TITEL=Menü\n"                                               // 2
                "[SETUP1]\n"                                                 // 3
                "CAPTION=Eine viel zu lange Beschriftung für das Fenster\n"  // 4
                "EXE=fehlt.txt\n"                                            // 5
                "FLY-COLOR=FFD24A\n");                                       // 6
  EXPECT_EQ(
      RunCheck(run.Folder(), {"."}).out,
      "dubrel.ini:32: warning: SETUP3 switches to \"fr-CA\", but there is no dubrel.fr-ca.ini "
      "nor dubrel.fr.ini beside the menu: the switch shows the menu file alone\n"
      "dubrel.de.ini:2: warning: unknown key TITEL in [MAIN]: did you mean TITLE?\n"
      "dubrel.de.ini:4: warning: SETUP1's caption is clipped by the window's edge "
      "(10,30 to 268,44)\n"
      "dubrel.de.ini:5: error: the target \"fehlt.txt\" does not exist: a click on SETUP1 "
      "fails\n"
      "dubrel.de.ini:6: warning: dubrel.ini has no FLY-COLOR in [SETUP1]: readers of other "
      "languages get its default instead\n"
      "dubrel.ini: 1 error, 4 warnings\n");
  // As a reader of German sees it: the variant's findings alone beside the menu file's.
  CheckRun german = RunCheck(run.Folder(), {"--lang", "de_DE.UTF-8", "--render", "de.png", "."});
  EXPECT_EQ(german.status, 1);
  EXPECT_NE(german.out.find("dubrel.de.ini:5: error"), std::string::npos) << german.out;
  // The picture is written although the menu has an error and the status is 1: a fault in a target
  // does not stop the rendering.
  EXPECT_TRUE(fs::exists(run.Folder() / "de.png"));
}

// Nothing is written into the folder, so all keys are missing as well and may bring findings of
// their own. That is why only the first line, which names the cause, is compared.
TEST(CheckTest, MissingMenuFileIsAnError) {
  LauncherRun run;
  CheckRun result = RunCheck(run.Folder(), {"."});
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "dubrel.ini: error: cannot read ./dubrel.ini: No such file or "
            "directory; every key reads as missing");
  EXPECT_EQ(result.status, 1);
}

TEST(CheckTest, JsonListsTheFindingsAndTheSummaryGoesToStandardError) {
  LauncherRun run;
  WriteCleanFiles(run);
  // The quote inside the target shows whether text from the menu is escaped; written as it is, it
  // would end the JSON string early.
  run.WriteIni(Edited({{22, "EXE=two\".sh"}}));
  CheckRun result = RunCheck(run.Folder(), {"--json", "."});
  // Standard output must hold the array and nothing else, so that it can be passed straight to a
  // JSON reader. "key" names the section and the key, joined by a slash.
  EXPECT_EQ(result.out,
            "[\n {\"file\": \"dubrel.ini\", \"line\": 22, \"severity\": \"error\", \"message\": "
            "\"the target \\\"two\\\".sh\\\" does not exist: a click on SETUP1 fails\", \"key\": "
            "\"SETUP1/EXE\"}\n]\n");
  EXPECT_EQ(result.err, "dubrel.ini: 1 error, 0 warnings\n");
  EXPECT_EQ(result.status, 1);
}

// JSON is UTF-8 whatever the locale: a menu written on a Chinese system, checked where the
// locale keeps its bytes as they are, still gives valid text.
TEST(CheckTest, JsonIsUtf8InEveryLocale) {
  LauncherRun run;
  WriteCleanFiles(run);
  // The four bytes are the two characters of the expected text in the GBK encoding, and they are
  // not valid UTF-8. The output has to hold the converted characters, not these bytes.
  run.WriteIni(Edited({{22, "EXE=\xB0\xB2\xD7\xB0.sh"}}));
  // The last argument sets LC_ALL to the C locale, so the conversion cannot lean on a UTF-8 locale
  // of the machine running the tests.
  CheckRun result = RunCheck(run.Folder(), {"--json", "."}, "C");
  EXPECT_NE(result.out.find("\"the target \\\"安装.sh\\\" does not exist"), std::string::npos)
      << result.out;
}

// A menu's text must not drive the terminal: clipboard (OSC 52), title (OSC 0), clearing
// (CSI 2J), bell, backspace and the 8-bit CSI show as escapes; so does a byte of the
// folder's name that begins no character. (A carriage return ends the menu's line.)
TEST(CheckTest, TextOutputShowsControlCharactersAsEscapes) {
  LauncherRun run;
  WriteCleanFiles(run);
  // The byte 0xFF occurs nowhere in valid UTF-8, so it cannot be read as part of a character.
  const std::string folder = "menu\xff";
  // C2 9B is the UTF-8 form of U+009B, the 8-bit CSI. The literal is split after it because the 1
  // that follows is a hex digit and would otherwise be drawn into the escape.
  run.WriteFile(folder + "/dubrel.ini",
                Edited({{22,
                         "EXE=\x1b]52;c;aGk=\x07\x1b]0;t\x1b\\\x1b[2J\b\xc2\x9b"
                         "1m\x7f.sh"}}));
  for (const char* locale : {"C.UTF-8", "C"}) {
    // --from "." makes relative paths count from the folder that holds the picture and the icon,
    // so the odd target is the only fault and two lines of output are enough.
    CheckRun result = RunCheck(run.Folder(), {"--from", ".", folder}, locale);
    std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    // The folder's odd byte shows as the replacement character in the C locale and as an escape in
    // the UTF-8 one. The s suffix matters: it makes the comparison one of text, where two plain
    // literals would compare addresses.
    const std::string shown_folder = locale == "C"s ? "menu\xef\xbf\xbd" : "menu\\xff";
    // U+009B takes two bytes in the menu but shows as the single escape \x9b, so the expected text
    // follows characters here and not bytes.
    EXPECT_EQ(lines[0], shown_folder +
                            "/dubrel.ini:22: error: the target \"\\x1b]52;c;aGk=\\x07\\x1b]0;t"
                            "\\x1b\\\\x1b[2J\\x08\\x9b"
                            "1m\\x7f.sh\" does not exist: a click on "
                            "SETUP1 fails")
        << locale;
    EXPECT_EQ(lines[1], shown_folder + "/dubrel.ini: 1 error, 0 warnings") << locale;
  }
}

// A medium's launcher starts in the medium's folder, so paths count from the menu's folder
// unless --from names where the launcher starts; findings name the menu as seen from here.
TEST(CheckTest, RelativePathsCountFromTheMenusFolderOrFrom) {
  LauncherRun run;
  WriteCleanFiles(run);
  // two.txt exists in menu and in sub but not in the folder above them, so whether the target is
  // found tells which folder the checker counted from.
  run.WriteFile("menu/dubrel.ini", Edited({{22, "EXE=two.txt"}}));
  run.WriteFile("menu/two.txt", "read me too\n");
  // Both start folders get the picture and the icon, so that a run from either can differ only in
  // the target.
  for (const char* folder : {"menu", "sub"}) {
    run.CopyFile(run.Folder() / "back.bmp", folder + "/back.bmp"s);
    run.CopyFile(run.Folder() / "icon.ico", folder + "/icon.ico"s);
  }
  // Without --from the start folder is the menu's own. The note in brackets appears because that
  // is not the folder the checker was called in.
  EXPECT_EQ(RunCheck(run.Folder(), {"menu"}).out,
            "menu/dubrel.ini: 0 errors, 0 warnings (relative paths count from menu)\n");
  EXPECT_EQ(RunCheck(run.Folder(), {"--from", "sub", "menu"}).out,
            "menu/dubrel.ini: 0 errors, 0 warnings (relative paths count from sub)\n");
  // With the start folder set to the current one, two.txt is missing and the bracketed note is
  // gone. The rendering asked for in the same call must still be made.
  CheckRun from_here = RunCheck(run.Folder(), {"--from", ".", "--render", "out.png", "menu"});
  EXPECT_EQ(from_here.out,
            "menu/dubrel.ini:22: error: the target \"two.txt\" does not exist: a click on SETUP1 "
            "fails\n"
            "menu/dubrel.ini: 1 error, 0 warnings\n");
  // Here the start folder is menu while the output name is given from the current folder, the case
  // in which a file could end up in the wrong place.
  EXPECT_EQ(RunCheck(run.Folder(), {"--render", "out2.png", "menu"}).status, 0);
  // The rendering lands where it was asked for from here, not in the start folder.
  EXPECT_TRUE(fs::exists(run.Folder() / "out.png"));
  // Were the name taken from the start folder, the file would be menu/out2.png and this check
  // would fail.
  EXPECT_TRUE(fs::exists(run.Folder() / "out2.png"));
}

// A bare name that is nowhere here counts only as a program a click would start from PATH.
TEST(CheckTest, ABareTargetOnPathMustBeAProgram) {
  LauncherRun run;
  WriteCleanFiles(run);
  // Both files have the same content and a name with .sh, and only this one is written with the
  // last argument set. The difference in the result therefore cannot come from the name or the
  // first bytes.
  run.WriteFile("bin/on-path.sh", "#!/bin/sh\n", true);
  run.WriteFile("bin/not-a-program.sh", "#!/bin/sh\n");
  run.WriteIni(Edited({{22, "EXE=on-path.sh"}},
                      "[SETUP2]\nCAPTION=Two\nEXE=not-a-program.sh\nLEFT=10\nTOP=50\n"));
  // PATH is replaced by this one folder, so no program of the machine can answer to either name.
  // The path is absolute because a relative entry in PATH would depend on the folder the checker
  // stands in.
  const std::string bin = (fs::canonical(run.Folder()) / "bin").string();
  CheckRun result = RunCheck(run.Folder(), {"."}, nullptr, bin.c_str());
  // Only SETUP2 is reported: SETUP1's target is not in the menu's folder either, but PATH leads to
  // it.
  EXPECT_EQ(result.out,
            "dubrel.ini:27: error: the target \"not-a-program.sh\" does not exist: a click on "
            "SETUP2 fails\n"
            "dubrel.ini: 1 error, 0 warnings\n");
}

// Status 2 stands for a call that could not be carried out, apart from 1 for a menu with errors,
// so a script can tell the two. The menu is clean, so a status of 1 cannot get in the way.
TEST(CheckTest, UsageFaultsExitWithTwo) {
  LauncherRun run;
  WriteCleanFiles(run);
  run.WriteIni(kCleanMenu);
  // Each pair holds the arguments and the first line expected on standard error. The last two have
  // options that are well formed: entry 2 is refused because the clean menu has one entry, and the
  // last file cannot be written because its folder does not exist. They give status 2 as well.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "dubrel-check: no FOLDER given"},
      {{".", "."}, "dubrel-check: only one FOLDER"},
      {{"--quiet", "."}, "dubrel-check: unknown option --quiet"},
      {{"."s, "--render"}, "dubrel-check: --render needs a value"},
      {{"--from", "no-such-folder", "."}, "dubrel-check: --from: no-such-folder is no folder"},
      {{"--hover", "1", "."}, "dubrel-check: --hover and --scale only shape what --render draws"},
      {{"--render", "x.png", "--hover", "first", "."},
       "dubrel-check: --hover takes a setup entry's number, browse or exit, not \"first\""},
      {{"--render", "x.png", "--hover", "0", "."},
       "dubrel-check: --hover takes a setup entry's number, browse or exit, not \"0\""},
      {{"--render", "x.png", "--scale", "0", "."},
       "dubrel-check: --scale takes a number from 1 to 4, not \"0\""},
      {{"--render", "x.png", "--hover", "2", "."}, "dubrel-check: the menu has no setup entry 2"},
      {{"--render", "no/such/folder/x.png", "."},
       "dubrel-check: cannot write no/such/folder/x.png: No such file or directory"},
  };
  for (const auto& [args, message] : cases) {
    CheckRun result = RunCheck(run.Folder(), args);
    EXPECT_EQ(result.status, 2) << message;
    // An empty error text is turned into an empty string first, since front() on no lines would be
    // undefined. Only the first line counts; what follows it is left open.
    EXPECT_EQ(Lines(result.err).empty() ? "" : Lines(result.err).front(), message);
  }
}

// Straight-alpha pixels of a rendering, read back from its file.
PngImage Render(LauncherRun& run, const std::vector<std::string>& options) {
  // Puts the options between the output name and the folder. Each call writes the same out.png and
  // reads it before returning, so a test can hold two renderings and compare them.
  std::vector<std::string> args = options;
  args.insert(args.begin(), {"--render", "out.png"});
  args.push_back(".");
  CheckRun result = RunCheck(run.Folder(), args);
  // The menu given to this function must be free of errors, as an error gives status 1 even when
  // the picture is written. Warnings do no harm.
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  return ReadPng((run.Folder() / "out.png").string());
}

TEST(CheckRenderTest, ShowsTheWindowTransparentOutsideItsOutline) {
  LauncherRun run;
  WriteCleanFiles(run);
  run.WriteIni(kCleanMenu);
  PngImage image = Render(run, {});
  ASSERT_EQ(image.width, 200);
  ASSERT_EQ(image.height, 100);
  // Both samples must be 0 in full, colour as well as alpha. A keyed pixel that only lost its
  // alpha would still hold magenta.
  EXPECT_EQ(image.At(0, 99), 0u);    // the key colour's corner
  EXPECT_EQ(image.At(180, 20), 0u);  // the keyed block
  // An opaque pixel of the picture's plain ground, 0x204080 with alpha 0xFF in front, away from
  // the labels.
  EXPECT_EQ(image.At(100, 50), 0xFF204080u);
  int white = 0;  // the title's glyphs
  // The area starts at the title's LEFT=10 and TOP=5. Only pure white is counted, which smoothed
  // edges of the letters are not, so the bound of 10 is kept low and does not depend on the exact
  // shapes.
  for (int y = 5; y < 20; ++y) {
    for (int x = 10; x < 40; ++x) white += image.At(x, y) == 0xFFFFFFFFu;
  }
  EXPECT_GT(white, 10);

  // At scale 2 each pixel of the menu becomes a square of two by two. The samples below are those
  // from above carried over: 1,198 lies in the square of 0,99, and 200,100 in that of 100,50.
  PngImage scaled = Render(run, {"--scale", "2"});
  ASSERT_EQ(scaled.width, 400);
  ASSERT_EQ(scaled.height, 200);
  EXPECT_EQ(scaled.At(1, 198), 0u);
  EXPECT_EQ(scaled.At(200, 100), 0xFF204080u);
}

// Another user's link where the rendering goes must not make the checker write through it:
// the file is replaced by a new one, and only a regular file is replaced.
TEST(CheckRenderTest, ReplacesTheFileAndNeverWritesThroughIt) {
  LauncherRun run;
  WriteCleanFiles(run);
  run.WriteIni(kCleanMenu);
  run.WriteFile("victim.txt", "keep");
  fs::create_symlink("victim.txt", run.Folder() / "link.png");
  fs::create_directory(run.Folder() / "folder.png");
  // One target is a link to an existing file, the other a folder. Both are refused with status 2
  // before anything in their place is changed.
  for (const char* target : {"link.png", "folder.png"}) {
    CheckRun refused = RunCheck(run.Folder(), {"--render", target, "."});
    EXPECT_EQ(refused.status, 2) << target;
    EXPECT_EQ(Lines(refused.err).front(), "dubrel-check: cannot write "s + target +
                                              ": it is not a regular file, so it is not replaced");
  }
  // Checks both ends of the link: the file it points to keeps its text, and the link itself has
  // not been replaced by a picture.
  EXPECT_EQ(ReadText(run.Folder() / "victim.txt"), "keep");
  EXPECT_TRUE(fs::is_symlink(run.Folder() / "link.png"));

  // A second name for the same file shows how old.png is replaced. Written in place, the picture
  // would appear under both names; alias.png keeping "old" shows that a new file took over the
  // name.
  run.WriteFile("old.png", "old");
  fs::create_hard_link(run.Folder() / "old.png", run.Folder() / "alias.png");
  EXPECT_EQ(Render(run, {}).width, 200);  // writes out.png
  CheckRun replaced = RunCheck(run.Folder(), {"--render", "old.png", "."});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(ReadPng((run.Folder() / "old.png").string()).width, 200);
  EXPECT_EQ(ReadText(run.Folder() / "alias.png"), "old");
  // A result of 0 from rfind would mean a name that begins with ".dubrel-". No such file may be
  // left in the folder after the refused and the successful runs.
  for (const auto& entry : fs::directory_iterator(run.Folder())) {
    EXPECT_NE(entry.path().filename().string().rfind(".dubrel-", 0), 0u) << entry.path();
  }
}

// Small glyphs are mostly edge: a pixel counts when it is yellow rather than white or blue.
bool NearFlyColour(std::uint32_t argb) {
  // The fly-by colour FFD24A is 255, 210, 74 and passes all three bounds. White fails on blue with
  // 255, and the ground 204080 fails on red with 32. A pixel half covered by a letter comes to
  // about 143 in red and is not counted, so the number stays below the size of the letters.
  return (argb >> 16 & 0xFF) > 180 && (argb >> 8 & 0xFF) > 140 && (argb & 0xFF) < 120;
}

TEST(CheckRenderTest, HoverDrawsOnlyThatEntryInItsFlyByColour) {
  LauncherRun run;
  WriteCleanFiles(run);
  run.WriteIni(Edited({{16, "TOP=70\nFLY-COLOR=FFD24A"}}, "FONT-COLOR=FFFFFF\nFLY-COLOR=FFD24A\n"));
  PngImage plain = Render(run, {});
  PngImage hovered = Render(run, {"--hover", "1"});
  // Equal sizes are needed before the loops read both pictures at the same places.
  ASSERT_EQ(plain.argb.size(), hovered.argb.size());
  // Starts beyond the 200 by 100 picture so that the first difference sets both values. Only x and
  // y are used here; the far edges are kept in right and bottom, since a Rect holds a size
  // instead.
  Rect changed{1000, 1000, 0, 0};
  int right = -1, bottom = -1, fly = 0;
  for (int y = 0; y < plain.height; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      if (plain.At(x, y) == hovered.At(x, y)) continue;
      changed.x = std::min(changed.x, x);
      changed.y = std::min(changed.y, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
      fly += NearFlyColour(hovered.At(x, y));
    }
  }
  // SETUP1 stands at (10, 30): nothing outside its line changes.
  EXPECT_GE(changed.x, 10);
  // With no difference at all, x and y stay 1000 and right and bottom stay -1, so the four
  // position checks would pass. The count of yellow pixels below is what catches a hover that
  // draws nothing.
  EXPECT_GE(changed.y, 30);
  EXPECT_LT(right, 60);
  EXPECT_LT(bottom, 50);
  EXPECT_GT(fly, 5);
  PngImage browse = Render(run, {"--hover", "browse"});
  int browse_fly = 0;
  // The area begins at the LEFT=100 and TOP=70 of [BROWSE], which shows that the word browse
  // reaches that label and not an entry.
  for (int y = 70; y < 90; ++y) {
    for (int x = 100; x < 140; ++x) browse_fly += NearFlyColour(browse.At(x, y));
  }
  EXPECT_GT(browse_fly, 5);
}

TEST(CheckTest, LinksNoWindowSystemLibrary) {
  // readelf -d lists the libraries the program itself asks for and not those its libraries bring
  // along, so it does not matter here what cairo in turn depends on.
  std::string command = std::string("readelf -d ") + DUBREL_CHECK_EXE;
  // pclose as the deleter closes the pipe on each way out, also when an assertion ends the test
  // early. A null pointer from popen is not passed to it.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string needed;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) {
    if (std::strstr(buffer, "(NEEDED)")) needed += buffer;
  }
  // Has to hold before the loop: if readelf were missing or its output had another form, the list
  // would be empty and each check for an absent library would pass.
  ASSERT_NE(needed.find("libcairo"), std::string::npos) << needed;
  for (const char* library : {"libX11", "libXext", "libXcursor", "libXrandr", "libxcb", "libgio"}) {
    EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
  }
}

// The checker's picture of the example menu is the launcher's window, inside the outline,
// on a screen of 96 dpi and, scaled, on one of 192.
class ExampleOnScreenTest : public ::testing::TestWithParam<int> {};

TEST_P(ExampleOnScreenTest, RenderingEqualsTheLauncherWindow) {
  // The scale is a whole number, so the dpi has to be a multiple of 96: 96 gives 1 and 192 gives
  // 2. Another value would be rounded down and the sizes below would not agree.
  const int dpi = GetParam(), scale = dpi / 96;
  LauncherRun run;
  // Copies the example with its folders kept, so that the relative names in its menu lead to the
  // same files as in the original place.
  for (const auto& entry : fs::recursive_directory_iterator(DUBREL_EXAMPLES_DIR)) {
    if (entry.is_regular_file()) {
      run.CopyFile(entry.path(), fs::relative(entry.path(), DUBREL_EXAMPLES_DIR).string());
    }
  }
  CheckRun check = RunCheck(run.Folder(), {"."});
  // The example has to be free of even warnings. The status of 0 is also what Render asks for
  // next.
  EXPECT_EQ(check.out, "dubrel.ini: 0 errors, 0 warnings\n");
  EXPECT_EQ(check.status, 0);
  PngImage rendered = Render(run, {"--scale", std::to_string(scale)});
  // 620 by 440 is the size of the example's window, so a change of its WIDTH or HEIGHT has to be
  // followed here.
  ASSERT_EQ(rendered.width, 620 * scale);
  ASSERT_EQ(rendered.height, 440 * scale);

  // The larger of the two windows is 1240 by 880, which fits on this screen. A part beyond the
  // edge could not be read back.
  XSession x(1920, 1080);
  // The resolution is set before the launcher starts, so that the window is made at the right size
  // from the beginning.
  x.SetResources("Xft.dpi:\t" + std::to_string(dpi) + "\n");
  Window window = shaped::StartLauncher(x, run);
  ASSERT_NE(window, 0u);
  Rect area = x.Geometry(window);
  // The sizes must agree before the pixels are compared, because the loop takes its bounds from
  // the window and reads the rendering with them.
  ASSERT_EQ(area.width, rendered.width);
  ASSERT_EQ(area.height, rendered.height);
  // The screen is read only once and not tried again, so the window gets time to finish drawing
  // first.
  XSession::Settle(300);
  std::vector<std::uint32_t> screen = x.ScreenImage(area);

  int inside = 0, differing = 0;
  for (int y = 0; y < area.height; ++y) {
    for (int xx = 0; xx < area.width; ++xx) {
      std::uint32_t drawn = rendered.At(xx, y);
      if (drawn >> 24 != 0xFF) continue;  // outside the outline
      ++inside;
      // The screen image is a flat list, row after row: the pixel at 3,2 of a window 620 wide has
      // the index 2 * 620 + 3 = 1243. The casts keep the sum unsigned and wide.
      std::uint32_t shown = screen[std::size_t(y) * std::size_t(area.width) + std::size_t(xx)];
      // Compares blue, green and red one at a time and lets each differ by up to 8 of 255, which
      // leaves room for small differences in rounding. The break counts a pixel once even when
      // more than one channel is off.
      for (int shift : {0, 8, 16}) {
        if (std::abs(int(drawn >> shift & 0xFF) - int(shown >> shift & 0xFF)) > 8) {
          ++differing;
          break;
        }
      }
    }
  }
  // More than half of the window must have been compared. Without this a rendering that is wholly
  // transparent would skip each pixel and pass with no difference.
  ASSERT_GT(inside, area.width * area.height / 2);
  // Allows one pixel in a hundred to differ. Multiplying avoids the rounding of a division, and
  // with at most 1240 * 880 pixels the product stays near 109 million, well within an int.
  EXPECT_LE(differing * 100, inside) << differing << " of " << inside << " pixels differ";
  // Goes into GoogleTest's report, so that a slow rise can be seen while the test still passes.
  RecordProperty("differing_pixels", differing);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ExampleOnScreenTest, ::testing::Values(96, 192));

}  // namespace
}  // namespace dubrel::e2e
