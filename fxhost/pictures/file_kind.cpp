#include "fxhost/pictures/file_kind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace fxhost {
namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// What a user calls each kind of file that is not a regular one.
constexpr std::pair<std::filesystem::file_type, const char*> kOtherKinds[] = {
    {std::filesystem::file_type::directory, "a directory"},
    {std::filesystem::file_type::fifo, "a FIFO (named pipe)"},
    {std::filesystem::file_type::character, "a device"},
    {std::filesystem::file_type::block, "a device"},
    {std::filesystem::file_type::socket, "a socket"},
};

}  // namespace

bool CheckInputFile(const std::string& path, std::string* error) {
  std::error_code code;
  const std::filesystem::file_type type = std::filesystem::status(path, code).type();
  if (type == std::filesystem::file_type::regular) return true;
  if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none) {
    *error = "cannot read '" + path + "': " + code.message();
    return false;
  }
  const auto* kind = std::find_if(std::begin(kOtherKinds), std::end(kOtherKinds),
                                  [&](const auto& known) { return known.first == type; });
  *error = "'" + path + "' is " + (kind != std::end(kOtherKinds) ? kind->second : "not a regular file") +
           "; an input must be a regular file, which fxhost and ffmpeg read more than once";
  return false;
}

bool IsPngFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char start[sizeof kPngSignature] = {};
  if (!file.read(start, sizeof start)) return false;
  return std::equal(
      std::begin(kPngSignature), std::end(kPngSignature), start,
      [](unsigned char expected, char read) { return expected == static_cast<unsigned char>(read); });
}

bool HasPngName(const std::string& path) {
  std::string extension = NameExtension(path);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png";
}

bool CheckPngName(const std::string& path, const std::string& what, std::string* error) {
  if (HasPngName(path)) return true;
  *error = "--out '" + path + "': " + what + " is written as a PNG; give a name ending in .png";
  return false;
}

std::string NameExtension(const std::string& path) {
  return std::filesystem::path(path).extension().string();
}

}  // namespace fxhost
