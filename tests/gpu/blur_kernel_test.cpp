#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "effect/prepass_uniforms.h"
#include "effect/treatments.h"
#include "fx/program_cache.h"
#include "shaders/effect_bodies.h"
#include "tests/support/blur_kernel_reference.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

constexpr std::uint32_t kNoiseSeed = 12345u;

constexpr float kDegrees = 3.1415927f / 180.0f;

// The kernel numbering, from the effect's table.
constexpr int kBox = veilmark::IdOf(veilmark::Kernel::kBox);
constexpr int kLensBokeh = veilmark::IdOf(veilmark::Kernel::kLensBokeh);
constexpr int kZoom = veilmark::IdOf(veilmark::Kernel::kZoom);
constexpr int kMotion = veilmark::IdOf(veilmark::Kernel::kMotion);
constexpr int kSpin = veilmark::IdOf(veilmark::Kernel::kSpin);
constexpr int kFrostedGlass = veilmark::IdOf(veilmark::Kernel::kFrostedGlass);
constexpr int kSmear = veilmark::IdOf(veilmark::Kernel::kSmear);
constexpr int kHexBokeh = veilmark::IdOf(veilmark::Kernel::kHexBokeh);

float TexelCentre(int i, int size) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(size); }

class BlurKernelTest : public GlTest {
 protected:
  // Runs the pass over the picture into a target of the picture's size, the way the pre-pass
  // runs it over the reduced picture.
  // The full program: the kernel chosen by uType, as the pre-pass's per-kernel programs fix it.
  Image Run(const Image& picture, const BlurKernelSettings& s, GLint filter = GL_LINEAR) {
    fx::TabledProgram program;
    EXPECT_TRUE(fx::BuildTabledProgram(program, "", shaders::kBlurKernelFragment, veilmark::KernelLayout()));
    const GLuint texture = MakeTexture(picture.width, picture.height, picture.rgba, GL_RGBA32F, filter);
    Canvas canvas(picture.width, picture.height);
    const veilmark::KernelUniforms uniforms{
        {s.resX, s.resY},       s.type, s.radius, {std::cos(s.angle), std::sin(s.angle)},
        {s.centerX, s.centerY}, s.seed};
    const Image out = canvas.Draw(
        program.program,
        [&](fx::ShaderProgram&) { program.uniforms.Set(veilmark::kKernelUniformFields, uniforms); },
        {texture});
    glDeleteTextures(1, &texture);
    fx::ReleaseTabledProgram(program);
    return out;
  }
};

struct ReferenceCase {
  const char* name;
  BlurKernelSettings settings;
};

// A 12 x 10 reduced picture of a 48 x 40 composition, so kernel reach is in composition pixels.
const ReferenceCase kReferenceCases[] = {
    {"box", {kBox, 10.0f, 0.0f, 0.5f, 0.5f, 48.0f, 40.0f}},
    {"lens bokeh", {kLensBokeh, 12.0f, 0.0f, 0.5f, 0.5f, 48.0f, 40.0f}},
    {"zoom", {kZoom, 30.0f, 0.0f, 0.3f, 0.6f, 48.0f, 40.0f}},
    {"motion", {kMotion, 20.0f, 0.7f, 0.5f, 0.5f, 48.0f, 40.0f}},
    {"spin", {kSpin, 25.0f, 0.0f, 0.55f, 0.45f, 48.0f, 40.0f}},
    {"spin past the arc clamp", {kSpin, 400.0f, 0.0f, 0.5f, 0.5f, 48.0f, 40.0f}},
    {"smear", {kSmear, 20.0f, 2.5f, 0.5f, 0.5f, 48.0f, 40.0f}},
    {"hex bokeh", {kHexBokeh, 12.0f, 0.0f, 0.5f, 0.5f, 48.0f, 40.0f}},
};

TEST_F(BlurKernelTest, KernelsMatchTheirTapByTapReference) {
  const Image picture = NoisePicture(12, 10, kNoiseSeed);
  for (const ReferenceCase& c : kReferenceCases) {
    SCOPED_TRACE(c.name);
    const Image expected = PictureOf(12, 10, [&](int x, int y) {
      return ReferenceBlurKernel(picture, c.settings, TexelCentre(x, 12), TexelCentre(y, 10));
    });
    ExpectImagesNear(Run(picture, c.settings), expected, 2e-3f);
  }
}

constexpr float kFrostedTolerance = 1e-2f;

