// Bounds-checked little-endian reading of one drawing record.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace dubrel {

// Thrown when a record's contents reach beyond its size; playback stops there.
struct TMalformedRecord {};

// Reads integers and floats at byte offsets within one record, held as a span it does not own, so
// the bytes must outlive the reader. The typed reads go through Bytes, which has Require throw
// TMalformedRecord before anything outside the span is touched. Has asks the same question without
// throwing, for parts that a record may lack.
class TRecordReader {
 public:
  explicit TRecordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    // Testing the offset first keeps the subtraction from wrapping, which offset + count could do.
    // With 10 bytes, offset 8 and count 4, the count exceeds the 2 left.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  void Require(std::uint64_t offset, std::uint64_t count) const {
    if (!Has(offset, count)) throw TMalformedRecord{};
  }

  std::uint8_t U8(std::uint64_t offset) const { return Bytes(offset, 1)[0]; }
  std::uint16_t U16(std::uint64_t offset) const {
    auto b = Bytes(offset, 2);
    return std::uint16_t(b[0] | b[1] << 8);
  }
  std::int16_t I16(std::uint64_t offset) const { return std::int16_t(U16(offset)); }
  std::uint32_t U32(std::uint64_t offset) const {
    auto b = Bytes(offset, 4);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
  }
  std::int32_t I32(std::uint64_t offset) const { return std::int32_t(U32(offset)); }
  float F32(std::uint64_t offset) const {
    std::uint32_t bits = U32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t count) const {
    Require(offset, count);
    return bytes_.subspan(std::size_t(offset), std::size_t(count));
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace dubrel
