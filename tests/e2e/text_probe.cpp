// Preloaded into the launcher by tests: records every text it lays out with Pango, one a
// line, to the file that DUBREL_TEXT_PROBE_LOG names, so a test can read what a window shows.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using SetText = void (*)(void*, const char*, int);

void Record(const char* text, int length) {
  const char* path = std::getenv("DUBREL_TEXT_PROBE_LOG");
  if (!path || !text) return;
  std::FILE* log = std::fopen(path, "a");
  if (!log) return;
  std::fwrite(text, 1, length < 0 ? std::strlen(text) : std::size_t(length), log);
  std::fputc('\n', log);
  std::fclose(log);
}

}  // namespace

extern "C" void pango_layout_set_text(void* layout, const char* text, int length) {
  static const auto next = reinterpret_cast<SetText>(dlsym(RTLD_NEXT, "pango_layout_set_text"));
  Record(text, length);
  next(layout, text, length);
}
