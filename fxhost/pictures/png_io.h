// PNG files to and from RGBA8 pictures with straight (not premultiplied) alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/pictures/picture.h"

namespace fxhost {

// Reads any PNG (every colour type and bit depth; 16-bit samples keep their high byte, and
// gamma and colour-profile chunks are not applied) as RGBA8. False, with *error naming the
// file, when it is missing or is not a readable PNG, or when its header claims a side longer
// than maxSide; that is refused before any pixel memory is taken, since a few hundred bytes
// can claim gigabytes.
bool ReadPng(const std::string& path, int maxSide, Picture* picture, std::string* error);

// Writes the picture as an 8-bit PNG, RGB when every pixel is opaque and RGBA otherwise. The
// file appears complete or not at all: the data goes to a temporary file beside it, which
// replaces the path only once fully written.
bool WritePng(const std::string& path, const Picture& picture, std::string* error);

// The bytes WritePng writes for the picture, in memory. False, with *error set, when the
// picture cannot be encoded.
bool EncodePng(const Picture& picture, std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace fxhost
