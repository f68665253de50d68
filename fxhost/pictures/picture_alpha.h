// Conversions between the straight alpha of picture files and the premultiplied alpha that
// textures carry through a host's effect chain.
#pragma once

#include "fxhost/pictures/picture.h"

namespace fxhost {

void Premultiply(Picture* picture);
// Colour of fully transparent pixels becomes black.
void Unpremultiply(Picture* picture);

}  // namespace fxhost
