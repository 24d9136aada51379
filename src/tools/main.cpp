// dubrel-check: finds a menu's faults before the medium is made, and draws the menu as the
// launcher shows it.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/system.h"
#include "tools/check_platform.h"
#include "tools/fs_path.h"
#include "tools/medium_report.h"
#include "tools/menu_check.h"
#include "tools/menu_render.h"
#include "tools/terminal_text.h"

namespace {

// Runs the checker from the command line: it parses the options, checks the folder's menu, prints
// the findings and, if asked, writes a picture of the menu. ParseOptions either fills TOptions or
// returns a status that ends the program at once. The work after it stands in one try block, so a
// std::exception thrown there becomes a message on stderr and status 2. Findings are written
// before the picture is drawn, so a failure to draw does not withhold them.
constexpr int kUsageFault = 2;

const char kUsage[] =
    "usage: dubrel-check [--json] [--verbose] [--from DIR] [--lang TAG] [--render FILE.png\n"
    "                    [--hover N|browse|exit] [--scale S]] FOLDER\n"
    "       dubrel-check [--json] [--verbose] --medium FOLDER|IMAGE.iso\n"
    "Checks FOLDER/dubrel.ini as the launcher loads it. Pictures, icons and targets count from\n"
    "FOLDER, as they do for a launcher started in its medium's folder (autorun, a double\n"
    "click).\n"
    "  --from DIR        count them from DIR instead: the launcher is started elsewhere\n"
    "  --lang TAG        check and draw the menu as a reader of language TAG sees it, with\n"
    "                    its dubrel.TAG.ini; without it the menu file and each of its\n"
    "                    language variants are checked\n"
    "  --json            the findings as a JSON array instead of lines\n"
    "  --verbose         each name that matches only when case is ignored on a line of its own\n"
    "  --render FILE.png the menu as it first appears, transparent outside its outline\n"
    "  --hover N         with setup entry N (or browse, exit) under the pointer\n"
    "  --scale S         drawn S times as large, as on a denser screen (1 to 4)\n"
    "  --medium          check a medium made of the menu instead, as Linux and Windows\n"
    "                    present it: a folder as a USB stick's files, or a disc image\n"
    "Exit status: 1 when the menu has an error, 0 when not, 2 on a usage fault.\n";

struct TOptions {
  std::string folder;
  std::optional<std::string> from;
  std::optional<std::string> language;
  bool json = false;
  bool verbose = false;
  bool medium = false;
  std::optional<std::string> render;
  std::string render_path;  // the same file, whatever the current directory
  std::optional<dubrel::THover> hover;
  double scale = 1;
};

int UsageFault(const std::string& message) {
  std::fprintf(stderr, "dubrel-check: %s\n%s", dubrel::TerminalText(message).c_str(), kUsage);
  return kUsageFault;
}

// The whole text must be a number, so "2x" is refused.
std::optional<double> ParseScale(const std::string& text) {
  char* end = nullptr;
  double scale = std::strtod(text.c_str(), &end);
  // Empty text needs its own test, since strtod then stops at the terminator as it does after a
  // full number. The range is tested in negated form because NaN fails both comparisons and must
  // be refused too.
  if (text.empty() || *end != '\0' || !(scale >= 1 && scale <= 4)) return std::nullopt;
  return scale;
}

// Returns the exit status for a usage fault, or nothing when the options are sound.
std::optional<int> ParseOptions(const std::vector<std::string>& args, TOptions& options) {
  std::vector<std::string> folders;
  bool scale_given = false;
  bool options_ended = false;  // after "--" everything is a folder
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg.front() != '-') {
      folders.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--medium") {
      options.medium = true;
    } else if (arg == "--render" || arg == "--hover" || arg == "--scale" || arg == "--from" ||
               arg == "--lang") {
      if (i + 1 >= args.size()) return UsageFault(arg + " needs a value");
      const std::string& text = args[++i];
      if (arg == "--from") {
        options.from = text;
      } else if (arg == "--lang") {
        if (text.empty()) return UsageFault("--lang needs a language tag, such as de or zh-CN");
        options.language = text;
      } else if (arg == "--render") {
        options.render = text;
      } else if (arg == "--hover") {
        options.hover = dubrel::ParseHover(text);
        if (!options.hover) {
          return UsageFault("--hover takes a setup entry's number, browse or exit, not \"" + text +
                            "\"");
        }
      } else {
        std::optional<double> scale = ParseScale(text);
        if (!scale) return UsageFault("--scale takes a number from 1 to 4, not \"" + text + "\"");
        options.scale = *scale;
        scale_given = true;
      }
    } else {
      return UsageFault("unknown option " + arg);
    }
  }
  if (folders.size() != 1) {
    return UsageFault(folders.empty() ? "no FOLDER given" : "only one FOLDER");
  }
  if (options.medium && (options.render || options.from || scale_given || options.language)) {
    return UsageFault(
        "--medium checks the medium as it is: no --render, --from, --lang or --scale");
  }
  if ((options.hover || scale_given) && !options.render) {
    return UsageFault("--hover and --scale only shape what --render draws");
  }
  options.folder = folders.front();
  return std::nullopt;
}

