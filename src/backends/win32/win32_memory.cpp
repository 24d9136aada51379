// Pictures' memory committed whole.
#include <windows.h>

#include "base/system.h"

namespace dubrel {

void* AllocatePictureMemory(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreePictureMemory(void* memory, std::size_t) { VirtualFree(memory, 0, MEM_RELEASE); }

}  // namespace dubrel
