#include "effect/blur_prepass.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "effect/prepass_plan.h"
#include "effect/prepass_uniforms.h"
#include "fx/scoped_bindings.h"
#include "fx/shader_assembly.h"
#include "host/log.h"
#include "shaders/shaders.h"

namespace veilmark {
namespace {

constexpr GLint kTargetFormat = GL_RGBA8;
constexpr int kLargeStep = 4;
constexpr int kSmallStep = 2;
// Every kernel of the blur-kernel shader fits: none is ever evicted.
constexpr std::size_t kKernelPrograms = kKernels.size() - 1;

// One pass: the source on unit 0 (active throughout the frame), drawn over the whole target.
void DrawInto(fx::PassStateScope& passes, const fx::ScreenQuad& quad, GLuint source,
              const fx::RenderTarget& target) {
  ffglex::Scoped2DTextureBinding sourceBinding(source);
  passes.UseOwnTarget(target.Framebuffer(), target.Width(), target.Height());
  quad.Draw();
}

std::array<float, 2> TexelOf(GLint width, GLint height) {
  return {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)};
}

GLint ReducedSide(float side, int reduction) {
  const GLint reduced = static_cast<GLint>(std::ceil(side / static_cast<float>(reduction)));
  return reduced > 1 ? reduced : 1;
}

}  // namespace

std::vector<std::array<float, 2>> BokehSpiral(bool hexagon) {
  constexpr int kTaps = 48;
  constexpr double kGoldenAngle = 2.39996323;
  constexpr double kSector = 1.04719755;  // 60 degrees
  constexpr double kHalfSector = 0.52359878;
  constexpr double kHexagonInradius = 0.8660254;
  std::vector<std::array<float, 2>> taps;
  for (int i = 0; i < kTaps; ++i) {
    const double fi = i + 0.5;
    const double a = fi * kGoldenAngle;
    double r = std::sqrt(fi / kTaps);
    if (hexagon) r = r * kHexagonInradius / std::cos(std::fmod(a, kSector) - kHalfSector);
    taps.push_back({static_cast<float>(std::cos(a) * r), static_cast<float>(std::sin(a) * r)});
  }
  return taps;
}

fx::UniformLayout KernelLayout() {
  return fx::LayoutOf(kKernelUniformFields, {{"uTex", 0}},
                      {{"uLensTaps", BokehSpiral(false)}, {"uHexTaps", BokehSpiral(true)}});
}

std::string KernelDefinitions(Kernel kernel) { return fx::DefineLine("SEL_KERNEL", IdOf(kernel)); }

std::string DualFilterDefinitions(bool up) { return fx::DefineLine("SEL_UP", up ? 1 : 0); }

BlurPrepass::BlurPrepass() : kernels_(shaders::kBlurKernelFragment, KernelLayout(), kKernelPrograms) {}

bool BlurPrepass::BuildPrograms(Kernel current) {
  const bool built =
      fx::BuildTabledProgram(downsample_, "", shaders::kDownsampleFragment,
                             PrepassLayoutOf(kDownsampleUniformFields)) &&
      fx::BuildTabledProgram(dualDown_, DualFilterDefinitions(false), shaders::kDualFilterFragment,
                             PrepassLayoutOf(kDualFilterUniformFields)) &&
      fx::BuildTabledProgram(dualUp_, DualFilterDefinitions(true), shaders::kDualFilterFragment,
                             PrepassLayoutOf(kDualFilterUniformFields));
  if (!built) {
    LogMessage(fx::kShaderCompileFailed);
    return false;
  }
  return current == Kernel::kNone || current == Kernel::kDualFilter || KernelProgram(current) != nullptr;
}

void BlurPrepass::ReleasePrograms() {
  fx::ReleaseTabledProgram(downsample_);
  fx::ReleaseTabledProgram(dualDown_);
  fx::ReleaseTabledProgram(dualUp_);
  kernels_.Release();
}

