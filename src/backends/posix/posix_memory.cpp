// Pictures' memory mapped whole, on huge pages, put in place from its end by a thread of its
// own while the caller writes it from the start.
#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/system.h"

namespace dubrel {

namespace {

#ifdef MADV_POPULATE_WRITE
// One huge page a call, so that a stop is heard soon.
constexpr std::size_t kStepBytes = 2 << 20;

// The threads still putting memory in place, by the memory they work on. The list's end,
// at exit, stops and waits for any left.
std::mutex g_fillers_mutex;
std::vector<std::pair<void*, std::jthread>> g_fillers;

// Fresh memory costs the kernel as much work as the decoding that writes it (far more where
// the host must first give the pages back): done here, from the end, while the caller's own
// writes fault in pages from the start, the two halves of that work meet in the middle.
// Pages already in place cost a call almost nothing.
void FillFromTheEnd(std::stop_token stop, char* memory, std::size_t bytes) {
  for (std::size_t end = bytes; end > 0 && !stop.stop_requested();) {
    const std::size_t start = end - std::min(end, kStepBytes);
    madvise(memory + start, end - start, MADV_POPULATE_WRITE);
    end = start;
  }
}
#endif

}  // namespace

void* AllocatePictureMemory(std::size_t bytes) {
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  // Advice only: a kernel without huge pages ignores it, and the pages then come a fault at
  // a time as they would have.
  madvise(memory, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  try {
    std::jthread filler(FillFromTheEnd, static_cast<char*>(memory), bytes);
    std::lock_guard lock(g_fillers_mutex);
    g_fillers.emplace_back(memory, std::move(filler));
  } catch (const std::exception&) {
    // No thread or no room to note it (a filler not noted was stopped and waited for on
    // the way out): the caller's writes put every page in place.
  }
#endif
  return memory;
}

void FreePictureMemory(void* memory, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  std::jthread filler;
  {
    std::lock_guard lock(g_fillers_mutex);
    auto found = std::find_if(g_fillers.begin(), g_fillers.end(),
                              [&](const auto& entry) { return entry.first == memory; });
    if (found != g_fillers.end()) {
      filler = std::move(found->second);
      g_fillers.erase(found);
    }
  }
  // Stopped and waited for outside the lock, and before the memory goes.
  if (filler.joinable()) {
    filler.request_stop();
    filler.join();
  }
#endif
  munmap(memory, bytes);
}

}  // namespace dubrel
