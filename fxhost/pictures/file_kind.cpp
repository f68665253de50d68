/*
 * Answers two separate questions about a path. An input is judged by the file system and by its
 * first bytes; a result is judged by the extension of its name alone, since it may not exist yet.
 * The name tests all go through LowerExtension, so the tables must hold lower-case extensions with
 * their dot. Nothing is kept between calls.
 */
#include "fxhost/pictures/file_kind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace fxhost {
namespace {

// Unsigned, because 0x89 does not fit a signed char.
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// What a user calls each kind of file that is not a regular one.
constexpr std::pair<std::filesystem::file_type, const char*> kOtherKinds[] = {
    {std::filesystem::file_type::directory, "a directory"},
    {std::filesystem::file_type::fifo, "a FIFO (named pipe)"},
    {std::filesystem::file_type::character, "a device"},
    {std::filesystem::file_type::block, "a device"},
    {std::filesystem::file_type::socket, "a socket"},
};

// ffmpeg's image sequence format's extensions.
constexpr const char* kPictureExtensions[] = {
    ".bmp", ".dpx", ".exr", ".jls", ".jpeg", ".jpg",    ".jxl",    ".ljpg",  ".pam", ".pbm",
    ".pcx", ".pfm", ".pgm", ".phm", ".png",  ".ppm",    ".sgi",    ".tga",   ".tif", ".tiff",
    ".jp2", ".j2c", ".j2k", ".xwd", ".sun",  ".ras",    ".rs",     ".im1",   ".im8", ".im24",
    ".vbn", ".xbm", ".pix", ".qoi", ".avif", ".pgmyuv", ".sunras", ".xface", ".y",
};

// The formats ffmpeg writes as a list and the pieces it names.
constexpr std::pair<const char*, const char*> kSeveralFiles[] = {
    {".m3u8", "an HLS playlist"},
    {".mpd", "a DASH manifest"},
};

}  // namespace

bool CheckInputFile(const std::string& path, std::string* error) {
  std::error_code code;
  // status follows links, so a link to a regular file passes. With an error code to fill it
  // reports a failure there instead of throwing.
  const std::filesystem::file_type type = std::filesystem::status(path, code).type();
  if (type == std::filesystem::file_type::regular) return true;
  // The type none stands for a status that could not be read at all, as when a directory on the
  // way denies access.
  if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none) {
    *error = "cannot read '" + path + "': " + code.message();
    return false;
  }
  // A type outside the table falls back to "not a regular file", so the message is never left
  // without a kind.
  const auto* kind = std::find_if(std::begin(kOtherKinds), std::end(kOtherKinds),
                                  [&](const auto& known) { return known.first == type; });
  *error = "'" + path + "' is " + (kind != std::end(kOtherKinds) ? kind->second : "not a regular file") +
           "; an input must be a regular file, which fxhost and ffmpeg read more than once";
  return false;
}

bool IsPngFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char start[sizeof kPngSignature] = {};
  // The read also fails when the file cannot be opened or holds fewer than eight bytes, so neither
  // counts as a PNG.
  if (!file.read(start, sizeof start)) return false;
  // Where char is signed, the byte 0x89 reads as -119 and would never equal 137 without the cast.
  return std::equal(
      std::begin(kPngSignature), std::end(kPngSignature), start,
      [](unsigned char expected, char read) { return expected == static_cast<unsigned char>(read); });
}

bool HasPngName(const std::string& path) { return LowerExtension(path) == ".png"; }

bool HasPictureName(const std::string& path) {
  const std::string extension = LowerExtension(path);
  return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                     [&](const char* known) { return extension == known; });
}

OutputKind OutputKindOf(const std::string& path) {
  // This test must come first: ".png" is also among the picture extensions and would come out as
  // kPicture.
  if (HasPngName(path)) return OutputKind::kPng;
  return HasPictureName(path) ? OutputKind::kPicture : OutputKind::kClip;
}

std::string SeveralFilesKind(const std::string& path) {
  const std::string extension = LowerExtension(path);
  const auto* found = std::find_if(std::begin(kSeveralFiles), std::end(kSeveralFiles),
                                   [&](const auto& known) { return extension == known.first; });
  return found != std::end(kSeveralFiles) ? found->second : "";
}

bool CheckPngName(const std::string& path, const std::string& what, std::string* error) {
  if (HasPngName(path)) return true;
  *error = "--out '" + path + "': " + what + " is written as a PNG; give a name ending in .png";
  return false;
}

std::string NameExtension(const std::string& path) {
  // Only the last dot counts: "a.tar.gz" gives ".gz". A name that is nothing but ".png" has no
  // extension, so HasPngName refuses it.
  return std::filesystem::path(path).extension().string();
}

std::string LowerExtension(const std::string& path) {
  std::string extension = NameExtension(path);
  // tolower is undefined for negative values, hence the unsigned char parameter for bytes above
  // 127.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace fxhost
