// The project's own test picture: colour bars, a grey ramp, a fine grid, sharp circles and
// shapes, point highlights on a dark ground and a hue sweep, laid out in fractions of the size
// so that it reads the same at any resolution. Every pixel is opaque; nothing in it is
// symmetric, so a flipped or mirrored result shows.
#pragma once

#include "fxhost/pictures/picture.h"

namespace fxhost {

constexpr int kTestPictureWidth = 1280;
constexpr int kTestPictureHeight = 720;

Picture MakeTestPicture(int width, int height);

}  // namespace fxhost
