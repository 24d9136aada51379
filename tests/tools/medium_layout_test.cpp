// Laying a medium out from a menu folder and writing it into a folder: which files go
// where, which count as programs, what autorun.inf names, and what is never replaced.
#include "tools/medium_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "config/ini_file.h"
#include "support/scratch_folder.h"
#include "tools/folder_medium_writer.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;
using testing::TScratchFolder;

// Builds a small menu folder and a folder of launchers on disk, lays a medium out from them and
// checks the file list, the autorun files and the notes. The fixture's constructor makes the
// common files; a test adds its own files or changes sources_, then calls LayOut, which reads the
// folder as it stands at that moment. The last test carries a layout on into WriteMediumFolder and
// looks at the files written.
const char kIconHeader[] = {0, 0, 1, 0, 1, 0};
// The literal is split because a hex escape takes in all the hex digits that follow: in "\x7FELF"
// the E and F would be at risk, the E at once.
const char kElfHeader[] =
    "\x7F"
    "ELF\x02\x01\x01";

// Each test gets a new fixture and so its own scratch folders, which are removed with their
// contents afterwards. Changes to menu_ or sources_ never reach another test.
class MediumLayout : public ::testing::Test {
 protected:
  MediumLayout() {
    menu_.Write("setup/install.sh", "#!/bin/sh\necho hi\n");
    // The length is given because the array also holds the literal's closing NUL, an eighth byte.
    // The name has no extension, so the mark as a program that the first test expects cannot come
    // from one.
    menu_.Write("setup/tool", std::string_view(kElfHeader, 7));
    // The "#!" stands at the start of the second line, not of the file, so this one must stay
    // unmarked.
    menu_.Write("readme.txt", "read me\n#!/bin/sh later on counts for nothing\n");
    // The capitals differ from the "art\disc.ico" that the first test's menu asks for.
    menu_.Write("Art/Disc.ico", std::string_view(kIconHeader, sizeof kIconHeader));
    launchers_.Write("dubrel", std::string_view(kElfHeader, 7));
    launchers_.Write("dubrel.exe", "MZ");
    sources_.menu_folder = menu_.Path().string();
    sources_.linux_launcher = (launchers_ / "dubrel").string();
    sources_.windows_launcher = (launchers_ / "dubrel.exe").string();
  }

  // Overwrites dubrel.ini and empties the notes, so a test may call it repeatedly and see just the
  // last run's notes. Files and sources_ have to be set up before the call.
  TMediumLayout LayOut(const std::string& ini) {
    menu_.Write("dubrel.ini", ini);
    notes_.clear();
    return LayOutMedium(sources_, TIniFile((menu_ / "dubrel.ini").string()), notes_);
  }

  // Compares paths exactly, case included, which lets a test tell "AUTORUN.INF" from
  // "autorun.inf". The pointer leads into layout.files, so the layout must outlive it; nullptr
  // means no such file.
  static const TMediumFile* Find(const TMediumLayout& layout, const std::string& path) {
    auto it = std::find_if(layout.files.begin(), layout.files.end(),
                           [&](const TMediumFile& file) { return file.path == path; });
    return it == layout.files.end() ? nullptr : &*it;
  }
  static std::string Contents(const TMediumFile& file) {
    return {file.contents.begin(), file.contents.end()};
  }

  TScratchFolder menu_{"dubrel-menu"};
  TScratchFolder launchers_{"dubrel-launchers"};
  TPackSources sources_;
  std::vector<std::string> notes_;
};

// Appends "*" to the path of each file marked executable, so one comparison covers the names,
// their order and the marks. dubrel.exe is without a mark, as the marks are for the Linux side.
TEST_F(MediumLayout, HoldsTheMenuTheLaunchersAndBothAutorunFilesWithProgramsMarked) {
  TMediumLayout layout = LayOut("[MAIN]\nTITLE=Setup\nICON=art\\disc.ico\n");
  std::vector<std::string> paths;
  for (const TMediumFile& file : layout.files)
    paths.push_back(file.path + (file.executable ? "*" : ""));
  EXPECT_EQ(paths, (std::vector<std::string>{"Art/Disc.ico", "autorun.inf", "autorun.sh*",
                                             "dubrel*", "dubrel.exe", "dubrel.ini", "readme.txt",
                                             "setup/install.sh*", "setup/tool*"}));
  EXPECT_EQ(layout.folders, (std::vector<std::string>{"Art", "setup"}));
  // The icon as the medium holds it, found without regard to case or "\".
  EXPECT_NE(Contents(*Find(layout, "autorun.inf")).find("icon=Art\\Disc.ico\r\n"),
            std::string::npos);
  // rfind with position 0 can match at the very start alone, so this asks whether the script
  // begins with that line.
  EXPECT_EQ(Contents(*Find(layout, "autorun.sh")).rfind("#!/bin/sh\n", 0), 0u);
}

