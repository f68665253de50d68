// One frame of the effect: input checks, the clock, the blur pre-pass, the composite draw.
#include <optional>

#include "effect/veilmark4.h"
#include "fx/scoped_bindings.h"

namespace {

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

float FrameSide(FFUInt32 side) { return side == 0 ? 1.0f : static_cast<float>(side); }

void BindTexture(GLenum unit, GLuint texture) {
  glActiveTexture(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace

FFUInt32 Veilmark4::ProcessOpenGL(const ProcessOpenGLStruct* frame) {
  const FFGLTextureStruct* inputRecord = FirstInput(frame);
  if (inputRecord == nullptr || inputRecord->Handle == 0) return FF_FAIL;
  const veilmark::InputTexture input{
      inputRecord->Handle, CoveredFraction(inputRecord->Width, inputRecord->HardwareWidth),
      CoveredFraction(inputRecord->Height, inputRecord->HardwareHeight),
      static_cast<GLint>(inputRecord->Width), static_cast<GLint>(inputRecord->Height)};

  const double frameDelta = AdvanceFrameClock();
  const veilmark::FrameSize size = CurrentFrameSize();
  const veilmark::ParamView params{Values(), indices_};
  const veilmark::BlurControls blur = veilmark::ReadBlurControls(params, size);
  const GLuint blurTexture = PrepareBlur(*frame, input, size, blur);

  ffglex::ScopedProgramBinding programScope(composite_.GetProgramID());
  BindTexture(GL_TEXTURE0, input.name);
  BindTexture(GL_TEXTURE1, blurTexture != 0 ? blurTexture : input.name);
  AdvanceBlurPhase(frameDelta);
  veilmark::SetCompositeUniforms(composite_, veilmark::ComputeCompositeUniforms(
                                                 params, size, {input.maxU, input.maxV}, blur, blurPhase_));
  Quad().Draw();

  BindTexture(GL_TEXTURE1, 0);
  BindTexture(GL_TEXTURE0, 0);
  return FF_SUCCESS;
}

veilmark::FrameSize Veilmark4::CurrentFrameSize() const {
  return {FrameSide(Viewport().width), FrameSide(Viewport().height)};
}

GLuint Veilmark4::PrepareBlur(const ProcessOpenGLStruct& frame, const veilmark::InputTexture& input,
                              veilmark::FrameSize size, const veilmark::BlurControls& blur) {
  const std::optional<veilmark::PrepassSettings> settings = veilmark::PlanPrepass(blur, size);
  if (!settings) {
    if (prepass_.HasOutput()) prepass_.ReleaseTargets();
    return 0;
  }
  const GLuint texture = prepass_.Run(Quad(), input, size.width, size.height, *settings);

  // The pre-pass leaves its own framebuffer and viewport behind; its source texture on unit 0
  // is replaced by the input when the composite binds its textures.
  glBindFramebuffer(GL_FRAMEBUFFER, frame.HostFBO);
  const FFGLViewportStruct& viewport = Viewport();
  glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
             static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
  return texture;
}

void Veilmark4::AdvanceBlurPhase(double frameDelta) {
  blurPhase_ += kBlurPhaseRate * static_cast<double>(Value(indices_.blurMotion)) * frameDelta;
  if (blurPhase_ > kBlurPhaseWrap) blurPhase_ -= kBlurPhaseWrap;
}
