#include "shaders/shaders.h"

namespace shaders {

const char* const kPrelude = R"glsl(
#define PI 3.14159265359
#define TAU 6.28318530718
)glsl";

}  // namespace shaders
