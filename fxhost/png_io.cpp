/*
 * Moves RGBA8 pictures to and from PNG files through libpng's simplified API. Reading checks the
 * size in the header before taking memory for pixels, and sets the caller's picture only after the
 * whole decode succeeds. Writing encodes in memory, as RGB when every pixel is opaque, and then
 * hands the bytes to ReplaceFileContents.
 */
#include "fxhost/png_io.h"

#include <png.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fxhost/file_replace.h"

namespace fxhost {
namespace {

constexpr size_t kChannels = 4;
constexpr size_t kRgbChannels = 3;
constexpr std::uint8_t kOpaque = 255;

std::string PngFailure(const std::string& what, const std::string& path, const png_image& image) {
  return what + " '" + path + "': " + image.message;
}

bool IsOpaque(const Picture& picture) {
  // Starts at index 3 and steps by 4, so it looks at alpha bytes alone; one value below 255 keeps
  // the alpha channel.
  for (size_t alpha = kChannels - 1; alpha < picture.rgba.size(); alpha += kChannels) {
    if (picture.rgba[alpha] != kOpaque) return false;
  }
  return true;
}

// Expects whole pixels: 8 bytes of RGBA become 6 of RGB.
std::vector<std::uint8_t> DropAlpha(const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(rgba.size() / kChannels * kRgbChannels);
  for (size_t pixel = 0; pixel < rgba.size(); pixel += kChannels)
    rgb.insert(rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(pixel),
               rgba.begin() + static_cast<std::ptrdiff_t>(pixel + kRgbChannels));
  return rgb;
}

// The encoded file in memory, so that a failure leaves no partial file behind.
bool EncodePng(const Picture& picture, std::vector<std::uint8_t>* bytes, std::string* message) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = IsOpaque(picture) ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  const std::vector<std::uint8_t> samples =
      image.format == PNG_FORMAT_RGB ? DropAlpha(picture.rgba) : picture.rgba;
  png_alloc_size_t size = 0;
  // This call has no buffer and only measures; the next one writes into a buffer of that size. The
  // row stride of 0 means rows packed without padding.
  if (png_image_write_get_memory_size(image, size, 0, samples.data(), 0, nullptr) == 0) {
    *message = image.message;
    return false;
  }
  bytes->resize(size);
  if (png_image_write_to_memory(&image, bytes->data(), &size, 0, samples.data(), 0, nullptr) == 0) {
    *message = image.message;
    return false;
  }
  bytes->resize(size);
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, int maxSide, Picture* picture, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    *error = PngFailure("cannot read the PNG", path, image);
    return false;
  }
  const png_uint_32 limit = static_cast<png_uint_32>(maxSide);
  // Only the header has been read so far, so an oversized claim is refused before its memory is
  // asked for: 100000 x 100000 pixels would take 40 GB.
  if (image.width > limit || image.height > limit) {
    *error = "the PNG '" + path + "' claims " + std::to_string(image.width) + " x " +
             std::to_string(image.height) + " pixels; pictures may have sides up to " +
             std::to_string(maxSide);
    // Leaving between begin and finish must release what libpng holds for the image.
    png_image_free(&image);
    return false;
  }
  // Chosen after the header is read, this makes libpng convert the file's own colour type and
  // depth to four 8-bit channels.
  image.format = PNG_FORMAT_RGBA;
  Picture read{static_cast<int>(image.width), static_cast<int>(image.height),
               std::vector<std::uint8_t>(size_t{image.width} * size_t{image.height} * kChannels)};
  if (png_image_finish_read(&image, nullptr, read.rgba.data(), 0, nullptr) == 0) {
    *error = PngFailure("cannot read the PNG", path, image);
    png_image_free(&image);
    return false;
  }
  *picture = std::move(read);
  return true;
}

bool WritePng(const std::string& path, const Picture& picture, std::string* error) {
  std::vector<std::uint8_t> bytes;
  std::string message;
  // The file is touched only once encoding has succeeded, so a failed encode leaves an earlier
  // file as it was.
  if (!EncodePng(picture, &bytes, &message) || !ReplaceFileContents(path, bytes, &message)) {
    *error = "cannot write the PNG '" + path + "': " + message;
    return false;
  }
  return true;
}

}  // namespace fxhost