// How findings name the file: as the editor run from here would open it.
std::string MenuFileName(const std::string& folder) {
  // An empty folder is the current one, as the check reads it.
  if (folder.empty()) return "dubrel.ini";
  const bool separated = dubrel::IsPathSeparator(folder.back());
  if (folder == "." || (folder.size() == 2 && folder[0] == '.' && separated)) return "dubrel.ini";
  return folder + (separated ? "" : "/") + "dubrel.ini";
}

namespace fs = std::filesystem;

// The folder itself, however it is written ("dir", "dir/", "./dir/.").
fs::path SameFolder(const fs::path& folder) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(folder, error);
  return canonical.has_filename() ? canonical : canonical.parent_path();
}

// Enters the folder that relative paths count from, as the launcher's current directory:
// DIR of --from, else the menu's folder. The paths the options name are made absolute first.
// Sets counted_from to that folder when it is not the current directory; returns the exit
// status for a usage fault.
std::optional<int> EnterStartFolder(TOptions& options, std::string& counted_from) {
  std::error_code error;
  if (options.render && !options.render->empty()) {
    options.render_path = dubrel::NarrowPath(fs::absolute(dubrel::FsPath(*options.render), error));
  }
  const std::string menu_folder = options.folder.empty() ? "." : options.folder;
  const std::string start = options.from.value_or(menu_folder);
  if (!fs::is_directory(dubrel::FsPath(start), error)) {
    if (options.from) return UsageFault("--from: " + start + " is no folder");
    return std::nullopt;  // the check reports the menu file it cannot read
  }
  // The menu is read where it lies, seen from the start folder.
  options.folder =
      options.from ? dubrel::NarrowPath(fs::absolute(dubrel::FsPath(menu_folder), error)) : ".";
  if (SameFolder(dubrel::FsPath(start)) == SameFolder(fs::current_path(error))) return std::nullopt;
  fs::current_path(dubrel::FsPath(start), error);
  if (error) return UsageFault("cannot enter " + start + ": " + error.message());
  counted_from = start;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  TOptions options;
  if (std::optional<int> status = ParseOptions(dubrel::ProgramArguments(argc, argv), options)) {
    return *status;
  }
  if (options.medium) return dubrel::ReportMedium(options.folder, options.json, options.verbose);
  const std::string file = MenuFileName(options.folder);
  std::string counted_from;
  if (std::optional<int> status = EnterStartFolder(options, counted_from)) return *status;
  try {
    dubrel::TCheckPlatform platform = dubrel::CreateCheckPlatform(options.scale);
    dubrel::TNullBackend& backend = *platform.backend;
    dubrel::TMenuCheck check(backend, options.folder, platform.match_face, options.language);

    // Each language variant as its readers see it: what it alone causes, on its own lines.
    dubrel::TFindings findings = check.Findings();
    if (!options.language) {
      dubrel::AddVariantFindings(
          options.folder, [] { return dubrel::CreateCheckPlatform(1); }, findings);
    }
    std::vector<dubrel::TFinding> sorted = findings.Sorted();
    if (options.json) {
      std::fputs(dubrel::FindingsJson(file, sorted).c_str(), stdout);
    } else {
      std::fputs(dubrel::FormatFindings(file, sorted, options.verbose).c_str(), stdout);
    }
    std::string summary = file + ": " + dubrel::FormatSummary(findings);
    if (!counted_from.empty()) summary += " (relative paths count from " + counted_from + ")";
    std::fprintf(options.json ? stderr : stdout, "%s\n", dubrel::TerminalText(summary).c_str());

    if (options.render) {
      dubrel::TImageData image = dubrel::RenderMenu(check, backend, options.hover);
      if (image.Empty()) {
        std::fprintf(stderr, "dubrel-check: the window is empty, so there is nothing to render\n");
        return kUsageFault;
      }
      dubrel::WritePngFile(options.render_path, *options.render, image);
    }
    std::fflush(stdout);
    return findings.Errors() > 0 ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dubrel-check: %s\n", dubrel::TerminalText(error.what()).c_str());
    return kUsageFault;
  }
}
