// dubrel-pack as an author runs it on the example menu: the folder for a stick, the disc
// image read back through xorriso and osirrox (modes, Rock Ridge and Joliet names, the
// bytes of autorun.inf), images that come out the same twice, and a faulty menu refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/scratch_folder.h"

namespace dubrel::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TScratchFolder;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The bytes Windows reads: the example's Chinese title makes the file UTF-16LE.
std::string ExpectedExampleAutorunInf() {
  const std::u16string text =
      u"[AutoRun]\r\nopen=dubrel.exe\r\nicon=icon.ico\r\nlabel=软件安装中心\r\n"
      u"action=软件安装中心\r\nUseAutoPlay=1\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += char(unit & 0xFF);
    bytes += char(unit >> 8);
  }
  return bytes;
}

class Pack : public ::testing::Test {
 protected:
  Pack() {
    // The example menu without its own autorun files, so that the pack makes them.
    fs::copy(DUBREL_EXAMPLES_DIR, menu_.Path(), fs::copy_options::recursive);
    fs::remove(menu_ / "autorun.inf");
    fs::remove(menu_ / "autorun.sh");
    windows_exe_ = work_.Write("win/dubrel.exe", "MZ stands in for the Windows launcher");
    for (const auto& entry : fs::recursive_directory_iterator(menu_.Path())) {
      medium_files_ += entry.is_regular_file();
    }
    medium_files_ += 4;  // both launchers and both autorun files
  }

  std::string InAll() const { return "  in all (" + std::to_string(medium_files_) + " files): "; }

