// Pictures' memory mapped whole, on huge pages, and faulted in by one call.
#include <sys/mman.h>

#include "base/system.h"

namespace dubrel {

void* AllocatePictureMemory(std::size_t bytes) {
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  // Advice only: a kernel without huge pages or without populating ignores it, and the
  // pages then come a fault at a time as they would have.
  madvise(memory, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(memory, bytes, MADV_POPULATE_WRITE);
#endif
  return memory;
}

void FreePictureMemory(void* memory, std::size_t bytes) { munmap(memory, bytes); }

}  // namespace dubrel