// Covers a file whose content is no icon, a file that does not exist, a path leading out of the
// folder, an absolute path and an empty value. Each falls back to the launcher's own icon.
TEST_F(MediumLayout, AutorunInfNamesTheLauncherWhenTheIconIsNoIconFileOnTheMedium) {
  menu_.Write("fake.ico", "BM not an icon");
  for (const char* icon : {"fake.ico", "missing.ico", "../outside.ico", "/etc/disc.ico", ""}) {
    TMediumLayout layout = LayOut(std::string("[MAIN]\nICON=") + icon + "\n");
    EXPECT_NE(Contents(*Find(layout, "autorun.inf")).find("icon=dubrel.exe\r\n"), std::string::npos)
        << icon;
  }
}

// A generated autorun file gives way to the folder's own, even one spelt in other case, while a
// launcher in the folder gives way to the one packed.
TEST_F(MediumLayout, KeepsTheFoldersOwnAutorunFilesAndReplacesItsOwnLaunchers) {
  menu_.Write("AUTORUN.INF", "[autorun]\r\nopen=other.exe\r\n");
  menu_.Write("autorun.sh", "#!/bin/sh\nexec ./other\n");
  menu_.Write("Dubrel.EXE", "old");
  TMediumLayout layout = LayOut("[MAIN]\n");
  EXPECT_EQ(Find(layout, "autorun.inf"), nullptr);
  // The source path shows that the folder's file is copied from disk under its own spelling.
  EXPECT_EQ(Find(layout, "AUTORUN.INF")->source, (menu_ / "AUTORUN.INF").string());
  EXPECT_EQ(Find(layout, "autorun.sh")->source, (menu_ / "autorun.sh").string());
  EXPECT_EQ(Find(layout, "Dubrel.EXE"), nullptr);
  EXPECT_EQ(Find(layout, "dubrel.exe")->source, *sources_.windows_launcher);
  EXPECT_NE(std::find(notes_.begin(), notes_.end(),
                      "the folder's own Dubrel.EXE gives way to the launcher packed"),
            notes_.end());
}

// One excluded path is a folder and the other a file. The folder itself must vanish from
// layout.folders as well, or an empty "out" would be made on the medium.
TEST_F(MediumLayout, LeavesOutWhatThePackWritesInsideTheFolder) {
  menu_.Write("out/old.txt", "x");
  menu_.Write("disc.iso", "x");
  sources_.excluded = {(menu_ / "out").string(), (menu_ / "disc.iso").string()};
  TMediumLayout layout = LayOut("[MAIN]\n");
  EXPECT_EQ(Find(layout, "out/old.txt"), nullptr);
  EXPECT_EQ(Find(layout, "disc.iso"), nullptr);
  EXPECT_EQ(layout.folders, (std::vector<std::string>{"Art", "setup"}));
}

// The error comes while laying out, before there is a layout to write.
TEST_F(MediumLayout, AMissingLinuxLauncherIsAnError) {
  sources_.linux_launcher = (launchers_ / "nothing").string();
  EXPECT_THROW(LayOut("[MAIN]\n"), std::runtime_error);
}

TEST_F(MediumLayout, TheFolderGetsEveryFileWithProgramsExecutableAndReplacesNothing) {
  TMediumLayout layout = LayOut("[MAIN]\nTITLE=Setup\n");
  TScratchFolder stick{"dubrel-stick"};
  WriteMediumFolder(layout, stick.Path().string());
  for (const TMediumFile& file : layout.files) {
    const fs::path written = stick / file.path;
    // Has to be an ASSERT: file_size throws on a missing file, which would hide the path that was
    // not written.
    ASSERT_TRUE(fs::is_regular_file(written)) << file.path;
    EXPECT_EQ(fs::file_size(written), file.size) << file.path;
#ifndef _WIN32
    const fs::perms mode = fs::status(written).permissions();
    // Compares the whole mode, so a program must be 0755 and any other file exactly 0644, not
    // merely have or lack the execute bit.
    EXPECT_EQ(mode, file.executable ? fs::perms(0755) : fs::perms(0644)) << file.path;
#endif
  }
  // A second run would replace the files: it refuses before writing anything.
  fs::remove(stick / "setup/tool");
  // The remaining files are enough to make the second run throw, and the file just removed must
  // not come back.
  EXPECT_THROW(WriteMediumFolder(layout, stick.Path().string()), std::runtime_error);
  EXPECT_FALSE(fs::exists(stick / "setup/tool"));
}

}  // namespace
}  // namespace dubrel
