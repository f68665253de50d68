// One frame of the effect: input checks, the clock, then either the input copied unchanged or the
// blur pre-pass and the composite draw with the program specialised for the frame.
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

GLint AllocatedSide(FFUInt32 pictureSide, FFUInt32 hardwareSide) {
  return static_cast<GLint>(hardwareSide == 0 ? pictureSide : hardwareSide);
}

float FrameSide(FFUInt32 side) { return side == 0 ? 1.0f : static_cast<float>(side); }

veilmark::InputTexture InputOf(const FFGLTextureStruct& record) {
  return {record.Handle,
          CoveredFraction(record.Width, record.HardwareWidth),
          CoveredFraction(record.Height, record.HardwareHeight),
          static_cast<GLint>(record.Width),
          static_cast<GLint>(record.Height),
          AllocatedSide(record.Width, record.HardwareWidth),
          AllocatedSide(record.Height, record.HardwareHeight)};
}

// Draws the quad with the input on its unit and the pre-blurred picture on its own; both units
// are unbound afterwards, with unit 0 active.
void DrawWithTextures(const fx::ScreenQuad& quad, GLuint input, GLuint blurred) {
  ffglex::ScopedActiveTexture blurUnit(veilmark::kBlurUnit);
  ffglex::Scoped2DTextureBinding blurBinding(blurred);
  blurUnit.EndScope();
  ffglex::Scoped2DTextureBinding inputBinding(input);
  quad.Draw();
  inputBinding.EndScope();
  ffglex::ScopedActiveTexture unbindUnit(veilmark::kBlurUnit);
  blurBinding.EndScope();
}

// A frame that copied the input ends with the bindings a drawn frame leaves: program 0, units 0
// and 1 unbound, unit 0 active.
void UnbindAsAfterADraw() {
  glUseProgram(0);
  ffglex::ScopedActiveTexture blurUnit(veilmark::kBlurUnit);
  glBindTexture(GL_TEXTURE_2D, 0);
  blurUnit.EndScope();
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

FFUInt32 Veilmark4::ProcessOpenGL(const ProcessOpenGLStruct* frame) {
  const FFGLTextureStruct* inputRecord = FirstInput(frame);
  if (inputRecord == nullptr || inputRecord->Handle == 0) return FF_FAIL;
  // The instance's objects exist only on the context it was made on; a host that deleted its
  // input texture must not get a picture of whatever the name now means.
  if (!context_.IsCurrent() || glIsTexture(inputRecord->Handle) == GL_FALSE) return FF_FAIL;
  const veilmark::InputTexture input = InputOf(*inputRecord);

  const double frameDelta = AdvanceFrameClock();
  AdvanceBlurPhase(frameDelta);
  const veilmark::FrameSize size = CurrentFrameSize();
  const veilmark::BlurControls blur =
      veilmark::ReadBlurControls(veilmark::ParamView{Values(), indices_}, size);
  const veilmark::CompositeUniforms uniforms = CurrentUniforms(size, {input.maxU, input.maxV}, blur);
  const veilmark::CompositeKey key = veilmark::KeyOf(uniforms);
  // Ends after the last draw, putting back the host state the passes changed.
  fx::PassStateScope passes;
  if (veilmark::ShowsInputUnchanged(key)) {
    if (prepass_.HasOutput()) prepass_.ReleaseTargets();
    if (inputBlit_.CopyToHost(passes, input)) {
      UnbindAsAfterADraw();
      return FF_SUCCESS;
    }
  }
  const fx::TabledProgram* composite = composites_.Find(veilmark::Definitions(key));
  if (composite == nullptr) return FF_FAIL;
  const GLuint blurTexture = PrepareBlur(passes, input, size, blur, key.hasBlur == 1);

  passes.UseHostTarget();
  ffglex::ScopedProgramBinding programScope(composite->program.GetProgramID());
  composite->uniforms.Set(veilmark::kCompositeUniformFields, uniforms);
  DrawWithTextures(Quad(), input.name, blurTexture != 0 ? blurTexture : input.name);
  return FF_SUCCESS;
}

veilmark::FrameSize Veilmark4::CurrentFrameSize() const {
  return {FrameSide(Viewport().width), FrameSide(Viewport().height)};
}

veilmark::CompositeUniforms Veilmark4::CurrentUniforms(veilmark::FrameSize size, std::array<float, 2> maxUV,
                                                       const veilmark::BlurControls& blur) const {
  return veilmark::ComputeCompositeUniforms(veilmark::ParamView{Values(), indices_}, size, maxUV, blur,
                                            blurPhase_);
}

GLuint Veilmark4::PrepareBlur(fx::PassStateScope& passes, const veilmark::InputTexture& input,
                              veilmark::FrameSize size, const veilmark::BlurControls& blur, bool treated) {
  const std::optional<veilmark::PrepassSettings> settings =
      treated ? veilmark::PlanPrepass(blur, size) : std::nullopt;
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
