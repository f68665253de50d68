#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "shaders/effect_bodies.h"
#include "tests/support/gl_test.h"
#include "tests/support/linear_sampler.h"

namespace vmtest {
namespace {

constexpr std::uint32_t kNoiseSeed = 987654u;

Image Flat(int width, int height) {
  return PictureOf(width, height, [](int, int) { return Rgba{0.2f, 0.4f, 0.6f, 0.8f}; });
}

// The mean of each factor x factor block of the picture's bottom-left area of out * factor.
Image BlockMeans(const Image& picture, int factor, int outWidth, int outHeight) {
  return PictureOf(outWidth, outHeight, [&](int x, int y) {
    Rgba sum;
    for (int j = 0; j < factor; ++j) {
      for (int i = 0; i < factor; ++i) {
        const Rgba c = picture.At(x * factor + i, y * factor + j);
        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
      }
    }
    const float n = static_cast<float>(factor * factor);
    return Rgba{sum.r / n, sum.g / n, sum.b / n, sum.a / n};
  });
}

float TexelCentre(int i, int size) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(size); }

class PyramidShadersTest : public GlTest {
 protected:
  // Draws a pass over an out-sized target reading the source as a linearly filtered texture,
  // as the render targets of the pre-pass are.
  Image Run(const char* body, const Image& source, int outWidth, int outHeight,
            const std::function<void(fx::ShaderProgram&)>& setUniforms) {
    TestProgram program(body);
    EXPECT_TRUE(program.ok());
    const GLuint texture = MakeTexture(source.width, source.height, source.rgba, GL_RGBA32F, GL_LINEAR);
    Canvas canvas(outWidth, outHeight);
    const Image out = canvas.Draw(program.program(), setUniforms, {texture});
    glDeleteTextures(1, &texture);
    return out;
  }

  // Reduces by 2 (span 0.5) or 4 (span 1) the used area of the source, uMaxUV of the whole.
  Image Downsample(const Image& source, float maxU, float maxV, float span, int outWidth, int outHeight) {
    return Run(shaders::kDownsampleFragment, source, outWidth, outHeight, [&](fx::ShaderProgram& p) {
      p.SetUniform1i("uTex", 0);
      p.SetUniform2f("uMaxUV", maxU, maxV);
      p.SetUniform2f("uTexel", 1.0f / static_cast<float>(source.width),
                     1.0f / static_cast<float>(source.height));
      p.SetUniform1f("uSpan", span);
    });
  }

