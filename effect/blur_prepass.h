// The blur pre-pass: reduces the input with the downsample shader, then blurs the reduced
// picture with a dual-filter pyramid (kernel 0) or one pass of the blur-kernel shader
// (kernels 1 to 8). Its render targets persist between frames; release is explicit.
#pragma once

#include <array>

#include "fx/gl.h"
#include "fx/pass_state_scope.h"
#include "fx/render_target.h"
#include "fx/screen_quad.h"
#include "fx/shader_program.h"

namespace veilmark {

// The host's input texture as the pre-pass reads it.
struct InputTexture {
  GLuint name;
  float maxU;  // picture width over allocated width
  float maxV;
  GLint width;  // picture size in texels
  GLint height;
};

struct PrepassSettings {
  int kernelCode;
  float radius;  // pixels of the frame
  float resolutionScale;
  float angle;    // radians
  float centerX;  // 0..1 from the left
  float centerY;  // 0..1 from the bottom
  int quality;
};

class BlurPrepass {
 public:
  static constexpr int kDownsampleSteps = 3;
  static constexpr int kPyramidLevels = 7;

  BlurPrepass() = default;
  BlurPrepass(const BlurPrepass&) = delete;
  BlurPrepass& operator=(const BlurPrepass&) = delete;

  // Builds the downsample, dual-filter and blur-kernel programs, in that order.
  bool BuildPrograms();
  void ReleasePrograms();
  void ReleaseTargets();

  // The texture of the pre-blurred picture, covering the whole frame, or 0 on failure. Every
  // pass and target creation goes through the frame's pass scope; unit 0 is unbound afterwards.
  GLuint Run(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const InputTexture& input, float width,
             float height, const PrepassSettings& settings);

  bool HasOutput() const { return output_.Framebuffer() != 0; }

 private:
  struct Picture {
    GLuint texture;
    GLint width;
    GLint height;
  };

  bool Downsample(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const InputTexture& input,
                  float width, float height, int factor, Picture* reduced);
  GLuint RunKernel(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const Picture& reduced,
                   float width, float height, const PrepassSettings& settings, float radius);
  GLuint RunPyramid(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const Picture& reduced,
                    int levelCount);

  fx::ShaderProgram downsample_;
  fx::ShaderProgram dualFilter_;
  fx::ShaderProgram kernel_;
  std::array<fx::RenderTarget, kDownsampleSteps> steps_;
  std::array<fx::RenderTarget, kPyramidLevels> levels_;
  fx::RenderTarget output_;
};

}  // namespace veilmark
