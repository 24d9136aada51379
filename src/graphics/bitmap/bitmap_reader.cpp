// Reading bitmap files: the file header, where the pixels start, then the decoder.
#include "graphics/bitmap/bitmap_reader.h"

#include <algorithm>
#include <vector>

#include "base/exception.h"
#include "graphics/bitmap/dib_decode.h"

namespace dubrel {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

// Where the pixel data starts. The file header's offset is used when it points past the
// headers and into the file; several writers get it wrong (pointing into the headers, or
// nowhere), and then the pixels are taken to follow the colour table. An offset inside an
// implied colour table is right more often than the table: OS/2 files often cut it short.
std::uint64_t PixelOffset(const TDibHeader& header, std::uint32_t declared,
                          std::uint64_t file_size) {
  const std::uint64_t headers_end = kFileHeaderSize + header.palette_offset;
  const std::uint64_t palette_end = kFileHeaderSize + header.PaletteEnd();
  const bool table_needed = header.bits_per_pixel <= 8 && header.palette_explicit;
  const bool sane =
      declared >= headers_end && declared < file_size && !(table_needed && declared < palette_end);
  return sane ? declared : std::min(palette_end, file_size);
}

// The most that the information header and its bit masks take.
constexpr std::size_t kLargestHeader = 124 + 16;
// What is read of the file at a time: first what the headers and a colour table need,
// then the pixel data in chunks (compressed data, which runs may cross, at once).
constexpr std::size_t kHeadBytes = std::size_t(64) << 10;
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

// A file read a chunk at a time, only the chunk held.
class TFileBits : public TDibBits {
 public:
  explicit TFileBits(TFileReader& file) : file_(file) {}

  std::uint64_t Size() const override { return file_.Size(); }

  const std::uint8_t* Bytes(std::uint64_t offset, std::size_t count) override {
    if (offset >= window_ && offset + count <= window_ + filled_) {
      return buffer_.get() + (offset - window_);
    }
    const std::size_t wanted =
        std::size_t(std::min<std::uint64_t>(std::max(count, chunk_), Size() - offset));
    chunk_ = kChunkBytes;
    if (wanted > capacity_) {
      buffer_.reset(new std::uint8_t[wanted]);  // not zeroed: every byte is read into
      capacity_ = wanted;
    }
    filled_ = 0;
    if (!file_.ReadAt(offset, std::span(buffer_.get(), wanted))) {
      throw Exception("Stream read error");
    }
    window_ = offset;
    filled_ = wanted;
    return buffer_.get();
  }

 private:
  TFileReader& file_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t chunk_ = kHeadBytes;
  std::uint64_t window_ = 0;  // the offset of the buffer's first byte
  std::size_t filled_ = 0;
};

// The bytes of another from start on: the pixel data within the file.
class TBitsAfter : public TDibBits {
 public:
  TBitsAfter(TDibBits& whole, std::uint64_t start) : whole_(whole), start_(start) {}
  std::uint64_t Size() const override { return whole_.Size() - start_; }
  const std::uint8_t* Bytes(std::uint64_t offset, std::size_t count) override {
    return whole_.Bytes(start_ + offset, count);
  }

 private:
  TDibBits& whole_;
  std::uint64_t start_;
};

// Kept apart from the file: its bytes last only until the next read.
std::vector<std::uint8_t> CopyOf(TDibBits& file, std::uint64_t offset, std::size_t count) {
  const std::uint8_t* bytes = file.Bytes(offset, count);
  return std::vector<std::uint8_t>(bytes, bytes + count);
}

std::unique_ptr<TGraphic> ReadBitmapFrom(TDibBits& file) {
  const std::uint64_t size = file.Size();
  if (size == 0) return std::make_unique<TBitmap>();
  if (size < kFileHeaderSize) throw Exception("Stream read error");
  const std::vector<std::uint8_t> head =
      CopyOf(file, 0, std::size_t(std::min<std::uint64_t>(size, kFileHeaderSize + kLargestHeader)));
  if (head[0] != 'B' || head[1] != 'M') throw Exception("Bitmap image is not valid");
  if (size < kFileHeaderSize + 4 ||
      size < kFileHeaderSize + std::uint64_t(ReadU32(head.data() + kFileHeaderSize))) {
    throw Exception("Stream read error");
  }

  // Nothing reads beyond the largest header and its masks.
  const TDibHeader header = ParseDibHeader(std::span(head).subspan(kFileHeaderSize));
  const std::uint64_t offset = PixelOffset(header, ReadU32(head.data() + 10), size);
  const std::uint64_t info_size =
      std::min(offset, kFileHeaderSize + header.PaletteEnd()) - kFileHeaderSize;
  // Of the colour table only the entries the depth can index are read, and only those are
  // kept: a declared count must still be there in full.
  TDibHeader decoding = header;
  std::uint64_t info_kept = std::min(info_size, header.palette_offset);
  if (header.bits_per_pixel <= 8) {
    const std::uint64_t present =
        info_size > header.palette_offset
            ? (info_size - header.palette_offset) / header.palette_entry_size
            : 0;
    if (header.palette_explicit && present < header.palette_entries) {
      throw Exception("Bitmap image is not valid");
    }
    decoding.palette_entries =
        std::min<std::uint64_t>(header.palette_entries, 1u << header.bits_per_pixel);
    info_kept = std::min(
        info_size, header.palette_offset + decoding.palette_entries * header.palette_entry_size);
  }
  const std::vector<std::uint8_t> info = CopyOf(file, kFileHeaderSize, std::size_t(info_kept));
  TBitsAfter bits(file, offset);
  // A monochrome bitmap's key is white, not its bottom-left pixel; it is cleared when drawn.
  if (header.bits_per_pixel == 1) {
    return std::make_unique<TBitmap>(DecodeDibPixels(decoding, info, bits, TDibAlpha::Opaque));
  }
  // Cleared as it decodes, the picture is drawn transparently without a pass of its own.
  std::uint32_t key = 0;
  TImageData image = DecodeDibPixels(decoding, info, bits, TDibAlpha::Opaque, &key);
  return std::make_unique<TBitmap>(std::move(image), key);
}

}  // namespace

std::unique_ptr<TGraphic> ReadBitmap(std::span<const std::uint8_t> bytes) {
  TDibBitsInMemory file(bytes);
  return ReadBitmapFrom(file);
}

std::unique_ptr<TGraphic> ReadBitmap(TFileReader& file) {
  TFileBits bits(file);
  return ReadBitmapFrom(bits);
}

}  // namespace dubrel
