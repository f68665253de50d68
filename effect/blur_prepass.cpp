/*
 * Turns a frame's input into a smaller, blurred picture. Run first shrinks the input through
 * steps_ until the plan's reduction is reached, then blurs the result into output_, either by a
 * pyramid over levels_ or by a single kernel pass. Each pass reads one texture and writes a
 * different target, which then serves as the next pass's source. BuildPrograms has to come before
 * Run. A failed step makes Run return 0, except inside the pyramid, which makes do with less blur.
 */
#include "effect/blur_prepass.h"

#include <cmath>
#include <cstddef>

#include "effect/prepass_uniforms.h"
#include "fx/shader_assembly.h"
#include "host/log.h"
#include "shaders/effect_bodies.h"

namespace veilmark {
namespace {

constexpr GLint kTargetFormat = GL_RGBA8;
constexpr int kLargeStep = 4;
constexpr int kSmallStep = 2;
// Every kernel of the blur-kernel shader fits: none is ever evicted.
constexpr std::size_t kKernelPrograms = kKernels.size() - 1;

// One pass: the program with its values, the source on unit 0, drawn over the whole target.
template <class Values, std::size_t N>
void DrawPass(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const fx::TabledProgram& program,
              const std::array<fx::UniformField<Values>, N>& fields, const Values& values, GLuint source,
              const fx::RenderTarget& target) {
  passes.UseOwnTarget(target.Framebuffer(), target.Width(), target.Height());
  passes.UseInputs(program.program.GetProgramID(), {source, 0});
  program.uniforms.Set(fields, values);
  quad.Draw();
}

std::array<float, 2> TexelOf(GLint width, GLint height) {
  return {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)};
}

// Rounds up so that a partly filled last block keeps its pixel: 1921 over 4 is 480.25 and gives
// 481. The floor of 1 keeps a tiny frame from asking for an empty target.
GLint ReducedSide(float side, int reduction) {
  const GLint reduced = static_cast<GLint>(std::ceil(side / static_cast<float>(reduction)));
  return reduced > 1 ? reduced : 1;
}

}  // namespace

BlurPrepass::BlurPrepass() : kernels_(shaders::kBlurKernelFragment, KernelLayout(), kKernelPrograms) {}

bool BlurPrepass::BuildPrograms(Kernel current, fx::ProgramPacing& pacing) {
  // The chain stops at the first program that fails, and nothing built before it is released here.
  // Only these three programs log a failure at this point; a kernel program's failure shows in the
  // return value alone.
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
  return current == Kernel::kNone || current == Kernel::kDualFilter ||
         KernelProgram(current, pacing) != nullptr;
}

void BlurPrepass::StartFullKernelProgram(fx::ProgramPacing& pacing) { kernels_.StartFull(pacing); }

void BlurPrepass::ReleasePrograms() {
  fx::ReleaseTabledProgram(downsample_);
  fx::ReleaseTabledProgram(dualDown_);
  fx::ReleaseTabledProgram(dualUp_);
  kernels_.Release();
}

const fx::TabledProgram* BlurPrepass::KernelProgram(Kernel kernel, fx::ProgramPacing& pacing) {
  return kernels_.Select(KernelDefinitions(kernel), pacing).program;
}

void BlurPrepass::ReleaseTargets() {
  for (fx::RenderTarget& step : steps_) step.Release();
  for (fx::RenderTarget& level : levels_) level.Release();
  output_.Release();
}

GLuint BlurPrepass::Run(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const InputTexture& input,
                        FrameSize size, const PrepassPlan& plan, fx::ProgramPacing& pacing) {
  Picture reduced{};
  if (!Downsample(passes, quad, input, size, plan.reduction, &reduced)) return 0;
  // Sized like the reduced picture, because both the kernel pass and the pyramid's last up pass
  // write here.
  if (!output_.EnsureSize(reduced.width, reduced.height, kTargetFormat, passes)) return 0;
  if (plan.kernel == Kernel::kDualFilter) return RunPyramid(passes, quad, reduced, plan.pyramidLevels);
  return RunKernel(passes, quad, reduced, plan, pacing);
}

