// Telling a Windows program from a Linux one by its name or its first bytes.
#include "tools/target_system.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "base/path_resolution.h"
#include "base/text_bytes.h"
#include "tools/fs_path.h"

namespace dubrel {

namespace {

// The text after the last "." of the last component, either separator counting: a target
// meant for the other system is written with its separators.
std::string Extension(const std::string& target) {
  std::size_t start = target.find_last_of("/\\");
  std::size_t dot = target.rfind('.');
  // A dot before the last separator belongs to a folder: in "v1.2/setup" the dot is at 2 and the
  // separator at 4, so there is no extension.
  if (dot == std::string::npos || (start != std::string::npos && dot < start)) return {};
  return AsciiLower(std::string_view(target).substr(dot + 1));
}

// Expects lower case, as Extension returns it. An extension not listed, such as "pdf", belongs to
// neither system.
std::optional<TSystem> SystemOfExtension(const std::string& extension) {
  static const char* const kWindows[] = {"exe", "com", "bat", "cmd", "msi"};
  if (std::find(std::begin(kWindows), std::end(kWindows), extension) != std::end(kWindows)) {
    return TSystem::Windows;
  }
  if (extension == "sh") return TSystem::Linux;
  return std::nullopt;
}

std::optional<TSystem> SystemOfContent(const std::string& path) {
  // Four bytes hold the longest mark tested, ELF's. A shorter file gives a shorter view, which
  // starts_with handles.
  TFileBytes head = ReadFileBytes(path, 4, TOversize::Cut);
  std::string_view bytes(reinterpret_cast<const char*>(head.bytes.data()), head.bytes.size());
  if (bytes.starts_with("MZ")) return TSystem::Windows;
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the \x escape.
  if (bytes.starts_with("\x7f"
                        "ELF") ||
      bytes.starts_with("#!"))
    return TSystem::Linux;
  return std::nullopt;
}

}  // namespace

std::optional<TSystem> ProgramSystem(const std::string& target) {
  if (target.empty() || HasAddressScheme(target)) return std::nullopt;
  std::string extension = Extension(target);
  // A name with an extension is settled without opening the file: "readme.pdf" gives nothing at
  // once. Only a name without one is resolved and read.
  if (!extension.empty()) return SystemOfExtension(extension);
  return SystemOfContent(ResolvePath(target));
}

std::optional<std::string> LinuxNonProgram(const std::string& target) {
  if (target.empty()) return std::nullopt;
  if (HasAddressScheme(target)) return "an address";
  const std::string path = ResolvePath(target);
  std::error_code error;
  // Asked before the content is read, since a folder has no first bytes to tell it by. With the
  // error code a failed query does not throw and counts as no folder.
  if (std::filesystem::is_directory(FsPath(path), error)) return "a folder";
  if (!PathExists(path)) return std::nullopt;
  // The extension plays no part here, unlike in ProgramSystem: a file named "setup.exe" that
  // starts with "#!" counts as a program.
  const std::optional<TSystem> system = SystemOfContent(path);
  if (!system) return "a document";
  return system == TSystem::Windows ? std::optional<std::string>("a Windows program")
                                    : std::nullopt;
}

const char* SystemName(TSystem system) { return system == TSystem::Linux ? "Linux" : "Windows"; }

}  // namespace dubrel
