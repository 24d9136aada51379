// Resolving Windows-style paths component by component over the system seam.
#include "base/path_resolution.h"

#include <optional>
#include <vector>

#include "base/case_folding.h"
#include "base/system.h"

namespace dubrel {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAnySeparator(char c) { return c == '\\' || IsPathSeparator(c); }

// Paths that name another machine or a drive letter have no counterpart here.
bool IsDriveOrUncPath(std::string_view path) {
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') return true;
  return path.size() >= 2 && IsAnySeparator(path[0]) && IsAnySeparator(path[1]);
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (IsPathSeparator(folder.back())) return folder + name;
  return folder + '/' + name;
}

std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> components;
  std::string current;
  for (char c : path) {
    if (IsAnySeparator(c)) {
      if (!current.empty()) components.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) components.push_back(std::move(current));
  return components;
}

// The folder's entry that equals the name but for letter case; the first in byte order
// when there are several, so the choice does not depend on the folder's own order.
std::optional<std::string> CaseBlindEntry(const std::string& folder, const std::string& name) {
  const std::string wanted = CaseFoldedName(name);
  std::optional<std::string> found;
  for (std::string& entry : FolderEntries(folder.empty() ? "." : folder)) {
    if ((!found || entry < *found) && CaseFoldedName(entry) == wanted) found = std::move(entry);
  }
  return found;
}

}  // namespace

bool HasAddressScheme(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2 || !IsAsciiLetter(text[0])) return false;
  for (char c : text.substr(1, colon - 1)) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::string ResolvePath(const std::string& written) {
  // Where "\" separates, the system itself reads such paths and ignores letter case.
  if (IsPathSeparator('\\')) return written;
  if (written.empty() || HasAddressScheme(written) || IsDriveOrUncPath(written)) return written;
  if (PathExists(written)) return written;

  std::string resolved = IsAnySeparator(written.front()) ? "/" : "";
  for (const std::string& component : Components(written)) {
    const std::string exact = Joined(resolved, component);
    if (component == "." || component == ".." || PathExists(exact)) {
      resolved = exact;
      continue;
    }
    std::optional<std::string> entry = CaseBlindEntry(resolved, component);
    if (!entry) return written;
    resolved = Joined(resolved, *entry);
  }
  if (IsAnySeparator(written.back()) && !IsPathSeparator(resolved.back())) resolved += '/';
  return resolved;
}

}  // namespace dubrel
