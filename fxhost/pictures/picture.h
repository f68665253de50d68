// A picture in memory: RGBA8 pixels, row 0 at the top, as picture files store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fxhost {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  std::uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

}  // namespace fxhost
