// PNG files to and from RGBA8 pictures with straight (not premultiplied) alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/pictures/picture.h"
#include "fxhost/pictures/png_file.h"

namespace fxhost {

// Decodes a PNG read by ReadPngFile (every colour type and bit depth; 16-bit samples keep their
// high byte, and gamma and colour-profile chunks are not applied) as RGBA8. *damage says what is
// wrong with a damaged file: its chunks, or its compressed data (broken, or short or long for its
// size); the picture is then what the data still gives, for a caller that renders it all the
// same. False, with *error naming the file, when nothing can be decoded.
bool DecodePng(const PngFile& file, Picture* picture, std::string* damage, std::string* error);

// False, with *error naming the file, the size it claims and the limit, when a side is longer
// than maxSide.
bool CheckPngSize(const PngFile& file, int maxSide, std::string* error);

// Reads and decodes the file. False, with *error naming the file, when it is missing, not a PNG,
// damaged, claims a side longer than maxSide or takes more than the default memory budget to
// decode; those are refused before any pixel memory is taken.
bool ReadPng(const std::string& path, int maxSide, Picture* picture, std::string* error);

// Writes the picture as an 8-bit PNG, RGB when every pixel is opaque and RGBA otherwise. The
// file appears complete or not at all: the data goes to a temporary file beside it, which
// replaces the path only once fully written.
bool WritePng(const std::string& path, const Picture& picture, std::string* error);

// The bytes WritePng writes for the picture, in memory. False, with *error set, when the
// picture cannot be encoded.
bool EncodePng(const Picture& picture, std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace fxhost
