// dubrel-check --medium on media with one fault each, as a stick's folder and as disc
// images with and without Rock Ridge and Joliet, against the findings it must print; and
// the example menu packed both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/scratch_folder.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TScratchFolder;

// Builds a small medium, breaks it in one way, runs the checker on it as a child process and
// compares its output and exit status with what the case expects. MakeMedium lays out the medium,
// a case's fault changes it, and xorriso packs it into disc.iso if the case has image options;
// CheckMedium then runs in the scratch folder with a relative name, which is why findings begin
// with "medium/" or "disc.iso/". The second test feeds it damaged images instead. Findings quote
// line numbers of this menu, so moving its lines changes the expected texts.
const char kMenu[] =
    "[MAIN]\n"
    "TITLE=Setup\n"
    "[SETUP1]\n"
    "CAPTION=Install\n"
    "EXE=setup/install.sh\n"            // line 5
    "EXE-WINDOWS=setup\\install.cmd\n"  // line 6
    "[SETUP2]\n"
    "CAPTION=Read me\n"
    "EXE=readme.txt\n";

// Expected for a folder checked as a stick as long as autorun.inf is there; the case that removes
// that file and the disc cases go without it.
const char kStick[] =
    "medium/dubrel.ini: warning: a USB stick runs nothing by itself: since Windows 7, "
    "autorun.inf's open= counts only on discs; tell users to open the stick and start dubrel.exe";

// A newline at the end of the output adds no empty line, and empty output gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Write(const fs::path& path, const std::string& bytes) {
  // Lets a case name a file in a folder that the medium does not have yet, such as docs/Con.txt.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// An ELF header of a 64-bit little-endian program for the machine numbered machine.
std::string ElfHeader(int machine) {
  // Split in two because a hex escape takes in as many hex digits as follow: in one literal, the E
  // of ELF would become part of \x7F.
  std::string header =
      "\x7F"
      "ELF\x02\x01\x01";
  // 64 bytes is the full size of a 64-bit ELF header; the fields not set here stay zero.
  header.resize(64, '\0');
  // The machine field is two bytes at offset 18, low byte first. Only the low one is set, so the
  // number must be below 256: 183 gives B7 00.
  header[18] = char(machine);
  return header;
}

// A sound medium for both systems, which each case then breaks in one way.
void MakeMedium(const fs::path& medium) {
  fs::create_directories(medium);
  fs::copy_file(DUBREL_EXE, medium / "dubrel");
  fs::copy_file(DUBREL_AUTORUN_SH, medium / "autorun.sh");
  // Two bytes are enough here: the sound cases expect no finding about this file.
  Write(medium / "dubrel.exe", "MZ");
  Write(medium / "autorun.inf", "[AutoRun]\r\nopen=dubrel.exe\r\nicon=dubrel.exe\r\n");
  Write(medium / "dubrel.ini", kMenu);
  // Written without an execute bit, which the sound cases accept on a stick as well as on both
  // kinds of disc.
  Write(medium / "setup/install.sh", "#!/bin/sh\necho installing\n");
  Write(medium / "setup/install.cmd", "@echo installing\r\n");
  Write(medium / "readme.txt", "Read me.\n");
}

// One row of the table. Empty image_options means that the folder itself is checked. The last
// string of expected also decides which exit status the test asks for, so it has to be the
// summary.
struct MediumCase {
  const char* name;
  // Called on the finished medium and before any image is made, so the fault ends up in the image
  // too.
  std::function<void(const fs::path& medium)> fault;
  // How the medium is checked: the folder itself, or an image xorriso makes of it.
  std::vector<std::string> image_options;
  std::vector<std::string> expected;  // the findings, then the summary
};

ProgramRun CheckMedium(const fs::path& work, const std::string& medium) {
  // Runs in work so that the relative name resolves there and appears unchanged at the start of
  // the findings.
  return RunProgram({DUBREL_CHECK_EXE, "--medium", medium}, work);
}

