#include "tests/support/png_claim.h"

#include <zlib.h>

#include <fstream>
#include <vector>

namespace vmtest {

void WriteClaimingPng(const std::string& path, std::uint32_t width, std::uint32_t height) {
  std::ofstream file(path, std::ios::binary);
  const unsigned char signature[] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  file.write(reinterpret_cast<const char*>(signature), sizeof signature);
  const auto bigEndian = [](std::uint32_t value) {
    return std::vector<unsigned char>{
        static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
        static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  };
  const auto write = [&file](const std::vector<unsigned char>& bytes) {
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  // Length, type and data, and the CRC of type and data.
  const auto chunk = [&](const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    write(bigEndian(static_cast<std::uint32_t>(data.size())));
    write(typed);
    write(bigEndian(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())))));
  };
  std::vector<unsigned char> header = bigEndian(width);
  const std::vector<unsigned char> heightBytes = bigEndian(height);
  header.insert(header.end(), heightBytes.begin(), heightBytes.end());
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  chunk("IHDR", header);
  chunk("IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  chunk("IEND", {});
}

}  // namespace vmtest
