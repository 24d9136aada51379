// Formats the list of what was packed.
#include "tools/pack_summary.h"

#include <cstdio>

namespace dubrel {

namespace {

// A total equal to the capacity still fits and reads 100.0%. For 1183744 bytes on a CD of
// 737280000 the share is about 0.1606%, so two decimals are used: "0.16% of a CD (700 MB)". The
// capacity must not be zero.
std::string Share(std::uint64_t total, std::uint64_t capacity, const char* name) {
  if (total > capacity) return std::string("does not fit a ") + name;
  char text[64];
  const double percent = 100.0 * double(total) / double(capacity);
  // Two decimals below 1%, so that a small medium does not read as empty.
  std::snprintf(text, sizeof text, percent < 1 ? "%.2f%% of a %s" : "%.1f%% of a %s", percent,
                name);
  return text;
}

}  // namespace

std::string FormatPackSummary(const TMediumLayout& layout, std::uint64_t total_bytes) {
  std::string summary;
  char line[64];
  for (const TMediumFile& file : layout.files) {
    // Only the size column goes through the fixed buffer; the path is appended as a string, so its
    // length is not limited by it.
    std::snprintf(line, sizeof line, "%12llu  ", static_cast<unsigned long long>(file.size));
    summary += line + file.path + "\n";
  }
  std::snprintf(line, sizeof line, "%12llu  ", static_cast<unsigned long long>(total_bytes));
  summary += line + std::string("in all (") + std::to_string(layout.files.size()) +
             " files): " + Share(total_bytes, kCdBytes, "CD (700 MB)") + ", " +
             Share(total_bytes, kDvdBytes, "DVD (4.7 GB)") + ", " +
             Share(total_bytes, kDvdDualLayerBytes, "DVD DL (8.5 GB)") + "\n";
  return summary;
}

}  // namespace dubrel
