// What the shell is handed for a target, so that it finds what the launcher's rules find.
#pragma once

#include <windows.h>

#include <string>

namespace dubrel {

struct TShellTarget {
  std::wstring file;  // the text to hand the shell
  DWORD missing = 0;  // when not 0, nothing is handed on: the error code of the missing file
};

// written is UTF-8. Left as written: an empty text, an address ("http:", "shell:") and a path that
// is not relative (a drive's, a UNC or a rooted one). A relative path is made absolute from the
// current directory when something exists there, because the shell would first look beside
// the launcher's own executable (and for a bare name in App Paths and on PATH). A bare name
// that is not there is looked up on PATH when search_path is set, as a click's name is;
// anything else is missing.
TShellTarget ShellTarget(const std::string& written, bool search_path);

}  // namespace dubrel