// The hash works near the limit of float precision, and the GPU rounds a little differently
// from the CPU: a hash close to a whole number can wrap and move its tap across the square.
// Such taps are rare, so nearly every pixel matches the reference.
TEST_F(BlurKernelTest, FrostedGlassMatchesItsReferenceAtNearlyEveryPixel) {
  const Image picture = NoisePicture(12, 10, kNoiseSeed);
  for (float seed : {0.0f, 2.5f}) {
    SCOPED_TRACE(seed);
    const BlurKernelSettings settings{kFrostedGlass, 9.0f, 0.0f, 0.5f, 0.5f, 48.0f, 40.0f, seed};
    const Image out = Run(picture, settings);
    int matching = 0;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) {
        const Rgba expected = ReferenceBlurKernel(picture, settings, TexelCentre(x, 12), TexelCentre(y, 10));
        const Rgba actual = out.At(x, y);
        const bool near = ChannelsNear(actual.r, expected.r, kFrostedTolerance) &&
                          ChannelsNear(actual.g, expected.g, kFrostedTolerance) &&
                          ChannelsNear(actual.b, expected.b, kFrostedTolerance) &&
                          ChannelsNear(actual.a, expected.a, kFrostedTolerance);
        matching += near ? 1 : 0;
      }
    }
    EXPECT_GE(matching, 108) << "of 120 pixels";
  }
}

TEST_F(BlurKernelTest, ZeroRadiusReturnsThePictureAtThePixel) {
  const Image picture = NoisePicture(9, 7, kNoiseSeed);
  for (int type : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}) {
    SCOPED_TRACE(type);
    ExpectImagesNear(Run(picture, {type, 0.0f, 0.4f, 0.3f, 0.7f, 36.0f, 28.0f}), picture, 1e-5f);
  }
}

// Black on the right half, white on the left, read without filtering: each bokeh tap is either
// black (weight 1) or white (weight 7).
TEST_F(BlurKernelTest, BokehWhiteTapsWeighSevenTimesBlackOnes) {
  constexpr int kSize = 32;
  constexpr int kPixel = kSize / 2;  // the first black column
  const Image picture = PictureOf(kSize, kSize, [](int x, int) {
    const float c = x < kPixel ? 1.0f : 0.0f;
    return Rgba{c, c, c, 1.0f};
  });
  for (int type : {kLensBokeh, kHexBokeh}) {
    SCOPED_TRACE(type);
    const BlurKernelSettings settings{type, 7.3f, 0.0f, 0.5f, 0.5f, kSize, kSize};
    const float u = TexelCentre(kPixel, kSize);
    int white = 0;
    for (const KernelTap& tap : BlurKernelTaps(settings, u, u)) {
      const float column = tap.u * kSize;
      ASSERT_GT(std::abs(column - kPixel), 0.01f) << "a tap too close to the edge to call";
      white += column < kPixel ? 1 : 0;
    }
    ASSERT_GT(white, 5);
    ASSERT_LT(white, 43);
    const float expected = 7.0f * white / (7.0f * white + static_cast<float>(48 - white));
    const Rgba out = Run(picture, settings, GL_NEAREST).At(kPixel, kPixel);
    EXPECT_NEAR(out.r, expected, 1e-4) << white << " white taps of 48";
    EXPECT_NEAR(out.a, 1.0f, 1e-5);
  }
}

// White only more than 1.5 texels ahead of the pixel along the angle: farther than linear
// filtering reaches from any tap at or behind the pixel.
TEST_F(BlurKernelTest, SmearReadsNothingAheadOfThePixel) {
  constexpr int kSize = 32;
  constexpr int kPixel = 16;
  for (float degrees : {0.0f, 45.0f, 90.0f, 180.0f, 200.0f, 270.0f}) {
    SCOPED_TRACE(degrees);
    const float angle = degrees * kDegrees;
    const Image picture = PictureOf(kSize, kSize, [&](int x, int y) {
      const float ahead =
          static_cast<float>(x - kPixel) * std::cos(angle) + static_cast<float>(y - kPixel) * std::sin(angle);
      const float c = ahead > 1.5f ? 1.0f : 0.0f;
      return Rgba{c, c, c, 1.0f};
    });
    const BlurKernelSettings smear{kSmear, 10.0f, angle, 0.5f, 0.5f, kSize, kSize};
    BlurKernelSettings motion = smear;
    motion.type = kMotion;
    EXPECT_EQ(Run(picture, smear).At(kPixel, kPixel).r, 0.0f);
    EXPECT_GT(Run(picture, motion).At(kPixel, kPixel).r, 0.1f) << "the motion blur does read ahead";
  }
}

TEST_F(BlurKernelTest, MotionIsSymmetricAboutThePixel) {
  const Image picture = NoisePicture(16, 16, kNoiseSeed);
  for (float degrees : {0.0f, 30.0f, 90.0f, 135.0f}) {
    SCOPED_TRACE(degrees);
    const BlurKernelSettings forward{kMotion, 9.0f, degrees * kDegrees, 0.5f, 0.5f, 32.0f, 32.0f};
    BlurKernelSettings backward = forward;
    backward.angle += 180.0f * kDegrees;
    ExpectImagesNear(Run(picture, forward), Run(picture, backward), 1e-4f);
  }
}