  Image DualFilter(const Image& source, int up, int outWidth, int outHeight) {
    return Run(shaders::kDualFilterFragment, source, outWidth, outHeight, [&](fx::ShaderProgram& p) {
      p.SetUniform1i("uTex", 0);
      p.SetUniform2f("uTexel", 1.0f / static_cast<float>(source.width),
                     1.0f / static_cast<float>(source.height));
      p.SetUniform1i("uUp", up);
    });
  }
};

constexpr float kHalf = 0.5f;  // uSpan of a reduction by 2
constexpr float kOne = 1.0f;   // uSpan of a reduction by 4

TEST_F(PyramidShadersTest, FlatColourPassesEveryPassUnchanged) {
  struct Case {
    const char* name;
    std::function<Image()> run;
    int width, height;
  };
  const Case cases[] = {
      {"downsample by 2", [this] { return Downsample(Flat(8, 8), 1, 1, kHalf, 4, 4); }, 4, 4},
      {"downsample by 4", [this] { return Downsample(Flat(8, 8), 1, 1, kOne, 2, 2); }, 2, 2},
      {"dual down", [this] { return DualFilter(Flat(8, 6), 0, 4, 3); }, 4, 3},
      {"dual down, odd size", [this] { return DualFilter(Flat(7, 5), 0, 3, 2); }, 3, 2},
      {"dual up", [this] { return DualFilter(Flat(4, 3), 1, 8, 6); }, 8, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectImagesNear(c.run(), Flat(c.width, c.height), 1e-6f);
  }
}

TEST_F(PyramidShadersTest, DownsampledCheckerboardIsUniformGrey) {
  const Image checker = PictureOf(8, 8, [](int x, int y) {
    const float c = (x + y) % 2 == 0 ? 1.0f : 0.0f;
    return Rgba{c, c, c, 1.0f};
  });
  const auto grey = [](int w, int h) {
    return PictureOf(w, h, [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1.0f}; });
  };
  ExpectImagesNear(Downsample(checker, 1, 1, kHalf, 4, 4), grey(4, 4), 1e-6f);
  ExpectImagesNear(Downsample(checker, 1, 1, kOne, 2, 2), grey(2, 2), 1e-6f);
}

TEST_F(PyramidShadersTest, DownsampleGivesTheBoxAverageOfEachBlock) {
  const Image source = NoisePicture(16, 12, kNoiseSeed);
  ExpectImagesNear(Downsample(source, 1, 1, kHalf, 8, 6), BlockMeans(source, 2, 8, 6), 1e-5f);
  ExpectImagesNear(Downsample(source, 1, 1, kOne, 4, 3), BlockMeans(source, 4, 4, 3), 1e-5f);
}

// A 16 x 16 host texture holding an 8 x 12 picture at its bottom left; the rest is loud, so a
// single read outside the picture would show.
TEST_F(PyramidShadersTest, DownsampleReadsOnlyInsideThePictureOfALargerTexture) {
  const Image picture = NoisePicture(8, 12, kNoiseSeed);
  const Image texture = PictureOf(16, 16, [&](int x, int y) {
    return x < 8 && y < 12 ? picture.At(x, y) : Rgba{100.0f, -50.0f, 100.0f, 50.0f};
  });
  ExpectImagesNear(Downsample(texture, 0.5f, 0.75f, kHalf, 4, 6), BlockMeans(picture, 2, 4, 6), 1e-5f);
  ExpectImagesNear(Downsample(texture, 0.5f, 0.75f, kOne, 2, 3), BlockMeans(picture, 4, 2, 3), 1e-5f);
}

// A picture whose size is no multiple of the factor, padded in a larger texture: the blocks that
// reach past the picture repeat its edge, as the same picture in a texture of its own size does.
TEST_F(PyramidShadersTest, DownsampleOfAnOddPictureRepeatsItsEdgeWhateverThePaddingHolds) {
  const Image picture = NoisePicture(7, 5, kNoiseSeed);
  const Image padded = PictureOf(16, 8, [&](int x, int y) {
    return x < 7 && y < 5 ? picture.At(x, y) : Rgba{100.0f, -50.0f, 100.0f, 50.0f};
  });
  const float maxU = 7.0f / 16.0f;
  const float maxV = 5.0f / 8.0f;
  ExpectImagesNear(Downsample(padded, maxU, maxV, kHalf, 4, 3), Downsample(picture, 1, 1, kHalf, 4, 3),
                   1e-5f);
  ExpectImagesNear(Downsample(padded, maxU, maxV, kOne, 2, 2), Downsample(picture, 1, 1, kOne, 2, 2), 1e-5f);
}

TEST_F(PyramidShadersTest, DualDownPassOfEvenSizeIsThePlainBlockAverage) {
  const Image source = NoisePicture(8, 6, kNoiseSeed);
  ExpectImagesNear(DualFilter(source, 0, 4, 3), BlockMeans(source, 2, 4, 3), 1e-5f);
}

// Eight taps around the pixel at half and one whole texel of the smaller level: the edge taps
// weigh 1, the diagonal ones 2.
Image ReferenceUpPass(const Image& source, int outWidth, int outHeight) {
  const float hx = 0.5f / static_cast<float>(source.width);
  const float hy = 0.5f / static_cast<float>(source.height);
  struct Tap {
    float dx, dy, weight;
  };
  const Tap taps[] = {{-2 * hx, 0, 1}, {-hx, hy, 2}, {0, 2 * hy, 1},  {hx, hy, 2},
                      {2 * hx, 0, 1},  {hx, -hy, 2}, {0, -2 * hy, 1}, {-hx, -hy, 2}};
  return PictureOf(outWidth, outHeight, [&](int x, int y) {
    const float u = TexelCentre(x, outWidth);
    const float v = TexelCentre(y, outHeight);
    Rgba sum;
    for (const Tap& t : taps) {
      const Rgba c = SampleLinear(source, u + t.dx, v + t.dy);
      sum = {sum.r + c.r * t.weight, sum.g + c.g * t.weight, sum.b + c.b * t.weight, sum.a + c.a * t.weight};
    }
    return Rgba{sum.r / 12, sum.g / 12, sum.b / 12, sum.a / 12};
  });
}

TEST_F(PyramidShadersTest, DualUpPassMatchesItsTapReferenceForEveryNonZeroUp) {
  const Image source = NoisePicture(4, 3, kNoiseSeed);
  const Image expected = ReferenceUpPass(source, 8, 6);
  for (int up : {1, 2, -1}) {
    SCOPED_TRACE(up);
    ExpectImagesNear(DualFilter(source, up, 8, 6), expected, 1e-4f);
  }
}

}  // namespace
}  // namespace vmtest
