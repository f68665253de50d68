/*
 * Builds PNG files chunk by chunk, so that one fault can be put in while the rest stays well
 * formed. A claiming file starts from a header made here; a faulty one is split into chunks,
 * changed and put together again. Lengths and checksums are computed afresh on writing, so changed
 * data gets a matching checksum, and a wrong checksum has to be made in the finished bytes.
 */
#include "tests/support/png_claim.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace vmtest {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kSignature[] = {137, 'P', 'N', 'G', 13, 10, 26, 10};

struct Chunk {
  std::string type;
  Bytes data;
};

Bytes BigEndian(std::uint32_t value) {
  return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
          static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

std::uint32_t ReadBigEndian(const unsigned char* bytes) {
  // Widened before shifting, because a byte of 128 or more promoted to int would not fit after a
  // shift by 24.
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         bytes[3];
}

// Length, type and data, and the CRC of type and data.
Bytes ChunkBytes(const Chunk& chunk) {
  Bytes typed(chunk.type.begin(), chunk.type.end());
  typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
  Bytes bytes = BigEndian(static_cast<std::uint32_t>(chunk.data.size()));
  bytes.insert(bytes.end(), typed.begin(), typed.end());
  const Bytes crc =
      BigEndian(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
  bytes.insert(bytes.end(), crc.begin(), crc.end());
  return bytes;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  // The temporary stream is destroyed with this statement, so the file is flushed and closed
  // before the function returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Signed(const std::vector<Chunk>& chunks) {
  Bytes bytes(std::begin(kSignature), std::end(kSignature));
  for (const Chunk& chunk : chunks) {
    const Bytes written = ChunkBytes(chunk);
    bytes.insert(bytes.end(), written.begin(), written.end());
  }
  return bytes;
}

std::vector<Chunk> ReadChunks(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<Chunk> chunks;
  // A chunk takes 12 bytes besides its data: 4 each for length, type and checksum. The stored
  // checksum is skipped, not compared. A file that cannot be opened gives no chunks.
  for (size_t at = sizeof kSignature; at + 12 <= bytes.size();) {
    const std::uint32_t length = ReadBigEndian(&bytes[at]);
    chunks.push_back(
        {std::string(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8),
         Bytes(bytes.begin() + static_cast<long>(at) + 8,
               bytes.begin() + static_cast<long>(at + 8 + length))});
    at += 12 + length;
  }
  return chunks;
}

// An animation frame's control: its number in the sequence, the whole picture's size, a tenth of
// a second.
Chunk FrameControl(std::uint32_t sequence, const Bytes& header) {
  Bytes data = BigEndian(sequence);
  data.insert(data.end(), header.begin(), header.begin() + 8);  // width, height
  data.insert(data.end(),
              {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0});  // at 0, 0; 1/10 s; no dispose or blend
  return {"fcTL", data};
}

}  // namespace

void WriteClaimingPng(const std::string& path, std::uint32_t width, std::uint32_t height,
                      std::uint8_t bitDepth, std::uint8_t colorType) {
  Bytes header = BigEndian(width);
  const Bytes heightBytes = BigEndian(height);
  header.insert(header.end(), heightBytes.begin(), heightBytes.end());
  header.insert(header.end(), {bitDepth, colorType, 0, 0, 0});  // no interlace
  WriteFile(
      path,
      Signed({{"IHDR", header}, {"IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}}, {"IEND", {}}}));
}

void WriteFaultyPng(const std::string& from, const std::string& path, PngFault fault) {
  std::vector<Chunk> chunks = ReadChunks(from);
  std::vector<Chunk> written;
  for (const Chunk& chunk : chunks) {
    if (chunk.type == "IEND" && fault == PngFault::kNoEnd) continue;
    if (chunk.type != "IDAT") {
      written.push_back(chunk);
      continue;
    }
    Chunk data = chunk;
    // With 100 bytes of data, bytes 50 to 53 change. The data must hold at least 7 bytes for the
    // four to fit.
    if (fault == PngFault::kBrokenData) {
      for (size_t i = data.data.size() / 2; i < data.data.size() / 2 + 4; ++i) data.data[i] ^= 0x55;
    }
    // The animation header and first frame control go before IDAT, which makes the still picture
    // the first frame. The size is copied from the first chunk's data, so that chunk must be IHDR.
    if (fault == PngFault::kAnimated) {
      written.push_back({"acTL", {0, 0, 0, 2, 0, 0, 0, 0}});  // two frames, played for ever
      written.push_back(FrameControl(0, chunks.front().data));
    }
    written.push_back(data);
    if (fault == PngFault::kAnimated) {
      written.push_back(FrameControl(1, chunks.front().data));
      // Frame controls and fdAT chunks share one sequence; the controls took 0 and 1, so this
      // second frame, a repeat of the picture's data, carries 2.
      Bytes frame = BigEndian(2);
      frame.insert(frame.end(), data.data.begin(), data.data.end());
      written.push_back({"fdAT", frame});
    }
  }
  Bytes bytes = Signed(written);
  if (fault == PngFault::kWrongChecksum) {
    // Adds up chunk sizes until the one just counted is IDAT, which leaves `end` one past its
    // checksum. With a 13-byte IHDR and then 100 bytes of IDAT it is 8 + 25 + 112 = 145, and byte
    // 144 is changed.
    size_t end = sizeof kSignature;
    for (size_t i = 0; i < written.size() && (i == 0 || written[i - 1].type != "IDAT"); ++i)
      end += 12 + written[i].data.size();
    bytes[end - 1] ^= 0x01;  // the last byte of IDAT's checksum
  }
  WriteFile(path, bytes);
}

}  // namespace vmtest
