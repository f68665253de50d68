// One frame of the effect: input checks, the clock, the blur pre-pass, the composite draw.
#include <optional>

#include "effect/veilmark4.h"
#include "fx/scoped_bindings.h"

namespace {

constexpr double kBlurPhaseWrap = 10000.0;
constexpr double kBlurPhaseRate = 2.0;  // per second at "Blur Motion" 1
constexpr GLuint kBlurUnit = 1;         // the pre-blurred picture's texture unit; the input is on 0

const FFGLTextureStruct* FirstInput(const ProcessOpenGLStruct* frame) {
  if (frame == nullptr || frame->numInputTextures == 0 || frame->inputTextures == nullptr) return nullptr;
  return frame->inputTextures[0];
}

// The part of the allocated texture the picture covers; a hardware size of 0 counts as full.
float CoveredFraction(FFUInt32 pictureSide, FFUInt32 hardwareSide) {
  return hardwareSide == 0 ? 1.0f : static_cast<float>(pictureSide) / static_cast<float>(hardwareSide);
}

float FrameSide(FFUInt32 side) { return side == 0 ? 1.0f : static_cast<float>(side); }

// Draws the quad with the input on unit 0 and the pre-blurred picture on unit 1; both units are
// unbound afterwards, with unit 0 active.
void DrawWithTextures(const fx::ScreenQuad& quad, GLuint input, GLuint blurred) {
  ffglex::ScopedActiveTexture blurUnit(kBlurUnit);
  ffglex::Scoped2DTextureBinding blurBinding(blurred);
  blurUnit.EndScope();
  ffglex::Scoped2DTextureBinding inputBinding(input);
  quad.Draw();
  inputBinding.EndScope();
  ffglex::ScopedActiveTexture unbindUnit(kBlurUnit);
  blurBinding.EndScope();
}

}  // namespace

FFUInt32 Veilmark4::ProcessOpenGL(const ProcessOpenGLStruct* frame) {
  const FFGLTextureStruct* inputRecord = FirstInput(frame);
  if (inputRecord == nullptr || inputRecord->Handle == 0) return FF_FAIL;
  // The instance's objects exist only on the context it was made on; a host that deleted its
  // input texture must not get a picture of whatever the name now means.
  if (!context_.IsCurrent() || glIsTexture(inputRecord->Handle) == GL_FALSE) return FF_FAIL;
  const veilmark::InputTexture input{
      inputRecord->Handle, CoveredFraction(inputRecord->Width, inputRecord->HardwareWidth),
      CoveredFraction(inputRecord->Height, inputRecord->HardwareHeight),
      static_cast<GLint>(inputRecord->Width), static_cast<GLint>(inputRecord->Height)};

  const double frameDelta = AdvanceFrameClock();
  const veilmark::FrameSize size = CurrentFrameSize();
  const veilmark::ParamView params{Values(), indices_};
  const veilmark::BlurControls blur = veilmark::ReadBlurControls(params, size);
  // Ends after the composite, putting back the host state the passes changed.
  fx::PassStateScope passes;
  const GLuint blurTexture = PrepareBlur(passes, input, size, blur);

  passes.UseHostTarget();
  ffglex::ScopedProgramBinding programScope(composite_.GetProgramID());
  AdvanceBlurPhase(frameDelta);
  veilmark::SetCompositeUniforms(composite_, veilmark::ComputeCompositeUniforms(
                                                 params, size, {input.maxU, input.maxV}, blur, blurPhase_));
  DrawWithTextures(Quad(), input.name, blurTexture != 0 ? blurTexture : input.name);
  return FF_SUCCESS;
}

veilmark::FrameSize Veilmark4::CurrentFrameSize() const {
  return {FrameSide(Viewport().width), FrameSide(Viewport().height)};
}

GLuint Veilmark4::PrepareBlur(fx::PassStateScope& passes, const veilmark::InputTexture& input,
                              veilmark::FrameSize size, const veilmark::BlurControls& blur) {
  const std::optional<veilmark::PrepassSettings> settings = veilmark::PlanPrepass(blur, size);
  if (!settings) {
    if (prepass_.HasOutput()) prepass_.ReleaseTargets();
    return 0;
  }
  return prepass_.Run(passes, Quad(), input, size.width, size.height, *settings);
}

void Veilmark4::AdvanceBlurPhase(double frameDelta) {
  blurPhase_ += kBlurPhaseRate * static_cast<double>(Value(indices_.blurMotion)) * frameDelta;
  if (blurPhase_ > kBlurPhaseWrap) blurPhase_ -= kBlurPhaseWrap;
}
