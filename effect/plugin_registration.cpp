// This plugin's identity and factory, registered while the library loads.
#include "effect/veilmark4.h"
#include "host/registration.h"

namespace {

FFUInt32 MakeVeilmark4(CFFGLPlugin** slot) {
  *slot = new Veilmark4();
  return FF_SUCCESS;
}

[[maybe_unused]] const bool kRegistered =
    RegisterPlugin(MakeVeilmark4, "OV03", "Olvan Veilmark4", 2, 1, 1, 0, FF_EFFECT,
                   "Olvanworks Veilmark4 v2.5.1: pixel-exact crop in any shape, feather, 25 blur types with "
                   "look controls",
                   "Olvanworks by Brackwater", 0, nullptr, nullptr, nullptr);

}  // namespace
