#include "fxhost/pictures/png_io.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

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

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
  if (size < 0) return false;
  bytes->resize(static_cast<std::size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes->data()), size));
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         bytes[3];
}

// The size that a PNG's header chunk claims. It comes first: the signature, then the length,
// type, width and height of IHDR. False when the bytes do not start that way.
bool ClaimedSize(const std::vector<std::uint8_t>& bytes, std::uint32_t* width, std::uint32_t* height) {
  constexpr std::uint8_t kStart[] = {137, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  constexpr std::size_t kWidthAt = sizeof kStart;
  constexpr std::size_t kHeightAt = kWidthAt + 4;
  if (bytes.size() < kHeightAt + 4 || !std::equal(std::begin(kStart), std::end(kStart), bytes.begin())) {
    return false;
  }
  *width = BigEndian32(bytes.data() + kWidthAt);
  *height = BigEndian32(bytes.data() + kHeightAt);
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, int maxSide, Picture* picture, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, &bytes)) {
    *error = "cannot read the PNG '" + path + "': no such file, or it cannot be opened";
    return false;
  }
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    *error = "cannot read the PNG '" + path + "': the file is too large";
    return false;
  }
  std::uint32_t claimedWidth = 0;
  std::uint32_t claimedHeight = 0;
  const auto limit = static_cast<std::uint32_t>(maxSide);
  if (ClaimedSize(bytes, &claimedWidth, &claimedHeight) && (claimedWidth > limit || claimedHeight > limit)) {
    *error = "the PNG '" + path + "' claims " + std::to_string(claimedWidth) + " x " +
             std::to_string(claimedHeight) + " pixels; pictures may have sides up to " +
             std::to_string(maxSide);
    return false;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                          &channels, kChannels);
  if (pixels == nullptr) {
    *error = "cannot read the PNG '" + path + "': " + stbi_failure_reason();
    return false;
  }
  const std::size_t count =
      std::size_t{static_cast<unsigned>(width)} * static_cast<unsigned>(height) * kChannels;
  *picture = Picture{width, height, std::vector<std::uint8_t>(pixels, pixels + count)};
  stbi_image_free(pixels);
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
