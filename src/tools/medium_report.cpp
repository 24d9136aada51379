// Writes a medium's findings.
#include "tools/medium_report.h"

#include <cstdio>
#include <exception>

#include "base/system.h"
#include "tools/medium_check.h"
#include "tools/terminal_text.h"

namespace dubrel {

// Opens the medium, checks it together with its menu, and prints the sorted findings and then a
// one-line summary; an exception from any of these steps ends as one line on the standard error
// and the result 2.
int ReportMedium(const std::string& path, bool json, bool verbose) {
  // "stick" gives "stick/dubrel.ini", and "stick/" gives the same without a doubled separator.
  const bool separated = !path.empty() && IsPathSeparator(path.back());
  const std::string file = path + (separated ? "" : "/") + "dubrel.ini";
  try {
    const TMedium medium = OpenMedium(path);
    const TFindings findings = CheckMedium(medium, MediumMenu(medium));
    const std::vector<TFinding> sorted = findings.Sorted();
    if (json) {
      std::fputs(FindingsJson(file, sorted).c_str(), stdout);
    } else {
      std::fputs(FormatFindings(file, sorted, verbose).c_str(), stdout);
    }
    const std::string summary = file + ": " + FormatSummary(findings) + " on " + medium.linux_mount;
    // Under json the summary stays off the standard output, which then holds the JSON alone.
    std::fprintf(json ? stderr : stdout, "%s\n", TerminalText(summary).c_str());
    return findings.Errors() > 0 ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), TerminalText(error.what()).c_str());
    return 2;
  }
}

}  // namespace dubrel
