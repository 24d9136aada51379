// dubrel-pack: makes a medium from a menu folder: the menu, both launchers, autorun.sh and
// autorun.inf, as a folder for a USB stick or as a disc image.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/system.h"
#include "config/ini_file.h"
#include "tools/check_platform.h"
#include "tools/folder_medium_writer.h"
#include "tools/fs_path.h"
#include "tools/iso_medium_writer.h"
#include "tools/medium_layout.h"
#include "tools/medium_report.h"
#include "tools/menu_check.h"
#include "tools/pack_summary.h"
#include "tools/volume_id.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFailure = 1;
constexpr int kUsageFault = 2;

const char kUsage[] =
    "usage: dubrel-pack (--iso FILE.iso | --folder DIR) [--volume NAME] [--windows DUBREL.EXE]\n"
    "                   [--linux DUBREL] MENU-FOLDER\n"
    "Checks MENU-FOLDER as dubrel-check does, then makes a medium of it: the folder's files,\n"
    "the Linux launcher, dubrel.exe, autorun.sh and autorun.inf (the last two unless the\n"
    "folder has its own), and checks what it made as dubrel-check --medium does.\n"
    "  --iso FILE.iso     an ISO 9660 image with Rock Ridge and Joliet; SOURCE_DATE_EPOCH,\n"
    "                     when set, fixes every time it records\n"
    "  --folder DIR       the medium's files in DIR, such as a USB stick (nothing is replaced)\n"
    "  --volume NAME      the image's volume identifier (default: the menu's TITLE)\n"
    "  --windows PATH     dubrel.exe (default: one built beside, or in ../build-win)\n"
    "  --linux PATH       the Linux launcher (default: ../build-portable/dubrel, or the one\n"
    "                     beside)\n"
    "Exit status: 1 when the menu or the medium made has an error, or the medium cannot be\n"
    "made; 2 on a usage fault.\n";

// An unset optional means the option was not given, which differs from an empty value. Once
// ParseOptions succeeds, exactly one of iso and folder is set, and Pack relies on that when it
// dereferences folder.
struct TOptions {
  std::optional<std::string> iso;
  std::optional<std::string> folder;
  std::optional<std::string> volume;
  std::optional<std::string> windows;
  std::optional<std::string> linux_launcher;
  std::string menu_folder;
};

int UsageFault(const std::string& message) {
  std::fprintf(stderr, "dubrel-pack: %s\n%s", message.c_str(), kUsage);
  return kUsageFault;
}

// Returns the status to exit with, or nothing when the program should go on, so an empty result is
// the success. --help returns 0 at once, before the checks on the folder and the output.
std::optional<int> ParseOptions(int argc, char** argv, TOptions& options) {
  std::vector<std::string> folders;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" counts as a folder name. After "--" everything does, which is how a menu folder
    // whose name starts with a dash can be given.
    if (options_ended || arg.size() < 2 || arg.front() != '-') {
      folders.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--iso" || arg == "--folder" || arg == "--volume" || arg == "--windows" ||
               arg == "--linux") {
      if (i + 1 >= argc) return UsageFault(arg + " needs a value");
      // Picks the field the option fills, so that one assignment serves all five. A repeated
      // option replaces its earlier value.
      std::optional<std::string>& value = arg == "--iso"       ? options.iso
                                          : arg == "--folder"  ? options.folder
                                          : arg == "--volume"  ? options.volume
                                          : arg == "--windows" ? options.windows
                                                               : options.linux_launcher;
      // Steps past the value so the loop does not take it for a folder or an option; a value may
      // therefore start with a dash.
      value = argv[++i];
    } else {
      return UsageFault("unknown option " + arg);
    }
  }
  if (folders.size() != 1)
    return UsageFault(folders.empty() ? "no MENU-FOLDER given" : "only one MENU-FOLDER");
  // The two are equal when both are given and when neither is, so one comparison refuses both
  // cases.
  if (options.iso.has_value() == options.folder.has_value()) {
    return UsageFault("give one of --iso and --folder");
  }
  if (options.volume && !options.iso) return UsageFault("--volume names a disc image's volume");
  options.menu_folder = folders.front();
  return std::nullopt;
}

// Resolves against the current directory of the moment, so Pack calls it before entering the menu
// folder.
std::string Absolute(const std::string& path) {
  return dubrel::NarrowPath(fs::absolute(dubrel::FsPath(path)));
}

// The first of the candidates that exists, beside this program's own file.
std::optional<std::string> Beside(const std::vector<std::string>& candidates) {
  // The order of the candidates is their precedence. The paths are tidied as text only: with the
  // program in /opt/build, "../build-win/dubrel.exe" becomes /opt/build-win/dubrel.exe.
  const fs::path folder = dubrel::FsPath(dubrel::ExecutablePath()).parent_path();
  for (const std::string& candidate : candidates) {
    const fs::path path = (folder / dubrel::FsPath(candidate)).lexically_normal();
    if (dubrel::PathExists(dubrel::NarrowPath(path))) return dubrel::NarrowPath(path);
  }
  return std::nullopt;
}

