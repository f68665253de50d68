/*
 * Checks a PNG's structure without inflating its pixels. ReadPngFile loads the bytes, takes the
 * claims from the fixed header and lets WalkChunks gather the compressed data and note damage. The
 * length functions then work from those header fields alone, so they can be called before any
 * large allocation. The header values are kept as claimed, and a colour type outside kForms is
 * counted as four channels.
 */
#include "fxhost/pictures/png_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>

namespace fxhost {
namespace {

constexpr std::uint8_t kSignature[] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kTypeBytes = 4;
constexpr std::size_t kChunkBytes = kLengthBytes + kTypeBytes + 4;  // length, type and checksum
constexpr std::uint32_t kHeaderLength = 13;
// PNG limits a chunk's length to 31 bits.
constexpr std::uint32_t kMostChunkLength = 0x7FFFFFFF;
constexpr std::uint32_t kCrcPolynomial = 0xEDB88320u;
constexpr std::uint32_t kAdlerModulus = 65521;
// The most bytes whose sums cannot pass 32 bits before they are reduced.
constexpr std::size_t kAdlerBlock = 5552;
constexpr int kBitsPerByte = 8;

// The colour types and their channels.
struct Form {
  int colorType;
  int channels;
  const char* name;
};
constexpr Form kForms[] = {
    {0, 1, "grey"}, {2, 3, "RGB"}, {3, 1, "palette"}, {4, 2, "grey and alpha"}, {6, 4, "RGBA"},
};

// The interlace passes (Adam7): where each starts and how far its pixels lie apart.
struct Pass {
  std::uint32_t x, y, stepX, stepY;
};
// On an 8 x 8 tile the passes hold 1, 1, 2, 4, 8, 16 and 32 pixels, 64 in all, so each pixel
// belongs to exactly one pass.
constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         bytes[3];
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  // The file is opened at its end, so the position is its size; a failed open gives -1.
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
  if (size < 0) return false;
  bytes->resize(static_cast<std::size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes->data()), size));
}

const Form* FormOf(int colorType) {
  const auto found = std::find_if(std::begin(kForms), std::end(kForms),
                                  [&](const Form& form) { return form.colorType == colorType; });
  return found == std::end(kForms) ? nullptr : found;
}

// "IDAT", or "an unnamed" chunk when its type is not four letters.
std::string ChunkName(const std::uint8_t* type) {
  const bool letters =
      std::all_of(type, type + kTypeBytes, [](std::uint8_t c) { return std::isalpha(c) != 0; });
  return letters ? "its " + std::string(type, type + kTypeBytes) + " chunk" : "a chunk of no known type";
}

bool HasType(const std::uint8_t* type, const char* name) { return std::equal(type, type + kTypeBytes, name); }

// Walks the chunks after the header: their checksums, the picture data, the animation chunk and
// the end. The first fault found is the damage.
void WalkChunks(PngFile* file) {
  const std::vector<std::uint8_t>& bytes = file->bytes;
  // The walk starts at the header chunk itself, so its checksum is tested as well.
  std::size_t at = sizeof kSignature;
  bool ended = false;
  bool pictured = false;
  while (!ended && at + kChunkBytes <= bytes.size()) {
    const std::uint32_t length = BigEndian32(&bytes[at]);
    const std::uint8_t* type = &bytes[at + kLengthBytes];
    // The loop condition guarantees that the subtraction cannot wrap below zero. Comparing what is
    // left with the length avoids a sum that could overflow where size_t has 32 bits.
    if (length > kMostChunkLength || bytes.size() - at - kChunkBytes < length) {
      file->damage = ChunkName(type) + " runs past the end of the file (cut short?)";
      return;
    }
    const std::uint8_t* data = type + kTypeBytes;
    // The checksum covers the type and the data but not the length. A mismatch does not stop the
    // walk, so the later chunks are still gathered.
    if (Crc32(type, kTypeBytes + length) != BigEndian32(data + length) && file->damage.empty())
      file->damage = ChunkName(type) + "'s checksum is wrong";
    if (HasType(type, "IDAT")) {
      // The IDAT chunks are pieces of a single zlib stream, cut at arbitrary places, so they are
      // joined in file order.
      file->data.insert(file->data.end(), data, data + length);
      pictured = true;
    }
    // The frame count is the first four bytes of the animation chunk; a count of 0 is raised to 1.
    if (HasType(type, "acTL") && length >= 4) file->frames = std::max<std::uint32_t>(1, BigEndian32(data));
    ended = HasType(type, "IEND");
    // The 13-byte header chunk moves the position from 8 to 8 + 12 + 13 = 33.
    at += kChunkBytes + length;
  }
  if (!file->damage.empty()) return;
  if (!ended) {
    file->damage = "it ends before its IEND chunk (cut short?)";
  } else if (!pictured) {
    file->damage = "it holds no picture data (no IDAT chunk)";
  }
}

}  // namespace

