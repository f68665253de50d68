// Pictures resized by area: each new pixel is the average of the old pixels it covers, which
// keeps fine detail from aliasing when a frame shrinks into a small cell. Premultiplied
// pictures stay premultiplied.
#pragma once

#include "fxhost/pictures/picture.h"

namespace fxhost {

Picture Scaled(const Picture& picture, int width, int height);

// The largest size of the picture's aspect within maxWidth x maxHeight (each side at least 1).
void FitSize(int width, int height, int maxWidth, int maxHeight, int* fitWidth, int* fitHeight);

}  // namespace fxhost