TEST(MediumCheck, EachFaultGivesItsFinding) {
  // 200 + 1 + 60 = 261 characters, just over the 260 of the finding. It is split at a slash
  // because Linux file systems commonly limit a single name to 255 bytes.
  const std::string too_long = std::string(200, 'd') + "/" + std::string(60, 'f');
  // 70 + 4 = 74 characters, beyond Joliet's 64 but still a valid name for the folder it is first
  // written to.
  const std::string long_name = std::string(70, 'n') + ".txt";
  const std::vector<std::string> rock_ridge_joliet{"-rockridge", "on", "-joliet", "on"};
  const std::vector<std::string> joliet_only{"-rockridge", "off", "-joliet", "on"};
  // With both extensions off, the image has just its ISO 9660 names, which the expected finding
  // shows in lower case.
  const std::vector<std::string> plain{"-rockridge", "off", "-joliet", "off"};
  const MediumCase cases[] = {
      {"sound stick",
       [](const fs::path&) {},
       {},
       {kStick, "medium/dubrel.ini: 0 errors, 1 warning on a FAT stick (showexec)"}},
      {"no autorun.sh",
       [](const fs::path& m) { fs::remove(m / "autorun.sh"); },
       {},
       {"medium/dubrel.ini: warning: the medium has no autorun.sh at its root: Linux desktops do "
        "not offer to open the menu when it is mounted",
        kStick, "medium/dubrel.ini: 0 errors, 2 warnings on a FAT stick (showexec)"}},
      {"no dubrel",
       [](const fs::path& m) { fs::remove(m / "dubrel"); },
       {},
       {"medium/dubrel.ini: error: the medium has no dubrel at its root: the menu does not start "
        "on Linux",
        kStick, "medium/dubrel.ini: 1 error, 1 warning on a FAT stick (showexec)"}},
      {"dubrel no program of this system",
       [](const fs::path& m) { Write(m / "dubrel", ElfHeader(183)); },
       {},
       {"medium/dubrel.ini: error: dubrel at the medium's root is no program this system's loader "
        "starts: the menu does not start on Linux",
        kStick, "medium/dubrel.ini: 1 error, 1 warning on a FAT stick (showexec)"}},
      {"Linux target missing",
       [](const fs::path& m) { fs::remove(m / "setup/install.sh"); },
       {},
       {kStick,
        "medium/dubrel.ini:5: error: the target \"setup/install.sh\" is not on a FAT stick "
        "(showexec) as Linux mounts it: a click on SETUP1 fails on Linux",
        "medium/dubrel.ini: 1 error, 1 warning on a FAT stick (showexec)"}},
      {"Linux target in another case",
       [](const fs::path& m) { fs::rename(m / "setup", m / "Setup"); },
       {},
       {kStick,
        "medium/dubrel.ini:5: note: EXE \"setup/install.sh\" is \"Setup/install.sh\" on a FAT "
        "stick (showexec): the launcher finds it only by ignoring case",
        "medium/dubrel.ini: 0 errors, 1 warning on a FAT stick (showexec)"}},
      {"script with a relative interpreter",
       [](const fs::path& m) { Write(m / "setup/install.sh", "#!sh\n"); },
       {},
       {kStick,
        "medium/dubrel.ini:5: warning: a click on SETUP1 does not start \"setup/install.sh\" on "
        "a Linux system like this one: no interpreter or loader that it names runs here from "
        "outside the medium",
        "medium/dubrel.ini: 0 errors, 2 warnings on a FAT stick (showexec)"}},
      {"script whose env program is missing",
       [](const fs::path& m) {
         // env itself exists, but the program it is to start does not. The finding is the same as
         // for a relative interpreter, so the check has to look past the first program on the
         // line.
         Write(m / "setup/install.sh", "#!/usr/bin/env dubrel-no-such-shell\n");
       },
       {},
       {kStick,
        "medium/dubrel.ini:5: warning: a click on SETUP1 does not start \"setup/install.sh\" on "
        "a Linux system like this one: no interpreter or loader that it names runs here from "
        "outside the medium",
        "medium/dubrel.ini: 0 errors, 2 warnings on a FAT stick (showexec)"}},
      {"program of another machine",
       [](const fs::path& m) { Write(m / "setup/install.sh", ElfHeader(183)); },
       {},
       {kStick,
        "medium/dubrel.ini:5: warning: a click on SETUP1 does not start \"setup/install.sh\" on "
        "a Linux system like this one: no interpreter or loader that it names runs here from "
        "outside the medium",
        "medium/dubrel.ini: 0 errors, 2 warnings on a FAT stick (showexec)"}},
      {"Windows target missing",
       [](const fs::path& m) { fs::remove(m / "setup/install.cmd"); },
       {},
       {kStick,
        "medium/dubrel.ini:6: error: the target \"setup\\install.cmd\" is not on the medium as "
        "Windows reads it: a click on SETUP1 fails on Windows",
        "medium/dubrel.ini: 1 error, 1 warning on a FAT stick (showexec)"}},
      {"a colon",
       [](const fs::path& m) { Write(m / "a:b.txt", ""); },
       {},
       {"medium/dubrel.ini: error: \"a:b.txt\": Windows cannot hold this name, as it holds \":\"",
        kStick, "medium/dubrel.ini: 1 error, 1 warning on a FAT stick (showexec)"}},
      {"a device name",
       [](const fs::path& m) { Write(m / "docs/Con.txt", ""); },
       {},
       {"medium/dubrel.ini: error: \"docs/Con.txt\": Windows cannot hold this name, as it is the "
        "name of the device CON",
        kStick, "medium/dubrel.ini: 1 error, 1 warning on a FAT stick (showexec)"}},
      {"a trailing dot",
       [](const fs::path& m) { Write(m / "notes.", ""); },
       {},
       {"medium/dubrel.ini: error: \"notes.\": Windows cannot hold this name, as it ends in a dot",
        kStick, "medium/dubrel.ini: 1 error, 1 warning on a FAT stick (showexec)"}},
      {"names that differ in case",
       [](const fs::path& m) { Write(m / "README.TXT", ""); },
       {},
       {"medium/dubrel.ini: error: \"README.TXT\" and \"readme.txt\" differ only in letter case: "
        "Windows shows only one of them",
        kStick, "medium/dubrel.ini: 1 error, 1 warning on a FAT stick (showexec)"}},
      {"a path too long",
       [too_long](const fs::path& m) { Write(m / too_long, ""); },
       {},
       {"medium/dubrel.ini: warning: \"" + too_long +
            "\" is longer than the 260 characters of a "
            "path Windows opens from a drive",
        kStick, "medium/dubrel.ini: 0 errors, 2 warnings on a FAT stick (showexec)"}},
      {"autorun.inf opens what is missing",
       [](const fs::path& m) { Write(m / "autorun.inf", "[autorun]\r\nOPEN=setup.exe /q\r\n"); },
       {},
       {"medium/dubrel.ini: error: autorun.inf's open= names \"setup.exe\", which is not on the "
        "medium",
        kStick, "medium/dubrel.ini: 1 error, 1 warning on a FAT stick (showexec)"}},
      {"no autorun.inf",
       [](const fs::path& m) { fs::remove(m / "autorun.inf"); },
       {},
       {"medium/dubrel.ini: warning: the medium has no autorun.inf: Windows shows it without the "
        "menu's icon and label and offers no AutoPlay entry for it",
        "medium/dubrel.ini: 0 errors, 1 warning on a FAT stick (showexec)"}},
      {"sound disc",
       [](const fs::path&) {},
       rock_ridge_joliet,
       {"disc.iso/dubrel.ini: 0 errors, 0 warnings on a disc with Rock Ridge"}},
      {"disc without Rock Ridge",
       [](const fs::path&) {},
       joliet_only,
       {"disc.iso/dubrel.ini: 0 errors, 0 warnings on a disc without Rock Ridge (Joliet names, "
        "mode 0400)"}},
      {"a name longer than Joliet holds",
       [long_name](const fs::path& m) { Write(m / long_name, ""); },
       rock_ridge_joliet,
       {"disc.iso/dubrel.ini: warning: \"" + long_name +
            "\": its name is longer than the 64 "
            "characters Joliet holds, so Windows shows it cut short",
        "disc.iso/dubrel.ini: 0 errors, 1 warning on a disc with Rock Ridge"}},
      {"a plain disc's lower-case names",
       [](const fs::path& m) {
         std::string menu = kMenu;
         menu.replace(menu.find("EXE=setup/install.sh"), 20, "EXE=Setup/Install.sh");
         Write(m / "dubrel.ini", menu);
       },
       plain,
       {"disc.iso/dubrel.ini:5: note: EXE \"Setup/Install.sh\" is \"setup/install.sh\" on a disc "
        "without Rock Ridge (lower-case ISO 9660 names, mode 0400): the launcher finds it only by "
        "ignoring case",
        "disc.iso/dubrel.ini: 0 errors, 0 warnings on a disc without Rock Ridge (lower-case ISO "
        "9660 names, mode 0400)"}},
  };
  for (const MediumCase& c : cases) {
    // A new folder for each case, so no fault carries over to the next one.
    TScratchFolder work{"dubrel-medium"};
    const fs::path medium = work / "medium";
    MakeMedium(medium);
    c.fault(medium);
    std::string checked = "medium";
    if (!c.image_options.empty()) {
      std::vector<std::string> xorriso{"xorriso"};
      xorriso.insert(xorriso.end(), c.image_options.begin(), c.image_options.end());
      // xorriso carries out its arguments in order, so the extensions are set before the output is
      // chosen and the files are added. Mapping medium to / puts its contents, not the folder
      // itself, at the root of the disc.
      for (const char* arg : {"-outdev", "disc.iso", "-map", "medium", "/"}) xorriso.push_back(arg);
      // A failed xorriso ends the whole test, including the cases after this one.
      ASSERT_EQ(RunProgram(xorriso, work.Path()).status, 0) << c.name;
      checked = "disc.iso";
    }
    ProgramRun run = CheckMedium(work.Path(), checked);
    // Compares the full list, so an extra finding or another order fails as well.
    EXPECT_EQ(Lines(run.out), c.expected) << c.name << "\n" << run.err;
    // The colon and space keep a count such as "10 errors" from being taken for zero. Warnings and
    // notes leave the status at 0; one error makes it 1.
    const bool errors = c.expected.back().find(": 0 errors") == std::string::npos;
    EXPECT_EQ(run.status, errors ? 1 : 0) << c.name;
  }
}

