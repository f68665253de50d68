#include "fxhost/pictures/png_io.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "fxhost/pictures/memory_budget.h"
#include "fxhost/platform/file_replace.h"

// stb's PNG reader and writer (Debian's libstb-dev), compiled here: the same code, and so the
// same files, on every platform. PNG only, and no file access of their own.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace fxhost {
namespace {

constexpr int kChannels = 4;
constexpr int kRgbChannels = 3;
constexpr std::uint8_t kOpaque = 255;
// PNG's "Up" row filter for every row. stb's default tries all five filters on each row; one
// fixed filter takes half the time and, for rendered frames (blurred, photographic), gives
// smaller files too. The preview encodes a frame for every change, so this time is felt.
constexpr int kUpFilter = 2;

bool IsOpaque(const Picture& picture) {
  for (std::size_t alpha = kChannels - 1; alpha < picture.rgba.size(); alpha += kChannels) {
    if (picture.rgba[alpha] != kOpaque) return false;
  }
  return true;
}

std::vector<std::uint8_t> DropAlpha(const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(rgba.size() / kChannels * kRgbChannels);
  for (std::size_t pixel = 0; pixel < rgba.size(); pixel += kChannels)
    rgb.insert(rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(pixel),
               rgba.begin() + static_cast<std::ptrdiff_t>(pixel + kRgbChannels));
  return rgb;
}

void AppendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes->insert(bytes->end(), first, first + size);
}

}  // namespace

// The encoded file in memory, so that a failure leaves no partial file behind.
bool EncodePng(const Picture& picture, std::vector<std::uint8_t>* bytes, std::string* message) {
  const int channels = IsOpaque(picture) ? kRgbChannels : kChannels;
  const std::vector<std::uint8_t> samples = channels == kRgbChannels ? DropAlpha(picture.rgba) : picture.rgba;
  stbi_write_force_png_filter = kUpFilter;
  if (picture.width <= 0 || picture.height <= 0 ||
      stbi_write_png_to_func(AppendBytes, bytes, picture.width, picture.height, channels, samples.data(),
                             picture.width * channels) == 0) {
    *message = "the picture could not be encoded";
    return false;
  }
  return true;
}

namespace {

constexpr std::size_t kAdlerBytes = 4;

// What is wrong with the compressed picture data, inflated into exactly the length the header's
// size needs: a broken stream, one that ends short or runs long, or a wrong Adler-32 checksum.
// Empty when it is whole.
std::string DataDamage(const PngFile& file) {
  const std::uint64_t expected = InflatedLength(file);
  const std::vector<std::uint8_t>& data = file.data;
  if (data.size() < kAdlerBytes || expected >= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    return "its picture data is too short to hold anything";
  // One byte more than needed shows a stream that runs long.
  std::vector<std::uint8_t> inflated(static_cast<std::size_t>(expected) + 1);
  const int length =
      stbi_zlib_decode_buffer(reinterpret_cast<char*>(inflated.data()), static_cast<int>(inflated.size()),
                              reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()));
  if (length < 0) return "its compressed picture data is broken, cut short or longer than its size needs";
  if (static_cast<std::uint64_t>(length) != expected)
    return "its compressed picture data is broken: it gives " + std::to_string(length) + " of the " +
           std::to_string(expected) + " bytes its size needs";
  const std::uint8_t* trailer = data.data() + data.size() - kAdlerBytes;
  const std::uint32_t stored = std::uint32_t{trailer[0]} << 24 | std::uint32_t{trailer[1]} << 16 |
                               std::uint32_t{trailer[2]} << 8 | trailer[3];
  if (Adler32(inflated.data(), static_cast<std::size_t>(expected)) != stored)
    return "its compressed picture data is broken (its checksum is wrong)";
  return "";
}

// stb's reason for a failure; it may have none.
std::string FailureReason() {
  const char* reason = stbi_failure_reason();
  return reason != nullptr ? reason : "it cannot be decoded";
}

}  // namespace

bool DecodePng(const PngFile& file, Picture* picture, std::string* damage, std::string* error) {
  *damage = file.damage.empty() ? DataDamage(file) : file.damage;
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(file.bytes.data(), static_cast<int>(file.bytes.size()), &width,
                                          &height, &channels, kChannels);
  if (pixels == nullptr) {
    *error = damage->empty() ? "cannot read the PNG '" + file.path + "': " + FailureReason()
                             : "'" + file.path + "' is damaged: " + *damage;
    return false;
  }
  const std::size_t count =
      std::size_t{static_cast<unsigned>(width)} * static_cast<unsigned>(height) * kChannels;
  *picture = Picture{width, height, std::vector<std::uint8_t>(pixels, pixels + count)};
  stbi_image_free(pixels);
  return true;
}

bool CheckPngSize(const PngFile& file, int maxSide, std::string* error) {
  const auto limit = static_cast<std::uint32_t>(maxSide);
  if (file.width <= limit && file.height <= limit) return true;
  *error = "the PNG '" + file.path + "' claims " + std::to_string(file.width) + " x " +
           std::to_string(file.height) + " pixels; pictures may have sides up to " + std::to_string(maxSide);
  return false;
}

bool ReadPng(const std::string& path, int maxSide, Picture* picture, std::string* error) {
  PngFile file;
  std::string damage;
  if (!ReadPngFile(path, &file, error) || !CheckPngSize(file, maxSide, error) ||
      !CheckMemory(DecodingBytes(std::uint64_t{file.width} * file.height, StoredBytesPerPixel(file)),
                   kDefaultMemoryBudget,
                   "decoding the " + std::to_string(file.width) + " x " + std::to_string(file.height) +
                       " PNG '" + path + "' (" + PngFormText(file) + ")",
                   error)) {
    return false;
  }
  Picture read;
  if (!DecodePng(file, &read, &damage, error)) return false;
  if (!damage.empty()) {
    *error = "'" + path + "' is damaged: " + damage;
    return false;
  }
  *picture = std::move(read);
  return true;
}

bool WritePng(const std::string& path, const Picture& picture, std::string* error) {
  std::vector<std::uint8_t> bytes;
  std::string message;
  if (!EncodePng(picture, &bytes, &message) || !ReplaceFileContents(path, bytes, &message)) {
    *error = "cannot write the PNG '" + path + "': " + message;
    return false;
  }
  return true;
}

}  // namespace fxhost