  ProgramRun RunPack(const std::vector<std::string>& options,
                     const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv{DUBREL_PACK_EXE, "--linux", DUBREL_EXE, "--windows",
                                  windows_exe_.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(menu_.Path().string());
    return RunProgram(argv, work_.Path(), env);
  }

  // "mode path" for each file of the image's Rock Ridge tree.
  std::map<std::string, std::string> RockRidgeModes(const fs::path& iso) {
    ProgramRun run = RunProgram({"xorriso", "-indev", iso.string(), "-find", "/", "-exec", "lsdl"},
                                work_.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> modes;
    for (const std::string& line : Lines(run.out)) {
      const std::size_t quote = line.find('\'');
      if (quote == std::string::npos || line.size() < 10) continue;
      modes[line.substr(quote + 1, line.size() - quote - 2)] = line.substr(0, 10);
    }
    return modes;
  }

  TScratchFolder menu_{"dubrel-pack-menu"};
  TScratchFolder work_{"dubrel-pack-work"};
  fs::path windows_exe_;
  std::size_t medium_files_ = 0;
};

TEST_F(Pack, TheFolderHoldsTheMenuBothLaunchersAndTheGeneratedAutorunFiles) {
  ProgramRun run = RunPack({"--folder", "stick"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const fs::path stick = work_ / "stick";
  EXPECT_EQ(Slurp(stick / "autorun.inf"), ExpectedExampleAutorunInf());
  EXPECT_EQ(Slurp(stick / "autorun.sh"), Slurp(DUBREL_AUTORUN_SH));
  EXPECT_EQ(Slurp(stick / "dubrel"), Slurp(DUBREL_EXE));
  EXPECT_EQ(Slurp(stick / "dubrel.exe"), Slurp(windows_exe_));
  EXPECT_EQ(Slurp(stick / "setup/install.sh"), Slurp(menu_ / "setup/install.sh"));
  EXPECT_EQ(fs::status(stick / "autorun.sh").permissions(), fs::perms(0755));
  EXPECT_EQ(fs::status(stick / "dubrel.ini").permissions(), fs::perms(0644));

  // The summary: one line per file, then the total against the discs; then the stick's
  // check, which finds only what every stick lacks.
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), medium_files_ + 4);
  EXPECT_EQ(lines.back(), "stick/dubrel.ini: 0 errors, 1 warning on a FAT stick (showexec)");
  EXPECT_NE(lines[lines.size() - 2].find("warning: a USB stick runs nothing by itself"),
            std::string::npos);
  lines.resize(lines.size() - 2);
  EXPECT_EQ(lines[lines.size() - medium_files_ - 2], "stick:") << run.out;
  std::ostringstream inf_line;
  inf_line.width(12);
  inf_line << ExpectedExampleAutorunInf().size();
  EXPECT_EQ(lines[lines.size() - medium_files_ - 1], inf_line.str() + "  autorun.inf");
  EXPECT_NE(lines.back().find(InAll()), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("% of a CD (700 MB), "), std::string::npos) << lines.back();
}

TEST_F(Pack, TheImageHasRockRidgeModesJolietNamesAndTheAutorunInfBytes) {
  ProgramRun run = RunPack({"--iso", "disc.iso", "--volume", "Setup Disc 1"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The example packs clean: the image checked as each system presents it.
  EXPECT_EQ(Lines(run.out).back(),
            "disc.iso/dubrel.ini: 0 errors, 0 warnings on a disc with Rock Ridge");
  EXPECT_EQ(RunProgram({DUBREL_CHECK_EXE, "--medium", "disc.iso"}, work_.Path()).out,
            "disc.iso/dubrel.ini: 0 errors, 0 warnings on a disc with Rock Ridge\n");
  EXPECT_NE(run.out.find("volume identifier SETUP_DISC_1 "), std::string::npos) << run.out;
  const fs::path iso = work_ / "disc.iso";
  EXPECT_NE(run.out.find(std::to_string(fs::file_size(iso)) + InAll()), std::string::npos)
      << run.out;

  std::map<std::string, std::string> modes = RockRidgeModes(iso);
  for (const char* program : {"/dubrel", "/autorun.sh", "/setup/install.sh", "/setup/runtime.sh"}) {
    EXPECT_EQ(modes[program], "-rwxr-xr-x") << program;
  }
  for (const char* file :
       {"/dubrel.exe", "/dubrel.ini", "/autorun.inf", "/icon.ico", "/readme.txt"}) {
    EXPECT_EQ(modes[file], "-rw-r--r--") << file;
  }
  EXPECT_EQ(modes["/setup"], "drwxr-xr-x");

  // Windows' view: the Joliet tree alone holds the same names, letter case kept.
  ProgramRun joliet = RunProgram({"osirrox", "-rockridge", "off", "-joliet", "on", "-indev",
                                  iso.string(), "-find", "/", "-type", "f"},
                                 work_.Path());
  std::vector<std::string> names = Lines(joliet.out);
  for (const char* name : {"'/dubrel.ini'", "'/setup/install.sh'", "'/dubrel.exe'"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << joliet.out;
  }

  ProgramRun extract = RunProgram({"osirrox", "-indev", iso.string(), "-extract", "/autorun.inf",
                                   (work_ / "autorun.inf").string()},
                                  work_.Path());
  ASSERT_EQ(extract.status, 0) << extract.err;
  EXPECT_EQ(Slurp(work_ / "autorun.inf"), ExpectedExampleAutorunInf());

  ProgramRun pvd = RunProgram({"xorriso", "-indev", iso.string(), "-pvd_info"}, work_.Path());
  EXPECT_NE(pvd.out.find("Volume Id    : SETUP_DISC_1\n"), std::string::npos) << pvd.out;
}

TEST_F(Pack, SourceDateEpochMakesTheSameImageTwiceWithItsTimes) {
  const std::vector<std::string> epoch{"SOURCE_DATE_EPOCH=1700000000"};
  ASSERT_EQ(RunPack({"--iso", "first.iso"}, epoch).status, 0);
  fs::last_write_time(menu_ / "readme.txt",
                      fs::file_time_type::clock::now() - std::chrono::hours(5));
  ASSERT_EQ(RunPack({"--iso", "second.iso"}, epoch).status, 0);
  EXPECT_EQ(Slurp(work_ / "first.iso"), Slurp(work_ / "second.iso"));
  ProgramRun pvd = RunProgram({"xorriso", "-indev", "first.iso", "-pvd_info"}, work_.Path());
  EXPECT_NE(pvd.out.find("Creation Time: 2023111422132000"), std::string::npos) << pvd.out;
  // The title has no d-characters at all.
  EXPECT_NE(pvd.out.find("Volume Id    : DUBREL\n"), std::string::npos) << pvd.out;
}

TEST_F(Pack, AMenuWithAnErrorMakesNothing) {
  std::ofstream(menu_ / "dubrel.ini", std::ios::app)
      << "[SETUP5]\nCAPTION=Gone\nEXE=setup/gone.sh\n";
  for (const std::vector<std::string>& output : {std::vector<std::string>{"--folder", "stick"},
                                                 std::vector<std::string>{"--iso", "disc.iso"}}) {
    ProgramRun run = RunPack(output);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("error: the target \"setup/gone.sh\" does not exist"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(": 1 error, 0 warnings: nothing was made\n"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(work_ / output[1]));
  }
}

// Language variants go onto the medium beside the menu, checked first as the checker checks
// them; the medium's one autorun.inf is the menu file's.
TEST_F(Pack, LanguageVariantsAreCheckedAndCarried) {
  std::ofstream(menu_ / "dubrel.de.ini") << "[SETUP1]\nEXE=setup/fehlt.sh\n";
  ProgramRun faulty = RunPack({"--folder", "faulty"});
  EXPECT_EQ(faulty.status, 1);
  EXPECT_NE(faulty.err.find("dubrel.de.ini:2: error: the target \"setup/fehlt.sh\" does not exist"),
            std::string::npos)
      << faulty.err;

  std::ofstream(menu_ / "dubrel.de.ini") << "[MAIN]\nTITLE=Installation\n";
  ProgramRun run = RunPack({"--folder", "stick"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Slurp(work_ / "stick/dubrel.de.ini"), "[MAIN]\nTITLE=Installation\n");
  EXPECT_EQ(Slurp(work_ / "stick/autorun.inf"), ExpectedExampleAutorunInf());
}

}  // namespace
}  // namespace dubrel::e2e
