// PNG files as hostile or broken files are: claiming a size they do not hold, with a wrong
// checksum, broken picture data or no end, or animated.
#pragma once

#include <cstdint>
#include <string>

namespace vmtest {

// A PNG made of its header alone: an IHDR claiming width x height pixels of the bit depth and
// colour type (8-bit RGBA unless given), one tiny IDAT and the end; a few dozen bytes whatever
// the claim.
void WriteClaimingPng(const std::string& path, std::uint32_t width, std::uint32_t height,
                      std::uint8_t bitDepth = 8, std::uint8_t colorType = 6);

enum class PngFault {
  kWrongChecksum,  // the IDAT chunk's checksum has a bit flipped
  kBrokenData,     // bytes in the middle of the compressed data flipped, the checksum made right
  kNoEnd,          // the IEND chunk left out
  kAnimated,       // an animation of two frames (acTL, fcTL, fdAT) around the picture
};

// The PNG at `from` (whole, with one IDAT chunk) written to `path` with the fault.
void WriteFaultyPng(const std::string& from, const std::string& path, PngFault fault);

}  // namespace vmtest
