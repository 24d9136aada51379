// Reading a whole file through a system's read call: the one loop both backends read with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/system.h"

namespace dubrel {

enum class TGrowingRead {
  Done,
  Failed,    // read failed; the caller has the system's code
  TooLarge,  // beyond the limit, and oversize refuses it
};

// Reads into result.bytes a file that said it held `size` bytes when it was opened, through
// read(buffer, count), which gives the bytes it read (0 at the end) or nothing on failure.
// A file may have grown or shrunk since: the buffer starts at the size it said and grows
// only as more arrives, and one byte beyond limit is asked for so that a file that grew is
// told from one that ends at the limit. Beyond the limit the bytes are cut to it
// (result.cut), or refused, as oversize says.
template <class Read>
TGrowingRead ReadGrowing(std::uint64_t size, std::size_t limit, TOversize oversize,
                         TFileBytes& result, Read read) {
  if (size > limit && oversize == TOversize::Refuse) return TGrowingRead::TooLarge;
  const std::size_t cap = limit + 1;
  std::size_t wanted = std::size_t(std::min<std::uint64_t>(size, limit)) + 1;
  result.bytes.resize(wanted);
  std::size_t used = 0;
  for (;;) {
    const std::optional<std::size_t> got = read(result.bytes.data() + used, wanted - used);
    if (!got) return TGrowingRead::Failed;
    if (*got == 0) break;
    used += *got;
    if (used < wanted) continue;
    if (wanted == cap) break;
    wanted = std::min(wanted * 2, cap);
    result.bytes.resize(wanted);
  }
  if (used > limit) {
    if (oversize == TOversize::Refuse) return TGrowingRead::TooLarge;
    used = limit;
    result.cut = true;
  }
  result.bytes.resize(used);
  return TGrowingRead::Done;
}

}  // namespace dubrel