const fx::TabledProgram* BlurPrepass::KernelProgram(Kernel kernel) {
  return kernels_.Find(KernelDefinitions(kernel));
}

void BlurPrepass::ReleaseTargets() {
  for (fx::RenderTarget& step : steps_) step.Release();
  for (fx::RenderTarget& level : levels_) level.Release();
  output_.Release();
}

GLuint BlurPrepass::Run(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const InputTexture& input,
                        float width, float height, const PrepassSettings& settings) {
  if (settings.kernel == Kernel::kNone) return 0;
  const Reduction reduction =
      PlanReduction(settings.kernel, settings.radius, width, settings.resolutionScale, settings.quality);
  Picture reduced{};
  if (!Downsample(passes, quad, input, width, height, reduction.factor, &reduced)) return 0;
  if (!output_.EnsureSize(reduced.width, reduced.height, kTargetFormat, passes)) return 0;
  if (settings.kernel == Kernel::kDualFilter) {
    return RunPyramid(passes, quad, reduced, PyramidLevelCount(reduction.radius, reduction.factor));
  }
  return RunKernel(passes, quad, reduced, width, height, settings, reduction.radius);
}

bool BlurPrepass::Downsample(fx::PassStateScope& passes, const fx::ScreenQuad& quad,
                             const InputTexture& input, float width, float height, int factor,
                             Picture* reduced) {
  ffglex::ScopedProgramBinding programScope(downsample_.program.GetProgramID());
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
    const DownsampleUniforms uniforms{
        {maxU, maxV},
        {maxU / static_cast<float>(source.width), maxV / static_cast<float>(source.height)},
        step == kLargeStep ? 1.0f : 0.5f};
    downsample_.uniforms.Set(kDownsampleUniformFields, uniforms);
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
  const fx::TabledProgram* kernel = KernelProgram(settings.kernel);
  if (kernel == nullptr) return 0;
  ffglex::ScopedProgramBinding programScope(kernel->program.GetProgramID());
  const KernelUniforms uniforms{{width, height},
                                IdOf(settings.kernel),
                                settings.kernel == Kernel::kSpin ? radius * 0.5f : radius,
                                {std::cos(settings.angle), std::sin(settings.angle)},
                                {settings.centerX, settings.centerY},
                                0.0f};
  kernel->uniforms.Set(kKernelUniformFields, uniforms);
  DrawInto(passes, quad, reduced.texture, output_);
  return output_.Texture();
}

GLuint BlurPrepass::RunPyramid(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const Picture& reduced,
                               int levelCount) {
  Picture source = reduced;
  int depth = 0;
  {
    ffglex::ScopedProgramBinding programScope(dualDown_.program.GetProgramID());
    for (; depth < levelCount; ++depth) {
      fx::RenderTarget& level = levels_[static_cast<std::size_t>(depth)];
      if (!level.EnsureSize(HalfLevelSide(source.width), HalfLevelSide(source.height), kTargetFormat,
                            passes)) {
        if (depth == 0) return reduced.texture;
        break;
      }
      dualDown_.uniforms.Set(kDualFilterUniformFields,
                             DualFilterUniforms{TexelOf(source.width, source.height), 0});
      DrawInto(passes, quad, source.texture, level);
      source = Picture{level.Texture(), level.Width(), level.Height()};
    }
  }

  ffglex::ScopedProgramBinding programScope(dualUp_.program.GetProgramID());
  for (int j = depth; j >= 1; --j) {
    const fx::RenderTarget& from = levels_[static_cast<std::size_t>(j - 1)];
    const fx::RenderTarget& to = j >= 2 ? levels_[static_cast<std::size_t>(j - 2)] : output_;
    dualUp_.uniforms.Set(kDualFilterUniformFields,
                         DualFilterUniforms{TexelOf(from.Width(), from.Height()), 1});
    DrawInto(passes, quad, from.Texture(), to);
  }
  return output_.Texture();
}

}  // namespace veilmark