bool ReadPngFile(const std::string& path, PngFile* file, std::string* error) {
  // Filled aside and moved out at the end, so a failure leaves the caller's *file as it was.
  PngFile read;
  read.path = path;
  if (!ReadFileBytes(path, &read.bytes)) {
    *error = "cannot read the PNG '" + path + "': no such file, or it cannot be opened";
    return false;
  }
  const std::vector<std::uint8_t>& bytes = read.bytes;
  // DecodePng hands these lengths to stb as int.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    *error = "cannot read the PNG '" + path + "': the file is too large";
    return false;
  }
  constexpr std::size_t kHeaderAt = sizeof kSignature + kLengthBytes + kTypeBytes;
  // The size must be tested first: the comparisons after it index the first 16 bytes, and the
  // fields below reach byte 28.
  if (bytes.size() < kHeaderAt + kHeaderLength ||
      !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
      BigEndian32(&bytes[sizeof kSignature]) != kHeaderLength ||
      !HasType(&bytes[sizeof kSignature + kLengthBytes], "IHDR")) {
    *error = "cannot read the PNG '" + path + "': it does not start as a PNG does (signature, then header)";
    return false;
  }
  read.width = BigEndian32(&bytes[kHeaderAt]);
  read.height = BigEndian32(&bytes[kHeaderAt + 4]);
  read.bitDepth = bytes[kHeaderAt + 8];
  read.colorType = bytes[kHeaderAt + 9];
  // The last header byte is the interlace method. The two before it, compression and filter
  // method, are not read.
  read.interlaced = bytes[kHeaderAt + 12] != 0;
  WalkChunks(&read);
  *file = std::move(read);
  return true;
}

int StoredBytesPerPixel(const PngFile& file) {
  const Form* form = FormOf(file.colorType);
  // Adding 7 before dividing rounds up: 1-bit grey takes 1 byte, 16-bit RGB takes 6.
  return ((form != nullptr ? form->channels : 4) * file.bitDepth + kBitsPerByte - 1) / kBitsPerByte;
}

std::uint64_t InflatedLength(const PngFile& file) {
  const Form* form = FormOf(file.colorType);
  const std::uint64_t bits = static_cast<std::uint64_t>(form != nullptr ? form->channels : 4) * file.bitDepth;
  const auto rows = [&](std::uint64_t width, std::uint64_t height) {
    // Each row is padded to whole bytes after its filter byte: 10 pixels of 1 bit take 1 + 2 = 3
    // bytes. An empty pass has no rows, so not even filter bytes.
    return width == 0 || height == 0 ? 0 : height * (1 + (width * bits + kBitsPerByte - 1) / kBitsPerByte);
  };
  if (!file.interlaced) return rows(file.width, file.height);
  std::uint64_t length = 0;
  for (const Pass& pass : kPasses) {
    const auto count = [](std::uint32_t side, std::uint32_t start, std::uint32_t step) {
      // Counts the pixels of a side that a pass touches. With start 4 and step 8, a side of 5
      // gives (5 - 4 + 7) / 8 = 1. A side of 4 gives 0, and the test keeps the unsigned
      // subtraction from wrapping.
      return side > start ? (std::uint64_t{side} - start + step - 1) / step : 0;
    };
    length += rows(count(file.width, pass.x, pass.stepX), count(file.height, pass.y, pass.stepY));
  }
  return length;
}

std::string PngFormText(const PngFile& file) {
  const Form* form = FormOf(file.colorType);
  return std::to_string(file.bitDepth) + "-bit " +
         (form != nullptr ? form->name : "colour type " + std::to_string(file.colorType));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  // Built on the first call and shared by later ones; entry n is the effect of shifting the byte n
  // through the polynomial.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> made{};
    for (std::uint32_t n = 0; n < made.size(); ++n) {
      std::uint32_t c = n;
      // The polynomial is in its bit-reversed form, so bits leave at the low end and the shift
      // goes right.
      for (int k = 0; k < kBitsPerByte; ++k) c = (c & 1) != 0 ? kCrcPolynomial ^ (c >> 1) : c >> 1;
      made[n] = c;
    }
    return made;
  }();
  // Starting from all ones makes leading zero bytes count; the standard also inverts the result.
  std::uint32_t crc = ~0u;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> kBitsPerByte);
  return ~crc;
}

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
  // The low sum starts at 1, so empty input gives 1. The single byte 97 makes both sums 98, and
  // the result 0x00620062.
  std::uint32_t low = 1;
  std::uint32_t high = 0;
  for (std::size_t start = 0; start < size; start += kAdlerBlock) {
    const std::size_t end = std::min(size, start + kAdlerBlock);
    for (std::size_t i = start; i < end; ++i) {
      low += data[i];
      high += low;
    }
    // Reducing once a block rather than once a byte saves divisions; both sums must be reduced
    // before the next block adds to them.
    low %= kAdlerModulus;
    high %= kAdlerModulus;
  }
  return high << 16 | low;
}

}  // namespace fxhost
