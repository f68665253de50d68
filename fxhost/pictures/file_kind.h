// Pictures and clips told apart: an input by what it holds, a result by its name.
#pragma once

#include <string>

namespace fxhost {

// True when the file starts with the PNG signature, whatever its name.
bool IsPngFile(const std::string& path);

// True when the name ends in ".png", in any case.
bool HasPngName(const std::string& path);

// The name's extension with its dot, ".mp4"; empty when it has none.
std::string NameExtension(const std::string& path);

}  // namespace fxhost
