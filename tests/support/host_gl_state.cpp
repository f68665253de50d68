/*
 * Gives a test a framebuffer in a format it chooses, clears it and turns its contents into the
 * top-down 8-bit picture form used elsewhere. A target must have been sized successfully before it
 * is filled or read. The bindings touched here end at 0 instead of being restored.
 */
#include "tests/support/host_gl_state.h"

#include <algorithm>

namespace vmtest {

bool MakeHostFramebuffer(int width, int height, GLint internalFormat, fx::RenderTarget* target) {
  fx::PassStateScope passes;
  return target->EnsureSize(width, height, internalFormat, passes);
}

void FillFramebuffer(GLuint framebuffer, const std::array<float, 4>& colour) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glClearColor(colour[0], colour[1], colour[2], colour[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

fxhost::Picture ReadPicture(const fx::RenderTarget& target) {
  constexpr size_t kChannels = 4;
  const auto width = static_cast<size_t>(target.Width());
  const auto height = static_cast<size_t>(target.Height());
  fxhost::Picture picture{target.Width(), target.Height(),
                          std::vector<std::uint8_t>(width * height * kChannels)};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Framebuffer());
  // Keeps rows unpadded so that they fit the vector: at width 3 a row is 12 bytes, which a pack
  // alignment of 8 would stretch to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, target.Width(), target.Height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's row 0 is the bottom one.
  const size_t rowBytes = width * kChannels;
  auto row = [&picture, rowBytes](size_t y) {
    return picture.rgba.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
  };
  // With height 5, rows 0 and 1 trade places with 4 and 3, and row 2 stays.
  for (size_t y = 0; y < height / 2; ++y)
    std::swap_ranges(row(y), row(y) + static_cast<std::ptrdiff_t>(rowBytes), row(height - 1 - y));
  return picture;
}

}  // namespace vmtest
