// Keeping the launcher's descriptors out of the programs it starts.
#pragma once

namespace dubrel {

// Marks every descriptor from first on close-on-exec. Safe between fork and exec: no
// allocation, no lock. Kernels before 5.11 lack the one call for it; then the descriptors
// are listed from /proc/self/fd.
void CloseOnExecFrom(int first);

// The listing alone, as it runs on those kernels.
void CloseOnExecByListing(int first);

}  // namespace dubrel
