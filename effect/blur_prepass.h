// The blur pre-pass: carries out a frame's pre-pass plan. It reduces the input with the
// downsample shader, then blurs the reduced picture with a dual-filter pyramid (a down and an up
// program) or one pass of the blur-kernel shader: with the program of the frame's kernel, or,
// until the instance's pacing has that one built, the full blur-kernel program, which draws
// every kernel. Its render targets persist between frames; release is explicit.
#pragma once

#include <array>

#include "effect/frame_settings.h"
#include "effect/input_texture.h"
#include "effect/prepass_plan.h"
#include "fx/pass_state_scope.h"
#include "fx/program_cache.h"
#include "fx/render_target.h"
#include "fx/screen_quad.h"
#include "gl/gl.h"

namespace veilmark {

class BlurPrepass {
 public:
  static constexpr int kDownsampleSteps = 3;
  static constexpr int kPyramidLevels = 7;

  BlurPrepass();
  BlurPrepass(const BlurPrepass&) = delete;
  BlurPrepass& operator=(const BlurPrepass&) = delete;

  // Builds the downsample and the two dual-filter programs, and a program that draws the given
  // kernel when it is one of the blur-kernel shader's.
  bool BuildPrograms(Kernel current, fx::ProgramPacing& pacing);
  // Starts building the full blur-kernel program without waiting for it.
  void StartFullKernelProgram(fx::ProgramPacing& pacing);
  void ReleasePrograms();
  void ReleaseTargets();

  // The texture of the pre-blurred picture, covering the whole frame, or 0 on failure. Every
  // pass and target creation goes through the frame's pass scope.
  GLuint Run(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const InputTexture& input,
             FrameSize size, const PrepassPlan& plan, fx::ProgramPacing& pacing);

  bool HasOutput() const { return output_.Framebuffer() != 0; }

 private:
  struct Picture {
    GLuint texture;
    GLint width;
    GLint height;
  };

  bool Downsample(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const InputTexture& input,
                  FrameSize size, int factor, Picture* reduced);
  GLuint RunKernel(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const Picture& reduced,
                   const PrepassPlan& plan, fx::ProgramPacing& pacing);
  GLuint RunPyramid(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const Picture& reduced,
                    int levelCount);
  // A program that draws one kernel of the blur-kernel shader; nullptr when none builds.
  const fx::TabledProgram* KernelProgram(Kernel kernel, fx::ProgramPacing& pacing);

  fx::TabledProgram downsample_;
  fx::TabledProgram dualDown_;
  fx::TabledProgram dualUp_;
  fx::ProgramCache kernels_;
  std::array<fx::RenderTarget, kDownsampleSteps> steps_;
  std::array<fx::RenderTarget, kPyramidLevels> levels_;
  fx::RenderTarget output_;
};

}  // namespace veilmark
