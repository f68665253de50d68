// A PNG file read into memory and looked over without decoding it: the size, sample form and
// frames its chunks claim, and whether its chunks are whole. A few hundred bytes can claim
// gigabytes, and a damaged file decodes to garbage rows, so both are known before any pixel is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fxhost {

struct PngFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
  // As the header claims.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colorType = 0;
  bool interlaced = false;
  std::uint32_t frames = 1;  // of an animated PNG, as its animation chunk says
  // What is wrong with its chunks ("its IDAT chunk's checksum is wrong"); empty when whole.
  std::string damage;
  // The compressed picture data, from its IDAT chunks.
  std::vector<std::uint8_t> data;
};

// Reads and looks over the file. False, with *error naming it, when it cannot be read or does not
// start as a PNG (the signature, then the header chunk); a file that starts so but is damaged
// further on answers true, with the damage noted.
bool ReadPngFile(const std::string& path, PngFile* file, std::string* error);

// Bytes a pixel takes as the file stores it, rounded up: 8 for 16-bit RGBA, 1 for a palette.
int StoredBytesPerPixel(const PngFile& file);
// The length of the picture data once inflated: each row (of each interlace pass) with its filter
// byte.
std::uint64_t InflatedLength(const PngFile& file);
// "16-bit RGBA", "8-bit palette".
std::string PngFormText(const PngFile& file);

// The checksums PNG and zlib use.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size);

}  // namespace fxhost
