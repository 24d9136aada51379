// Paths from menus written on Windows: "\" between components and letter case that does
// not count, on file systems where "/" separates and case does.
#pragma once

#include <string>
#include <string_view>

namespace dubrel {

// Whether the text starts with an address scheme ("http:", "mailto:", "file:"): a letter,
// then letters, digits, "+", "-" or ".", then a colon. A single letter before the colon is
// a Windows drive, no scheme.
bool HasAddressScheme(std::string_view text);

// The path to open for one that a menu names. The written path itself when it names
// something as written, when it is an address, a Windows drive path ("D:\...") or a UNC
// path ("\\server\..."), and when nothing else matches. Otherwise the path found by reading
// "\" as "/" and matching each component regardless of letter case, from the current
// directory, or from "/" for an absolute path: a component that exists as written is
// taken, else the first case-blind match in byte order. Only components that do not exist
// as written cost a folder read.
std::string ResolvePath(const std::string& written);

}  // namespace dubrel
