// The whole-file read loop: files that grew or shrank since they were opened, the limit, and
// a read that fails.
#include "base/growing_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace dubrel {
namespace {

// A file of `content` read at most `chunk` bytes a call, failing once `fail_at` bytes are read.
struct TFakeFile {
  std::string content;
  std::size_t chunk = 1 << 20;
  std::size_t fail_at = std::string::npos;
  // Bytes handed out so far. It never passes the content's size, so the subtraction in the call
  // cannot wrap.
  std::size_t at = 0;
  int calls = 0;

  std::optional<std::size_t> operator()(std::uint8_t* buffer, std::size_t count) {
    ++calls;
    // Tested before copying, so bytes short of the mark are still delivered: with chunk and mark
    // both 4, the first call gives four bytes and the second fails.
    if (at >= fail_at) return std::nullopt;
    // At the end of the content this is 0, which is how the reader learns that the file is
    // finished, as distinct from the nullopt of a failure.
    const std::size_t got = std::min({count, chunk, content.size() - at});
    std::memcpy(buffer, content.data() + at, got);
    at += got;
    return got;
  }
};

struct TGrowingCase {
  const char* name;
  std::string content;
  std::uint64_t said;  // the size the file said it had when opened
  std::size_t limit;
  TOversize oversize;
  std::size_t chunk;
  TGrowingRead expected;
  std::string bytes;
  // Whether content beyond the limit was left out. It follows what the file holds, not what it
  // said: a said size of 50 against a limit of 10 leaves it false when exactly ten bytes are
  // there.
  bool cut;
};

TEST(ReadGrowing, ReadsWhatTheFileHoldsNowUpToTheLimit) {
  const std::string ten = "0123456789";
  const TGrowingCase cases[] = {
      {"as it said", ten, 10, 100, TOversize::Refuse, 1 << 20, TGrowingRead::Done, ten, false},
      {"in pieces", ten, 10, 100, TOversize::Refuse, 3, TGrowingRead::Done, ten, false},
      {"grew", ten, 2, 100, TOversize::Refuse, 1 << 20, TGrowingRead::Done, ten, false},
      {"grew, in pieces", ten, 0, 100, TOversize::Refuse, 1, TGrowingRead::Done, ten, false},
      {"shrank", "012", 10, 100, TOversize::Refuse, 1 << 20, TGrowingRead::Done, "012", false},
      {"empty", "", 0, 100, TOversize::Refuse, 1 << 20, TGrowingRead::Done, "", false},
      {"exactly the limit", ten, 10, 10, TOversize::Refuse, 1 << 20, TGrowingRead::Done, ten,
       false},
      {"said too much, holds the limit", ten, 50, 10, TOversize::Cut, 1 << 20, TGrowingRead::Done,
       ten, false},
      {"grew beyond the limit, cut", ten, 2, 6, TOversize::Cut, 1 << 20, TGrowingRead::Done,
       "012345", true},
      {"beyond the limit, cut", ten, 10, 6, TOversize::Cut, 4, TGrowingRead::Done, "012345", true},
      {"grew beyond the limit, refused", ten, 2, 6, TOversize::Refuse, 1 << 20,
       TGrowingRead::TooLarge, "", false},
  };
  for (const TGrowingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file for each case, since the position and call count carry over between reads.
    TFakeFile file{c.content, c.chunk};
    TFileBytes result;
    // std::ref keeps the reads on this very object, so its position and count stay visible here
    // even if the callable is copied.
    ASSERT_EQ(ReadGrowing(c.said, c.limit, c.oversize, result, std::ref(file)), c.expected);
    // After a refusal the bytes and the cut flag are not compared.
    if (c.expected != TGrowingRead::Done) continue;
    EXPECT_EQ(std::string(result.bytes.begin(), result.bytes.end()), c.bytes);
    EXPECT_EQ(result.cut, c.cut);
  }
}

TEST(ReadGrowing, RefusesAFileThatSaysItIsTooLargeUnread) {
  TFakeFile file{"0123456789"};
  TFileBytes result;
  // The said size of 10 already exceeds the limit of 9, so the refusal comes without a single
  // read.
  EXPECT_EQ(ReadGrowing(10, 9, TOversize::Refuse, result, std::ref(file)), TGrowingRead::TooLarge);
  EXPECT_EQ(file.calls, 0);
}

TEST(ReadGrowing, StopsAtAFailedRead) {
  TFakeFile file{"0123456789", 4, 4};
  TFileBytes result;
  // Four bytes arrive before the failure, yet the outcome is Failed: permission to cut an
  // oversized file does not turn a broken read into a shortened result.
  EXPECT_EQ(ReadGrowing(10, 100, TOversize::Cut, result, std::ref(file)), TGrowingRead::Failed);
}

}  // namespace
}  // namespace dubrel
