// This plugin's identity and factory, registered while the library loads, and the shader preamble
// its programs are built with, handed to the framework at the same time.
#include <cstddef>

#include "effect/option_ids.h"
#include "effect/treatments.h"
#include "effect/veilmark4.h"
#include "fx/shader_assembly.h"
#include "host/registration.h"

namespace {

constexpr const char kDescription[] =
    "Olvanworks Veilmark4 v2.5.1: pixel-exact crop in any shape, feather, 25 blur types with look controls";

// The number written in front of the first "<noun>" of a text, or 0 when there is none.
template <std::size_t N, std::size_t M>
constexpr std::size_t CountBefore(const char (&text)[N], const char (&noun)[M]) {
  for (std::size_t at = 0; at + M - 1 <= N - 1; ++at) {
    std::size_t matched = 0;
    while (matched < M - 1 && text[at + matched] == noun[matched]) ++matched;
    if (matched < M - 1) continue;
    std::size_t begin = at;
    while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9') --begin;
    std::size_t count = 0;
    for (std::size_t i = begin; i < at; ++i) count = count * 10 + static_cast<std::size_t>(text[i] - '0');
    return count;
  }
  return 0;
}

static_assert(CountBefore(kDescription, " blur types") == veilmark::kTreatments.size(),
              "the description counts the blur types of the treatment table");

FFUInt32 MakeVeilmark4(CFFGLPlugin** slot) {
  *slot = new Veilmark4();
  return FF_SUCCESS;
}

// Static initialisation runs on the thread that loads the library and ends before the host can
// call plugMain: the text is written before any instance exists or any shader is built, and only
// read afterwards. Without it no program builds, and InitGL reports that to the host.
bool HandOverShaderPreamble() {
  try {
    fx::SetShaderPreamble(veilmark::OptionIdDefinitions());
    return true;
  } catch (...) {
    return false;  // out of memory while the library loads; an exception would end the host
  }
}

[[maybe_unused]] const bool kPreambleHandedOver = HandOverShaderPreamble();

[[maybe_unused]] const bool kRegistered =
    RegisterPlugin(MakeVeilmark4, "OV03", "Olvan Veilmark4", 2, 1, 1, 0, FF_EFFECT, kDescription,
                   "Olvanworks by Brackwater", 0, nullptr, nullptr, nullptr);

}  // namespace
