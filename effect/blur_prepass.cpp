#include "effect/blur_prepass.h"

#include <cmath>
#include <cstddef>

#include "effect/blur_kernels.h"
#include "effect/prepass_plan.h"
#include "fx/scoped_bindings.h"
#include "fx/shader_assembly.h"
#include "shaders/shaders.h"

namespace veilmark {
namespace {

constexpr GLint kTargetFormat = GL_RGBA8;
constexpr int kLargeStep = 4;
constexpr int kSmallStep = 2;

// One pass: the source on unit 0 (active throughout the frame), drawn over the whole target.
void DrawInto(fx::PassStateScope& passes, const fx::ScreenQuad& quad, GLuint source,
              const fx::RenderTarget& target) {
  ffglex::Scoped2DTextureBinding sourceBinding(source);
  passes.UseOwnTarget(target.Framebuffer(), target.Width(), target.Height());
  quad.Draw();
}

GLint ReducedSide(float side, int reduction) {
  const GLint reduced = static_cast<GLint>(std::ceil(side / static_cast<float>(reduction)));
  return reduced > 1 ? reduced : 1;
}

}  // namespace

bool BlurPrepass::BuildPrograms() {
  return fx::CompileWithPrelude(downsample_, shaders::kDownsampleFragment) &&
         fx::CompileWithPrelude(dualFilter_, shaders::kDualFilterFragment) &&
         fx::CompileWithPrelude(kernel_, shaders::kBlurKernelFragment);
}

void BlurPrepass::ReleasePrograms() {
  downsample_.Release();
  dualFilter_.Release();
  kernel_.Release();
}

void BlurPrepass::ReleaseTargets() {
  for (fx::RenderTarget& step : steps_) step.Release();
  for (fx::RenderTarget& level : levels_) level.Release();
  output_.Release();
}

GLuint BlurPrepass::Run(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const InputTexture& input,
                        float width, float height, const PrepassSettings& settings) {
  if (settings.kernelCode < kDualFilterKernel || settings.kernelCode > kLastKernel) return 0;
  const Reduction reduction =
      PlanReduction(settings.kernelCode, settings.radius, width, settings.resolutionScale, settings.quality);
  Picture reduced{};
  if (!Downsample(passes, quad, input, width, height, reduction.factor, &reduced)) return 0;
  if (!output_.EnsureSize(reduced.width, reduced.height, kTargetFormat, passes)) return 0;
  if (settings.kernelCode == kDualFilterKernel) {
    return RunPyramid(passes, quad, reduced, PyramidLevelCount(reduction.radius, reduction.factor));
  }
  return RunKernel(passes, quad, reduced, width, height, settings, reduction.radius);
}

bool BlurPrepass::Downsample(fx::PassStateScope& passes, const fx::ScreenQuad& quad,
                             const InputTexture& input, float width, float height, int factor,
                             Picture* reduced) {
  ffglex::ScopedProgramBinding programScope(downsample_.GetProgramID());
  downsample_.SetUniform1i("uTex", 0);
  Picture source{input.name, input.width > 1 ? input.width : 1, input.height > 1 ? input.height : 1};
  float maxU = input.maxU;
  float maxV = input.maxV;
  int reduction = 1;
  for (int k = 0; reduction < factor && k < kDownsampleSteps; ++k) {
    const int step = factor / reduction >= kLargeStep ? kLargeStep : kSmallStep;
    reduction *= step;
    fx::RenderTarget& target = steps_[static_cast<std::size_t>(k)];
    if (!target.EnsureSize(ReducedSide(width, reduction), ReducedSide(height, reduction), kTargetFormat,
                           passes)) {
      return false;
    }
    downsample_.SetUniform2f("uMaxUV", maxU, maxV);
    downsample_.SetUniform2f("uTexel", maxU / static_cast<float>(source.width),
                             maxV / static_cast<float>(source.height));
    downsample_.SetUniform1f("uSpan", step == kLargeStep ? 1.0f : 0.5f);
    DrawInto(passes, quad, source.texture, target);
    source = Picture{target.Texture(), target.Width(), target.Height()};
    maxU = 1.0f;
    maxV = 1.0f;
  }
  *reduced = source;
  return true;
}

GLuint BlurPrepass::RunKernel(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const Picture& reduced,
                              float width, float height, const PrepassSettings& settings, float radius) {
  ffglex::ScopedProgramBinding programScope(kernel_.GetProgramID());
  kernel_.SetUniform1i("uTex", 0);
  kernel_.SetUniform2f("uRes", width, height);
  kernel_.SetUniform1i("uType", settings.kernelCode);
  kernel_.SetUniform1f("uR", settings.kernelCode == kSpinKernel ? radius * 0.5f : radius);
  kernel_.SetUniform1f("uAng", settings.angle);
  kernel_.SetUniform2f("uCenter", settings.centerX, settings.centerY);
  kernel_.SetUniform1f("uSeed", 0.0f);
  DrawInto(passes, quad, reduced.texture, output_);
  return output_.Texture();
}

GLuint BlurPrepass::RunPyramid(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const Picture& reduced,
                               int levelCount) {
  ffglex::ScopedProgramBinding programScope(dualFilter_.GetProgramID());
  dualFilter_.SetUniform1i("uTex", 0);

  Picture source = reduced;
  int depth = 0;
  for (; depth < levelCount; ++depth) {
    fx::RenderTarget& level = levels_[static_cast<std::size_t>(depth)];
    if (!level.EnsureSize(HalfLevelSide(source.width), HalfLevelSide(source.height), kTargetFormat, passes)) {
      if (depth == 0) return reduced.texture;
      break;
    }
    dualFilter_.SetUniform2f("uTexel", 1.0f / static_cast<float>(source.width),
                             1.0f / static_cast<float>(source.height));
    dualFilter_.SetUniform1i("uUp", 0);
    DrawInto(passes, quad, source.texture, level);
    source = Picture{level.Texture(), level.Width(), level.Height()};
  }

  for (int j = depth; j >= 1; --j) {
    const fx::RenderTarget& from = levels_[static_cast<std::size_t>(j - 1)];
    const fx::RenderTarget& to = j >= 2 ? levels_[static_cast<std::size_t>(j - 2)] : output_;
    dualFilter_.SetUniform2f("uTexel", 1.0f / static_cast<float>(from.Width()),
                             1.0f / static_cast<float>(from.Height()));
    dualFilter_.SetUniform1i("uUp", 1);
    DrawInto(passes, quad, from.Texture(), to);
  }
  return output_.Texture();
}

}  // namespace veilmark
