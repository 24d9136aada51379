// The medium's launchers and every setup entry's target, on each system.
#include "tools/medium_check.h"

#include "base/path_resolution.h"
#include "config/setup_target.h"
#include "tools/linux_click.h"
#include "tools/target_system.h"

namespace dubrel {

namespace {

// 16 shifted left by 20 is 16777216 bytes, or 16 MiB: the most that MediumMenu asks the view for.
constexpr std::size_t kMenuFileLimit = std::size_t(16) << 20;

// Gives 0 for a key that the menu lacks, the same value the findings about the medium as a whole
// pass for their line.
int LineOf(const TIniFile& menu, const std::string& section, const std::string& key) {
  if (auto entry = menu.Contents().FindEntry(section, key)) return entry->line;
  return 0;
}

// A path that counts from the medium's root: not an address, not absolute, not a drive's.
bool OnTheMedium(const std::string& target) {
  // An empty target is turned away here first, so that front() below always has a character to
  // look at.
  if (target.empty() || HasAddressScheme(target)) return false;
  if (target.front() == '/' || target.front() == '\\') return false;
  // Both "C:\setup.exe" and "C:setup.exe" are refused by their second character. The size test
  // comes first, so a one-letter name such as "a" still counts as lying on the medium.
  return !(target.size() >= 2 && target[1] == ':');
}

// Decides how a target that is not found is treated: "bin/setup" gives an error, while a bare
// "setup" passes without a finding, on both systems.
bool HasSeparator(const std::string& target) {
  return target.find_first_of("/\\") != std::string::npos;
}

void CheckLinuxLauncher(const TMedium& medium, TFindings& findings) {
  const TMediumView& view = *medium.linux_view;
  // A missing autorun.sh only costs the desktop's offer, so it warns and the check goes on.
  // Without dubrel there is no entry to plan a click for, so that error ends the function.
  if (!view.Find("autorun.sh")) {
    findings.Warning(0, "",
                     "the medium has no autorun.sh at its root: Linux desktops do not "
                     "offer to open the menu when it is mounted");
  }
  const TMediumEntry* launcher = view.Find("dubrel");
  if (!launcher) {
    findings.Error(0, "", "the medium has no dubrel at its root: the menu does not start on Linux");
    return;
  }
  const TLinuxClick start = LinuxClick(*launcher, view.Read("dubrel", kClickHeadBytes));
  // Of the startable results only these two pass. RunsInterpreted, a script without its execute
  // bit, is an error here though CheckLinuxTarget accepts it for a setup entry; Opens, such as a
  // folder named dubrel, is an error too.
  if (start != TLinuxClick::Runs && start != TLinuxClick::RunsLoaded) {
    findings.Error(0, "",
                   "dubrel at the medium's root is no program this system's loader starts: the "
                   "menu does not start on Linux");
  }
}

void CheckLinuxTarget(const TMedium& medium, const TIniFile& menu, const std::string& section,
                      TFindings& findings) {
  const std::optional<std::string> target = SetupTarget(menu, section, TSystem::Linux);
  if (!target || !OnTheMedium(*target)) return;
  const std::string key = SetupTargetKey(menu, section, TSystem::Linux);
  const int line = LineOf(menu, section, key);
  const TMediumView& view = *medium.linux_view;
  // The exact name is tried first, so a case-blind match is reported only when the letter case
  // really differs. Such a match is a finding of its own, and the entry found still goes through
  // the click check below.
  const TMediumEntry* entry = view.Find(*target);
  if (!entry) {
    entry = view.FindIgnoringCase(*target);
    if (!entry) {
      if (HasSeparator(*target)) {
        findings.Error(line, section + "/" + key,
                       "the target " + Quoted(*target) + " is not on " + medium.linux_mount +
                           " as Linux mounts it: a click on " + section + " fails on Linux");
      }
      return;
    }
    findings.CaseBlindMatch(line, section + "/" + key,
                            key + " " + Quoted(*target) + " is " + Quoted(entry->path) + " on " +
                                medium.linux_mount +
                                ": the launcher finds it only by ignoring case");
  }
  // Reads by entry->path, not by the target: after a case-blind match only the entry has the
  // spelling that is on the medium. Opens is no fault here, since an entry may point to a document
  // or folder.
  if (LinuxClick(*entry, view.Read(entry->path, kClickHeadBytes)) == TLinuxClick::NotStarted) {
    // The launcher then hands it to the desktop, which opens a script as a document.
    findings.Warning(line, section + "/" + key,
                     "a click on " + section + " does not start " + Quoted(entry->path) +
                         " on a Linux system like this one: no interpreter or loader that it "
                         "names runs here from outside the medium");
  }
}

void CheckWindowsTarget(const TMedium& medium, const TIniFile& menu, const std::string& section,
                        TFindings& findings) {
  const std::optional<std::string> target = SetupTarget(menu, section, TSystem::Windows);
  if (!target || !OnTheMedium(*target)) return;
  // Looks the name up without regard to case at once, so unlike on Linux a difference in case
  // gives no finding.
  if (medium.windows_view->FindIgnoringCase(*target) || !HasSeparator(*target)) return;
  const std::string key = SetupTargetKey(menu, section, TSystem::Windows);
  findings.Error(LineOf(menu, section, key), section + "/" + key,
                 "the target " + Quoted(*target) + " is not on the medium as Windows reads it" +
                     (medium.kind == TMediumKind::Disc
                          ? std::string(medium.joliet ? " (Joliet names)" : " (ISO 9660 names)")
                          : "") +
                     ": a click on " + section + " fails on Windows");
}

}  // namespace

TIniFile MediumMenu(const TMedium& medium) {
  const std::vector<std::uint8_t> bytes = medium.linux_view->Read("dubrel.ini", kMenuFileLimit);
  return TIniFile::FromBytes("dubrel.ini", std::string(bytes.begin(), bytes.end()));
}

TFindings CheckMedium(const TMedium& medium, const TIniFile& menu) {
  TFindings findings;
  // A missing menu file does not end the check: the launchers and the Windows side are still
  // examined, and the loop below covers whatever sections the given menu has.
  if (!medium.linux_view->Find("dubrel.ini")) {
    findings.Error(0, "", "the medium has no dubrel.ini at its root: the menu opens empty");
  }
  CheckLinuxLauncher(medium, findings);
  CheckWindowsSide(medium, findings);
  for (const std::string& section : SetupSections(menu)) {
    CheckLinuxTarget(medium, menu, section, findings);
    CheckWindowsTarget(medium, menu, section, findings);
  }
  return findings;
}

}  // namespace dubrel
