// PNG files that claim a size they do not hold, as hostile or broken files do.
#pragma once

#include <cstdint>
#include <string>

namespace vmtest {

// A PNG made of its header alone: an IHDR claiming width x height 8-bit RGBA pixels, one tiny
// IDAT and the end; a few dozen bytes whatever the claim.
void WriteClaimingPng(const std::string& path, std::uint32_t width, std::uint32_t height);

}  // namespace vmtest