bool BlurPrepass::Downsample(fx::PassStateScope& passes, const fx::ScreenQuad& quad,
                             const InputTexture& input, FrameSize size, int factor, Picture* reduced) {
  Picture source{input.name, input.width > 1 ? input.width : 1, input.height > 1 ? input.height : 1};
  float maxU = input.maxU;
  float maxV = input.maxV;
  int reduction = 1;
  // A factor of 8 takes a step of 4, then one of 2; 32 goes 4, 4, 2 and uses all three targets. A
  // factor of 1 draws nothing and hands on the input texture itself.
  for (int k = 0; reduction < factor && k < kDownsampleSteps; ++k) {
    const int step = factor / reduction >= kLargeStep ? kLargeStep : kSmallStep;
    reduction *= step;
    fx::RenderTarget& target = steps_[static_cast<std::size_t>(k)];
    if (!target.EnsureSize(ReducedSide(size.width, reduction), ReducedSide(size.height, reduction),
                           kTargetFormat, passes)) {
      return false;
    }
    // Coverage divided by picture size is one texel of the allocated texture: 1920 pixels in a
    // 2048 wide texture give 0.9375 / 1920 = 1 / 2048.
    const DownsampleUniforms uniforms{
        {maxU, maxV},
        {maxU / static_cast<float>(source.width), maxV / static_cast<float>(source.height)},
        step == kLargeStep ? 1.0f : 0.5f};
    DrawPass(passes, quad, downsample_, kDownsampleUniformFields, uniforms, source.texture, target);
    source = Picture{target.Texture(), target.Width(), target.Height()};
    // A step's target is filled to its edges, so only the first step has to allow for the input's
    // partial coverage.
    maxU = 1.0f;
    maxV = 1.0f;
  }
  *reduced = source;
  return true;
}

GLuint BlurPrepass::RunKernel(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const Picture& reduced,
                              const PrepassPlan& plan, fx::ProgramPacing& pacing) {
  const fx::TabledProgram* kernel = KernelProgram(plan.kernel, pacing);
  if (kernel == nullptr) return 0;
  DrawPass(passes, quad, *kernel, kKernelUniformFields, plan.kernelPass, reduced.texture, output_);
  return output_.Texture();
}

// With three levels the picture goes down through levels 0, 1 and 2, then up from 2 to 1, 1 to 0
// and 0 to output_, overwriting the smaller pictures' parents on the way. levelCount has to lie
// between 1 and kPyramidLevels: it indexes levels_, and only the up passes fill output_.
GLuint BlurPrepass::RunPyramid(fx::PassStateScope& passes, const fx::ScreenQuad& quad, const Picture& reduced,
                               int levelCount) {
  Picture source = reduced;
  int depth = 0;
  for (; depth < levelCount; ++depth) {
    fx::RenderTarget& level = levels_[static_cast<std::size_t>(depth)];
    if (!level.EnsureSize(HalfLevelSide(source.width), HalfLevelSide(source.height), kTargetFormat, passes)) {
      // Without even one level the reduced picture is returned unblurred. A later failure keeps
      // the levels already drawn, and depth then counts just those, so the way up starts from the
      // last good one.
      if (depth == 0) return reduced.texture;
      break;
    }
    DrawPass(passes, quad, dualDown_, kDualFilterUniformFields,
             DualFilterUniforms{TexelOf(source.width, source.height), 0}, source.texture, level);
    source = Picture{level.Texture(), level.Width(), level.Height()};
  }
  for (int j = depth; j >= 1; --j) {
    const fx::RenderTarget& from = levels_[static_cast<std::size_t>(j - 1)];
    const fx::RenderTarget& to = j >= 2 ? levels_[static_cast<std::size_t>(j - 2)] : output_;
    DrawPass(passes, quad, dualUp_, kDualFilterUniformFields,
             DualFilterUniforms{TexelOf(from.Width(), from.Height()), 1}, from.Texture(), to);
  }
  return output_.Texture();
}

}  // namespace veilmark
