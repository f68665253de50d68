// PNG files to and from RGBA8 pictures with straight (not premultiplied) alpha.
#pragma once

#include <string>

#include "fxhost/frame_runner.h"

namespace fxhost {

// Reads any PNG (every colour type and bit depth) as RGBA8. False, with *error naming the
// file, when it is missing or is not a readable PNG.
bool ReadPng(const std::string& path, Picture* picture, std::string* error);

// Writes the picture as an RGBA8 PNG. The file appears complete or not at all: the data goes
// to a temporary file beside it, which replaces the path only once fully written.
bool WritePng(const std::string& path, const Picture& picture, std::string* error);

}  // namespace fxhost
