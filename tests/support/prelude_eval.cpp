/*
 * Gives each input the same position in three float textures and in the canvas, draws once, and
 * collects the pixels in input order. The layout made when packing and the lookup at the end must
 * agree on the row width.
 */
#include "tests/support/prelude_eval.h"

#include <algorithm>

namespace vmtest {
namespace {

constexpr int kRowWidth = 64;

// Inputs are read back exactly with texelFetch from float textures, one texel per pixel.
const char* const kEvalMain = R"glsl(
uniform sampler2D uA;
uniform sampler2D uB;
uniform sampler2D uC;
out vec4 fragColor;
void main() {
  ivec2 texel = ivec2(gl_FragCoord.xy);
  fragColor = evaluate(texelFetch(uA, texel, 0), texelFetch(uB, texel, 0), texelFetch(uC, texel, 0));
}
)glsl";

std::vector<float> Pack(const std::vector<EvalInput>& inputs, std::array<float, 4> EvalInput::*field,
                        size_t texels) {
  // Texels past the last input stay zero; they are evaluated too, but their results are not
  // collected.
  std::vector<float> rgba(texels * 4, 0.0f);
  for (size_t i = 0; i < inputs.size(); ++i) std::copy_n((inputs[i].*field).begin(), 4, rgba.begin() + i * 4);
  return rgba;
}

}  // namespace

std::vector<Rgba> EvaluateOnGpu(const std::string& evaluateFunction, const std::vector<EvalInput>& inputs) {
  // Without inputs the width would be 0 and the row count below a division by zero.
  if (inputs.empty()) return {};
  TestProgram program("\n" + evaluateFunction + kEvalMain);
  if (!program.ok()) {
    ADD_FAILURE() << "evaluation program does not build";
    return {};
  }
  const int count = static_cast<int>(inputs.size());
  const int width = std::min(count, kRowWidth);
  // Rounds up: 130 inputs make 3 rows of 64, with 62 texels spare.
  const int height = (count + width - 1) / width;
  const size_t texels = static_cast<size_t>(width * height);
  // The order a, b, c matches units 0, 1 and 2 set for the samplers below.
  const std::vector<GLuint> textures = {MakeTexture(width, height, Pack(inputs, &EvalInput::a, texels)),
                                        MakeTexture(width, height, Pack(inputs, &EvalInput::b, texels)),
                                        MakeTexture(width, height, Pack(inputs, &EvalInput::c, texels))};
  Canvas canvas(width, height);
  const Image image = canvas.Draw(
      program.program(),
      [](fx::ShaderProgram& p) {
        p.SetUniform1i("uA", 0);
        p.SetUniform1i("uB", 1);
        p.SetUniform1i("uC", 2);
      },
      textures);
  glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());

  std::vector<Rgba> results;
  results.reserve(inputs.size());
  // Input 70 of a 64-wide layout is at column 6, row 1.
  for (int i = 0; i < count; ++i) results.push_back(image.At(i % width, i / width));
  return results;
}

}  // namespace vmtest
