// The option numbering lives in one table; every place that numbers options agrees with it: the
// host's option lists, the constants the shaders compare with, the pre-pass each treatment plans,
// the cell rule of the uniform formulas, and the shader texts, which compare their selectors with
// named constants only.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "effect/frame_uniforms.h"
#include "effect/treatments.h"
#include "effect/veilmark4.h"
#include "shaders/shaders.h"
#include "tests/support/composite_uniforms.h"
#include "tests/support/prelude_eval.h"

namespace vmtest {
namespace {

using veilmark::IdOf;

template <class Row, std::size_t N>
void ExpectHostOptions(const Veilmark4& effect, std::int32_t index, const std::array<Row, N>& table) {
  const auto param = static_cast<FFUInt32>(index);
  SCOPED_TRACE(effect.ParamName(param));
  ASSERT_EQ(effect.ElementCount(param), N);
  for (const Row& row : table) {
    const auto element = static_cast<FFUInt32>(IdOf(row.id));
    EXPECT_STREQ(effect.ElementName(param, element), row.name);
    EXPECT_EQ(MixedToFloat(FFMixed{effect.ElementValue(param, element)}), static_cast<float>(IdOf(row.id)));
  }
}

struct Constant {
  std::string name;
  int value;
};

std::vector<Constant> GeneratedConstants() {
  std::vector<Constant> constants;
  std::istringstream lines(shaders::OptionIdDefinitions());
  std::string define;
  Constant c;
  while (lines >> define >> c.name >> c.value) constants.push_back(c);
  return constants;
}

// "Tilt-Shift" is TILT_SHIFT.
std::string Spelled(const char* prefix, const char* name) {
  std::string spelled = prefix;
  for (const char* p = name; *p != '\0'; ++p)
    spelled += std::isalnum(*p) ? static_cast<char>(std::toupper(*p)) : '_';
  return spelled;
}

template <class Row, std::size_t N>
void ExpectConstants(const std::vector<Constant>& constants, const char* prefix,
                     const std::array<Row, N>& table) {
  for (const Row& row : table) {
    const std::string name = Spelled(prefix, row.name);
    int found = 0;
    for (const Constant& c : constants) {
      if (c.name != name) continue;
      ++found;
      EXPECT_EQ(c.value, IdOf(row.id)) << name;
    }
    EXPECT_EQ(found, 1) << name;
  }
}

// The first comparison of a selector with a bare number in the text, or "".
std::string BareSelectorNumber(const std::string& text) {
  static const std::regex kBare(
      R"(\b(t|s|kernel|path|SEL_(TREATMENT|AREA|SHAPE|OUTSIDE|KERNEL|MASK)|uBlurType|uBlurArea|uShape|uOutside|uType)\s*(==|!=)\s*-?[0-9])"
      R"(|\b(t|SEL_TREATMENT|uBlurType)\s*(<=|>=|<|>)\s*-?[0-9])");
  std::smatch match;
  return std::regex_search(text, match, kBare) ? match.str() : "";
}

class OptionNumberingTest : public GlTest {};

TEST_F(OptionNumberingTest, EveryPlaceNumbersTheOptionsAlike) {
  Veilmark4 effect;
  const veilmark::ParamIndices& at = effect.Indices();
  ExpectHostOptions(effect, at.blurType, veilmark::kTreatments);
  ExpectHostOptions(effect, at.shape, veilmark::kShapes);
  ExpectHostOptions(effect, at.shapeFit, veilmark::kShapeFits);
  ExpectHostOptions(effect, at.blurArea, veilmark::kBlurAreas);
  ExpectHostOptions(effect, at.blurQuality, veilmark::kBlurQualities);
  ExpectHostOptions(effect, at.outside, veilmark::kOutsides);

  // The shaders' constants, as generated and as the GPU reads them.
  const std::vector<Constant> constants = GeneratedConstants();
  ExpectConstants(constants, "TREATMENT_", veilmark::kTreatments);
  ExpectConstants(constants, "SHAPE_", veilmark::kShapes);
  ExpectConstants(constants, "AREA_", veilmark::kBlurAreas);
  ExpectConstants(constants, "OUTSIDE_", veilmark::kOutsides);
  ExpectConstants(constants, "KERNEL_", veilmark::kKernels);
  ExpectConstants(constants, "MASK_", veilmark::kMaskPaths);
  std::string ids;
  std::vector<EvalInput> inputs;
  for (const Constant& c : constants) {
    ids += (ids.empty() ? "" : ", ") + c.name;
    inputs.push_back({{static_cast<float>(inputs.size()), 0, 0, 0}});
  }
  const std::vector<Rgba> read =
      EvaluateOnGpu("const int kIds[" + std::to_string(constants.size()) + "] = int[](" + ids +
                        ");\nvec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(float(kIds[int(a.x)])); }",
                    inputs);
  ASSERT_EQ(read.size(), constants.size());
  for (size_t i = 0; i < constants.size(); ++i) EXPECT_EQ(read[i].r, constants[i].value) << constants[i].name;

  // The pre-pass a treatment plans, and the cell rule, follow its row.
  std::vector<float> values = ParameterValues(effect);
  values[static_cast<size_t>(at.blurArea)] = static_cast<float>(IdOf(veilmark::BlurArea::kEverywhere));
  const veilmark::FrameSize size{640, 360};
  const veilmark::ParamView params{values, at};
  const float plainCell =
      veilmark::ComputeCompositeUniforms(params, size, {1, 1}, veilmark::ReadBlurControls(params, size), 0.0)
          .cell;
  for (const veilmark::Treatment& t : veilmark::kTreatments) {
    SCOPED_TRACE(t.name);
    values[static_cast<size_t>(at.blurType)] = static_cast<float>(IdOf(t.id));
    const veilmark::BlurControls blur = veilmark::ReadBlurControls(params, size);
    const std::optional<veilmark::PrepassSettings> plan = veilmark::PlanPrepass(blur, size);
    EXPECT_EQ(plan ? plan->kernel : veilmark::Kernel::kNone, t.kernel);
    if (plan) {
      EXPECT_FLOAT_EQ(plan->radius, std::max(blur.radius * t.radiusMultiplier, 1.0f));
    }
    const float cell = veilmark::ComputeCompositeUniforms(params, size, {1, 1}, blur, 0.0).cell;
    EXPECT_EQ(cell != plainCell, t.cellFromRadius);
  }

  // No shader text numbers its selectors itself.
  for (const char* text : {shaders::kCompositeFragment, shaders::kBlurKernelFragment,
                           shaders::kDualFilterFragment, shaders::kDownsampleFragment, shaders::kPrelude}) {
    EXPECT_EQ(BareSelectorNumber(text), "");
  }
}

}  // namespace
}  // namespace vmtest
