// A Veilmark4's life: construction, the GL objects InitGL builds on the host's context and
// DeInitGL releases on it, destruction.
#include <array>

#include "effect/veilmark4.h"
#include "host/log.h"
#include "shaders/effect_bodies.h"

namespace {

// InitGL sees no input yet: its plan assumes a picture that fills its texture.
constexpr std::array<float, 2> kWholeTexture{1.0f, 1.0f};
constexpr const char* kForeignContextRelease =
    "Olvanworks: instance released on another GL context; its GL objects were not deleted";

}  // namespace

Veilmark4::Veilmark4()
    : composites_(shaders::kCompositeFragment, veilmark::CompositeUniformLayout(), kCompositeProgramsHeld) {
  DeclareCropParams();
  DeclareFeatherParams();
  DeclareShapeParams();
  DeclareBlurParams();
  DeclareBlurLookParams();
  DeclareOutsideParams();
  SetGroupLabel("");
}

Veilmark4::~Veilmark4() = default;

FFUInt32 Veilmark4::InitGL(const FFGLViewportStruct& viewport) {
  context_.Remember();
  StoreViewport(viewport);
  // The programs the current parameter values draw with; others are built when a frame needs them.
  const veilmark::FramePlan plan =
      veilmark::PlanFrame(Params(), CurrentFrameSize(), kWholeTexture, blurPhase_);
  const bool built = composites_.Find(veilmark::Definitions(plan.program)) != nullptr &&
                     prepass_.BuildPrograms(plan.prepass ? plan.prepass->kernel : veilmark::Kernel::kNone) &&
                     Quad().Create(false);
  if (!built) {
    DeInitGL();
    return FF_FAIL;
  }
  return FF_SUCCESS;
}

FFUInt32 Veilmark4::DeInitGL() {
  if (!context_.IsCurrent()) {
    // The names may belong to the current context's own objects; only deleting nothing is safe.
    LogMessage(kForeignContextRelease);
    return FF_SUCCESS;
  }
  composites_.Release();
  prepass_.ReleasePrograms();
  prepass_.ReleaseTargets();
  inputBlit_.Release();
  Quad().Release();
  return FF_SUCCESS;
}