// An image that is no image, or one cut short after its directories, is no medium to check:
// a file whose bytes are missing must not read as an empty one.
TEST(MediumCheck, ADamagedImageCannotBeRead) {
  TScratchFolder work{"dubrel-medium"};
  MakeMedium(work / "medium");
  ASSERT_EQ(
      RunProgram({"xorriso", "-outdev", "disc.iso", "-map", "medium", "/"}, work.Path()).status, 0);
  std::ifstream in(work / "disc.iso", std::ios::binary);
  // The iterators copy the bytes as they are, zeros included, so offsets in the string are offsets
  // in the image.
  const std::string image(std::istreambuf_iterator<char>(in), {});
  // Cut where the bytes of setup/install.sh begin, its directory entry still whole.
  ProgramRun layout = RunProgram(
      {"xorriso", "-indev", "disc.iso", "-find", "/setup/install.sh", "-exec", "report_lba"},
      work.Path());
  // Commas in any output before this row must not count, so the search below starts from it. The
  // assertion comes first because npos would make that search meaningless.
  const std::size_t row = layout.out.find("File data lba:");
  ASSERT_NE(row, std::string::npos) << layout.out;
  // The start block is the second field, after the first comma: "File data lba: 0 , 350 , 1 , ..."
  // gives 350, as stoul skips the blank and stops at the next one.
  const std::size_t block = std::stoul(layout.out.substr(layout.out.find(',', row) + 1));
  // An ISO 9660 block has 2048 bytes, so a file starting at block 350 leaves the first 716800
  // bytes. Whatever is stored from there on is missing.
  Write(work / "cut.iso", image.substr(0, block * 2048));
  Write(work / "empty.iso", "");
  // 64 KiB reaches past the first 32 KiB, after which an ISO 9660 image has its volume
  // descriptors. The reader therefore finds bytes there, but the wrong ones, unlike in the empty
  // file.
  Write(work / "text.iso", std::string(64 * 1024, 'x'));
  // error is just the beginning of the message; what follows the last colon is left open.
  struct {
    const char* image;
    const char* error;
  } cases[] = {
      {"cut.iso", "cut.iso: cannot read setup/install.sh in the image: "},
      {"empty.iso", "empty.iso: empty.iso is no ISO 9660 image: "},
      {"text.iso", "text.iso: text.iso is no ISO 9660 image: "},
  };
  for (const auto& c : cases) {
    ProgramRun run = CheckMedium(work.Path(), c.image);
    // 2 tells a medium that could not be read from one with errors, which gives 1.
    EXPECT_EQ(run.status, 2) << c.image << run.out;
    EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
    // Nothing may be printed as a finding, not even for the parts of cut.iso that are still whole.
    EXPECT_EQ(run.out, "") << c.image;
  }
}

}  // namespace
}  // namespace dubrel::e2e
