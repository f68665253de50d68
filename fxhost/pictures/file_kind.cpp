#include "fxhost/pictures/file_kind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fxhost {
namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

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

std::string NameExtension(const std::string& path) {
  return std::filesystem::path(path).extension().string();
}

}  // namespace fxhost