// On a ramp, a centred line of taps averages back to the pixel's own value; the smear, which
// trails behind, does not.
TEST_F(BlurKernelTest, MotionCentresOnThePixelAndSmearTrailsBehind) {
  constexpr int kSize = 32;
  const Image ramp = PictureOf(kSize, kSize, [](int x, int) {
    return Rgba{static_cast<float>(x) / kSize, 0.0f, 0.0f, 1.0f};
  });
  const BlurKernelSettings motion{kMotion, 8.0f, 0.0f, 0.5f, 0.5f, kSize, kSize};
  BlurKernelSettings smear = motion;
  smear.type = kSmear;
  const float own = ramp.At(16, 16).r;
  EXPECT_NEAR(Run(ramp, motion).At(16, 16).r, own, 1e-5);
  EXPECT_LT(Run(ramp, smear).At(16, 16).r, own - 1.0f / kSize);
}

TEST_F(BlurKernelTest, ZoomAndSpinTapsCoincideAtTheCentre) {
  constexpr int kWidth = 16;
  constexpr int kHeight = 12;
  const Image picture = NoisePicture(kWidth, kHeight, kNoiseSeed);
  for (int type : {kZoom, kSpin}) {
    SCOPED_TRACE(type);
    const BlurKernelSettings settings{type,  60.0f, 0.0f, TexelCentre(5, kWidth), TexelCentre(7, kHeight),
                                      64.0f, 48.0f};
    const Rgba out = Run(picture, settings).At(5, 7);
    const Rgba own = picture.At(5, 7);
    EXPECT_NEAR(out.r, own.r, 1e-5);
    EXPECT_NEAR(out.g, own.g, 1e-5);
    EXPECT_NEAR(out.b, own.b, 1e-5);
    EXPECT_NEAR(out.a, own.a, 1e-5);
  }
}

// Six pixels right of the centre with a long arc: unclamped the taps would circle the centre
// and reach the white columns left of it; clamped at 1.2 rad they stay right of x + 2.17.
TEST_F(BlurKernelTest, SpinArcStopsAtOnePointTwoRadians) {
  constexpr int kSize = 32;
  constexpr int kCentreColumn = 10;
  const Image picture = PictureOf(kSize, kSize, [](int x, int) {
    const float c = x <= kCentreColumn ? 1.0f : 0.0f;
    return Rgba{c, c, c, 1.0f};
  });
  const BlurKernelSettings settings{
      kSpin, 100.0f, 0.0f, TexelCentre(kCentreColumn, kSize), TexelCentre(16, kSize), kSize, kSize};
  EXPECT_EQ(Run(picture, settings).At(kCentreColumn + 6, 16).r, 0.0f);
}

TEST_F(BlurKernelTest, EveryOtherTypeIsFrostedGlass) {
  const Image picture = NoisePicture(16, 16, kNoiseSeed);
  const BlurKernelSettings frosted{kFrostedGlass, 6.0f, 0.3f, 0.4f, 0.6f, 64.0f, 64.0f};
  const Image expected = Run(picture, frosted);
  float change = 0.0f;
  for (size_t i = 0; i < picture.rgba.size(); ++i) change += std::abs(expected.rgba[i] - picture.rgba[i]);
  ASSERT_GT(change, 1.0f) << "frosted glass changes the picture";
  for (int type : {0, -1, -100, 9, 42, 1000}) {
    SCOPED_TRACE(type);
    BlurKernelSettings settings = frosted;
    settings.type = type;
    ExpectImagesNear(Run(picture, settings), expected, 0.0f);
  }
}

// White only more than 0.8 * uR (plus a texel of filtering) from the pixel on either axis.
TEST_F(BlurKernelTest, FrostedGlassScattersWithinTheSquareOfHalfSideEightTenthsRadius) {
  constexpr int kSize = 32;
  constexpr int kPixel = 16;
  constexpr float kRadius = 5.0f;
  const Image picture = PictureOf(kSize, kSize, [](int x, int y) {
    const float reach = 0.8f * kRadius + 1.0f;
    const bool outside = std::abs(x - kPixel) > reach || std::abs(y - kPixel) > reach;
    const float c = outside ? 1.0f : 0.0f;
    return Rgba{c, c, c, 1.0f};
  });
  for (float seed : {0.0f, 3.7f, 91.0f}) {
    SCOPED_TRACE(seed);
    const BlurKernelSettings settings{kFrostedGlass, kRadius, 0.0f, 0.5f, 0.5f, kSize, kSize, seed};
    EXPECT_EQ(Run(picture, settings).At(kPixel, kPixel).r, 0.0f);
  }
}

TEST_F(BlurKernelTest, FrostedGlassPatternMovesWithTheSeed) {
  const Image picture = NoisePicture(16, 16, kNoiseSeed);
  BlurKernelSettings settings{kFrostedGlass, 6.0f, 0.0f, 0.5f, 0.5f, 64.0f, 64.0f};
  const Image a = Run(picture, settings);
  settings.seed = 5.0f;
  const Image b = Run(picture, settings);
  float difference = 0.0f;
  for (size_t i = 0; i < a.rgba.size(); ++i) difference += std::abs(a.rgba[i] - b.rgba[i]);
  EXPECT_GT(difference, 1.0f);
}

}  // namespace
}  // namespace vmtest
