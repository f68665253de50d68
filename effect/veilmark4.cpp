// A Veilmark4's life and its frames: construction, the GL objects InitGL builds on the host's
// context and DeInitGL releases on it, and ProcessOpenGL: input checks, the clock, the frame's plan,
// then either the input copied unchanged or the blur pre-pass and the composite draw, each with
// the program specialised for the frame once the pacing has it built, and with the full program
// until then. Every pass's GL state goes through the frame's pass scope.
#include "effect/veilmark4.h"

#include <array>
#include <string>

#include "effect/prepass_uniforms.h"
#include "fx/renderer_facts.h"
#include "host/log.h"
#include "shaders/effect_bodies.h"

namespace {

// InitGL sees no input yet: its plan assumes a picture that fills its texture.
constexpr std::array<float, 2> kWholeTexture{1.0f, 1.0f};
constexpr const char* kForeignContextRelease =
    "Olvanworks: instance released on another GL context; its GL objects were not deleted";

constexpr double kBlurPhaseWrap = 10000.0;
constexpr double kBlurPhaseRate = 2.0;  // per second at "Blur Motion" 1

const FFGLTextureStruct* FirstInput(const ProcessOpenGLStruct* frame) {
  if (frame == nullptr || frame->numInputTextures == 0 || frame->inputTextures == nullptr) return nullptr;
  return frame->inputTextures[0];
}

// The part of the allocated texture the picture covers; a hardware size of 0 counts as full.
float CoveredFraction(FFUInt32 pictureSide, FFUInt32 hardwareSide) {
  return hardwareSide == 0 ? 1.0f : static_cast<float>(pictureSide) / static_cast<float>(hardwareSide);
}

GLint AllocatedSide(FFUInt32 pictureSide, FFUInt32 hardwareSide) {
  return static_cast<GLint>(hardwareSide == 0 ? pictureSide : hardwareSide);
}

float FrameSide(FFUInt32 side) { return side == 0 ? 1.0f : static_cast<float>(side); }

veilmark::FrameSize FrameSizeOf(const FFGLViewportStruct& viewport) {
  return {FrameSide(viewport.width), FrameSide(viewport.height)};
}

veilmark::InputTexture InputOf(const FFGLTextureStruct& record) {
  return {record.Handle,
          CoveredFraction(record.Width, record.HardwareWidth),
          CoveredFraction(record.Height, record.HardwareHeight),
          static_cast<GLint>(record.Width),
          static_cast<GLint>(record.Height),
          AllocatedSide(record.Width, record.HardwareWidth),
          AllocatedSide(record.Height, record.HardwareHeight)};
}

// The programs a frame wants, as one text for the pacing: its composite's definitions and, with a
// pre-pass, its blur kernel's.
std::string WantedPrograms(const std::string& composite, const veilmark::FramePlan& plan) {
  return plan.prepass ? composite + veilmark::KernelDefinitions(plan.prepass->kernel) : composite;
}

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
  // The programs the first frame draws with if the parameter values stay as they are; others as
  // the pacing decides.
  const veilmark::FramePlan plan =
      veilmark::PlanFrame(Params(), FrameSizeOf(viewport), kWholeTexture, blurPhase_);
  const std::string composite = veilmark::Definitions(plan.program);
  pacing_.Start(fx::ReadRendererFacts(), WantedPrograms(composite, plan));
  const bool built =
      composites_.Select(composite, pacing_).program != nullptr &&
      prepass_.BuildPrograms(plan.prepass ? plan.prepass->kernel : veilmark::Kernel::kNone, pacing_) &&
      Quad().Create(false);
  if (built && pacing_.Rules().fullProgramsAhead) {
    composites_.StartFull(pacing_);
    prepass_.StartFullKernelProgram(pacing_);
  }
  if (!built) {
    DeInitGL();
    return FF_FAIL;
  }
  // A failed set-up leaves the viewport the instance had.
  StoreViewport(viewport);
  return FF_SUCCESS;
}

FFUInt32 Veilmark4::DeInitGL() {
  if (!context_.IsCurrent()) {
    // The names may belong to the current context's own objects; only deleting nothing is safe.
    LogMessage(kForeignContextRelease);
    return FF_SUCCESS;
  }
  composites_.Release();
  fullDrawTimer_.Release();
  prepass_.ReleasePrograms();
  prepass_.ReleaseTargets();
  inputBlit_.Release();
  Quad().Release();
  return FF_SUCCESS;
}

FFUInt32 Veilmark4::ProcessOpenGL(const ProcessOpenGLStruct* frame) {
  const FFGLTextureStruct* inputRecord = FirstInput(frame);
  if (inputRecord == nullptr || inputRecord->Handle == 0) return FF_FAIL;
  // The instance's objects exist only on the context it was made on; a host that deleted its
  // input texture must not get a picture of whatever the name now means.
  if (!context_.IsCurrent() || glIsTexture(inputRecord->Handle) == GL_FALSE) return FF_FAIL;
  const veilmark::InputTexture input = InputOf(*inputRecord);

  AdvanceBlurPhase(AdvanceFrameClock());
  const veilmark::FrameSize size = CurrentFrameSize();
  const veilmark::FramePlan plan = veilmark::PlanFrame(Params(), size, {input.maxU, input.maxV}, blurPhase_);
  const std::string definitions = veilmark::Definitions(plan.program);
  pacing_.NextFrame(WantedPrograms(definitions, plan));
  for (const double milliseconds : fullDrawTimer_.Collect()) pacing_.NoteFullDraw(milliseconds);
  // Ends after the last draw, putting back the host state the passes changed.
  fx::PassStateScope passes;
  if (veilmark::ShowsInputUnchanged(plan.program)) {
    if (prepass_.HasOutput()) prepass_.ReleaseTargets();
    if (inputBlit_.CopyToHost(passes, input)) return FF_SUCCESS;
  }
  const fx::SelectedProgram composite = composites_.Select(definitions, pacing_);
  if (composite.program == nullptr) return FF_FAIL;
  const GLuint blurred = RunPrepass(passes, input, size, plan);

  passes.UseHostTarget();
  passes.UseInputs(composite.program->program.GetProgramID(),
                   {input.name, blurred != 0 ? blurred : input.name});
  composite.program->uniforms.Set(veilmark::kCompositeUniformFields, plan.composite);
  DrawComposite(composite.full);
  return FF_SUCCESS;
}

veilmark::FrameSize Veilmark4::CurrentFrameSize() const { return FrameSizeOf(Viewport()); }

void Veilmark4::AdvanceBlurPhase(double frameDelta) {
  blurPhase_ += kBlurPhaseRate * static_cast<double>(Value(indices_.blurMotion)) * frameDelta;
  if (blurPhase_ > kBlurPhaseWrap) blurPhase_ -= kBlurPhaseWrap;
}

GLuint Veilmark4::RunPrepass(fx::PassStateScope& passes, const veilmark::InputTexture& input,
                             veilmark::FrameSize size, const veilmark::FramePlan& plan) {
  if (plan.prepass) return prepass_.Run(passes, Quad(), input, size, *plan.prepass, pacing_);
  if (prepass_.HasOutput()) prepass_.ReleaseTargets();
  return 0;
}

void Veilmark4::DrawComposite(bool fullProgram) {
  const bool timed = fullProgram && pacing_.MeasuresFullDraws() && fullDrawTimer_.Begin();
  Quad().Draw();
  if (timed) fullDrawTimer_.End();
}
