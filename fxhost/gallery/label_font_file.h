// The label font's file, DejaVu Sans, built into fxhost: cmake/label_font.cmake generates the
// definition from the installed font, in the build folder.
#pragma once

#include <cstddef>

namespace fxhost {

struct FontFile {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
};

FontFile LabelFontFile();

}  // namespace fxhost