// Runs the checker on the menu, from its folder as the launcher runs; false on an error.
bool MenuIsSound(const TOptions& options) {
  // The check keeps a reference to this platform's backend, so the platform is declared first and
  // destroyed last. The folder is given as ".", so Pack must have entered the menu folder by now.
  dubrel::TCheckPlatform platform = dubrel::CreateCheckPlatform(1);
  dubrel::TMenuCheck check(*platform.backend, ".", platform.match_face);
  // A copy, because the check hands out its findings as const and the variants' findings are added
  // to them.
  dubrel::TFindings findings = check.Findings();
  dubrel::AddVariantFindings(
      ".", [] { return dubrel::CreateCheckPlatform(1); }, findings);
  const std::string file = options.menu_folder + "/dubrel.ini";
  std::fputs(dubrel::FormatFindings(file, findings.Sorted(), false).c_str(), stderr);
  // The findings have been printed by now whatever their weight; only errors stop the packing.
  if (findings.Errors() > 0) {
    std::fprintf(stderr, "%s: %s: nothing was made\n", file.c_str(),
                 dubrel::FormatSummary(findings).c_str());
    return false;
  }
  return true;
}

// The order of steps matters: paths are made absolute before the directory changes, the menu is
// checked before anything is written, and the starting directory is restored before the result is
// reported under its given name.
int Pack(TOptions options) {
  dubrel::TPackSources sources;
  sources.menu_folder = Absolute(options.menu_folder);
  const std::optional<std::string> linux_launcher =
      options.linux_launcher ? Absolute(*options.linux_launcher)
                             : Beside({"../build-portable/dubrel", "dubrel"});
  if (!linux_launcher) {
    std::fprintf(stderr,
                 "dubrel-pack: no Linux launcher beside this program: name one with --linux\n");
    return kFailure;
  }
  sources.linux_launcher = *linux_launcher;
  // Unlike the Linux launcher, a missing Windows one is no failure here: the empty value is passed
  // on to the layout.
  sources.windows_launcher = options.windows ? std::optional(Absolute(*options.windows))
                                             : Beside({"dubrel.exe", "../build-win/dubrel.exe"});
  // The output may lie inside the menu folder, where it could otherwise be taken for one of the
  // menu's own files.
  if (options.iso) sources.excluded.push_back(Absolute(*options.iso));
  if (options.folder) sources.excluded.push_back(Absolute(*options.folder));
  // Two forms of the same path: the one as given is for messages and the report, the absolute one
  // for writing.
  const std::string& given_output = options.iso ? *options.iso : *options.folder;
  const std::string output = Absolute(given_output);

  std::error_code error;
  const fs::path started_in = fs::current_path();
  // With the error code this call does not throw, so the message can name the folder as the user
  // typed it.
  fs::current_path(dubrel::FsPath(sources.menu_folder), error);
  if (error) {
    std::fprintf(stderr, "dubrel-pack: cannot enter %s: %s\n", options.menu_folder.c_str(),
                 error.message().c_str());
    return kFailure;
  }
  if (!MenuIsSound(options)) return kFailure;

  std::vector<std::string> notes;
  // A relative name, so the menu has to be read before the starting directory is restored.
  const dubrel::TIniFile menu("dubrel.ini");
  dubrel::TMediumLayout layout = dubrel::LayOutMedium(sources, menu, notes);
  fs::current_path(started_in);  // the medium's findings name it as it was given
  for (const std::string& note : notes) std::printf("dubrel-pack: %s\n", note.c_str());

  // For a folder the total is the layout's own sum; for an image it is replaced below by what
  // WriteIsoMedium returns.
  std::uint64_t total = layout.TotalBytes();
  if (options.iso) {
    const std::string wanted = options.volume ? *options.volume : layout.title_utf8;
    const std::string volume = dubrel::VolumeIdentifier(wanted);
    // Tells the user when the identifier differs from the name asked for, or from the menu's title
    // when --volume was not given.
    if (volume != wanted) {
      std::printf("dubrel-pack: volume identifier %s (ISO 9660 holds A-Z, 0-9 and _, 32 at most)\n",
                  volume.c_str());
    }
    total = dubrel::WriteIsoMedium(layout, output, volume);
  } else {
    dubrel::WriteMediumFolder(layout, output);
  }
  std::printf("%s:\n%s", given_output.c_str(), dubrel::FormatPackSummary(layout, total).c_str());
  // What was made, checked as Linux and Windows will present it.
  std::fflush(stdout);
  // Any result but 0 becomes 1, which keeps status 2 for usage faults alone.
  return dubrel::ReportMedium(given_output, false, false) == 0 ? 0 : kFailure;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  TOptions options;
  // Tests whether a status is present, not its value: the 0 from --help must end the program too.
  if (std::optional<int> status = ParseOptions(argc, argv, options)) return *status;
  try {
    return Pack(options);
  } catch (const std::exception& error) {
    // Failures thrown anywhere in Pack end up here as one message and status 1.
    std::fprintf(stderr, "dubrel-pack: %s\n", error.what());
    return kFailure;
  }
}
