// The medium as Windows shows it: names it cannot hold or show, autorun.inf, and what a USB
// stick ignores.
#include <map>

#include "base/case_folding.h"
#include "base/text_encoding.h"
#include "config/ini_contents.h"
#include "tools/medium_check.h"
#include "tools/utf16_text.h"
#include "tools/windows_names.h"

namespace dubrel {

namespace {

constexpr std::size_t kAutorunInfLimit = 64 * 1024;

// Without a slash, rfind gives npos and adding one wraps it to 0, so a bare "menu.ico" comes back
// whole, while "setup/menu.ico" gives "menu.ico".
std::string LastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The medium must carry windows_view, and linux_view as well when rock_ridge and joliet are both
// set.
void CheckNames(const TMedium& medium, TFindings& findings) {
  const TMediumView& view = *medium.windows_view;
  std::map<std::string, std::string> folded;  // the first path of each folded path
  for (const TMediumEntry& entry : view.Entries()) {
    // Only the last component is tested, so a folder's name is judged by an entry of its own and
    // not again for each file below it.
    if (auto fault = WindowsNameFault(LastComponent(entry.path))) {
      findings.Error(0, "", Quoted(entry.path) + ": Windows cannot hold this name, as " + *fault);
    }
    if (WindowsPathTooLong(entry.path)) {
      findings.Warning(0, "",
                       Quoted(entry.path) + " is longer than the " +
                           std::to_string(kMaxWindowsPathUnits) +
                           " characters of a path Windows opens from a drive");
    }
    // emplace leaves an existing entry alone, so each later spelling is reported against the first
    // one met. The whole path is folded: equal names in different folders do not collide.
    auto [first, fresh] = folded.emplace(CaseFoldedName(entry.path), entry.path);
    if (!fresh) {
      findings.Error(0, "",
                     Quoted(first->second) + " and " + Quoted(entry.path) +
                         " differ only in letter case: Windows shows only one of them");
    }
  }
  // Joliet cuts longer names; the Rock Ridge tree still has them whole.
  if (medium.rock_ridge && medium.joliet) {
    for (const TMediumEntry& entry : medium.linux_view->Entries()) {
      const std::string name = LastComponent(entry.path);
      // Units are counted, not bytes: 40 letters of two UTF-8 bytes each make 80 bytes but 40
      // units and pass. A character beyond U+FFFF counts twice.
      if (Utf8ToUtf16(name).size() > kMaxJolietNameUnits) {
        findings.Warning(0, "",
                         Quoted(entry.path) + ": its name is longer than the " +
                             std::to_string(kMaxJolietNameUnits) +
                             " characters Joliet holds, so Windows shows it cut short");
      }
    }
  }
}

// The file a command or icon value names: the first word, or the quoted text; an icon's
// ",index" left out.
std::string NamedFile(std::string value, bool icon) {
  // Whatever follows the closing quote is dropped, arguments and icon index alike; without a
  // closing quote the rest of the value is the name.
  if (!value.empty() && value.front() == '"') {
    const std::size_t end = value.find('"', 1);
    return value.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  // An icon value returns before the cut at a space, so "my menu.ico,0" gives "my menu.ico".
  if (icon) {
    const std::size_t comma = value.rfind(',');
    if (comma != std::string::npos) value.resize(comma);
    return value;
  }
  // "setup.exe /s" gives "setup.exe"; with no space, npos keeps the whole value.
  return value.substr(0, value.find(' '));
}

void CheckAutorunInf(const TMedium& medium, TFindings& findings) {
  const TMediumView& view = *medium.windows_view;
  const TMediumEntry* inf = view.FindIgnoringCase("autorun.inf");
  if (!inf) {
    findings.Warning(0, "",
                     "the medium has no autorun.inf: Windows shows it without the menu's "
                     "icon and label and offers no AutoPlay entry for it");
    return;
  }
  const std::vector<std::uint8_t> bytes = view.Read(inf->path, kAutorunInfLimit);
  const TIniContents contents =
      TIniContents::Parse(DecodeMenuBytes(std::string(bytes.begin(), bytes.end()), LocaleIsUtf8()));
  bool opens = false;
  for (const char* key : {"open", "shellexecute", "icon"}) {
    const std::optional<std::string_view> value = contents.Find("AutoRun", key);
    // A missing key and an empty one count alike: neither is an error, and neither sets opens.
    if (!value || value->empty()) continue;
    const bool icon = std::string_view(key) == "icon";
    // Set before the file is looked up, so an open= that names a missing file gets the error below
    // but not the warning that no program is named.
    opens = opens || !icon;
    const std::string file = NamedFile(std::string(*value), icon);
    if (!view.FindIgnoringCase(file)) {
      findings.Error(0, "",
                     "autorun.inf's " + std::string(key) + "= names " + Quoted(file) +
                         ", which is not on the medium");
    }
  }
  if (!opens) {
    findings.Warning(0, "",
                     "autorun.inf names no program (open= or shellexecute=): AutoPlay "
                     "offers nothing to run the menu");
  } else if (medium.kind == TMediumKind::Stick) {
    // Reached only when a program is named, so a stick gets one of these two warnings, never both.
    findings.Warning(0, "",
                     "a USB stick runs nothing by itself: since Windows 7, autorun.inf's "
                     "open= counts only on discs; tell users to open the stick and start "
                     "dubrel.exe");
  }
}

}  // namespace

// Needs windows_view set. The checks are independent: a missing autorun.inf ends only its own
// check, and dubrel.exe is still looked for.
void CheckWindowsSide(const TMedium& medium, TFindings& findings) {
  CheckNames(medium, findings);
  CheckAutorunInf(medium, findings);
  if (!medium.windows_view->FindIgnoringCase("dubrel.exe")) {
    findings.Warning(0, "",
                     "the medium has no dubrel.exe at its root: the menu does not start "
                     "on Windows");
  }
}

}  // namespace dubrel
